/*
 * Builds page formats in points; leaving the height out is what makes a page a roll.
 */
#include "core/printing/receipt_page_format.h"

ReceiptPageFormat ReceiptPageFormat::a4()
{
    // 20 mm is about 56.7 pt, which leaves 170 mm, about 481.9 pt, to print on.
    const double m = 20 * kPointsPerMm;
    return {210 * kPointsPerMm, 297 * kPointsPerMm, QMarginsF(m, m, m, m)};
}

ReceiptPageFormat ReceiptPageFormat::roll(double widthMm, double marginMm)
{
    return rollPoints(widthMm * kPointsPerMm, marginMm * kPointsPerMm);
}

ReceiptPageFormat ReceiptPageFormat::rollPoints(double widthPoints, double marginPoints)
{
    return {widthPoints, std::nullopt, QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints)};
}
