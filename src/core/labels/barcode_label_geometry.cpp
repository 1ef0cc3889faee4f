/*
 * Works out the label's sizes in millimetres and converts them to points. The height is a
 * percentage, not a fraction: 40 gives 25 * 40 / 100 = 10 mm, or 28.3465 points.
 */
#include "core/labels/barcode_label_geometry.h"

BarcodeLabelGeometry BarcodeLabelGeometry::of(const QString& labelSize, double barcodeHeightPercent)
{
    BarcodeLabelGeometry g;
    g.small = labelSize == QStringLiteral("25x25");
    const double widthMm = g.small ? 25 : 49;
    const double heightMm = 25;
    g.pageWidth = widthMm * kPointsPerMm;
    g.pageHeight = heightMm * kPointsPerMm;
    g.margin = kPointsPerMm;
    g.barcodeWidth = (widthMm - 4) * kPointsPerMm;
    g.barcodeHeight = heightMm * barcodeHeightPercent / 100 * kPointsPerMm;
    return g;
}
