#pragma once

#include <QMarginsF>
#include <optional>

// The page a printed document is laid out on, in points (1 mm = 72 / 25.4
// points): A4, or a roll page of fixed width whose height follows its content.
struct ReceiptPageFormat {
    static constexpr double kPointsPerMm = 72.0 / 25.4;

    double width = 0;
    std::optional<double> height;  // none: as tall as the content (a roll)
    QMarginsF margins;

    bool isRoll() const { return !height.has_value(); }
    double printableWidth() const { return width - margins.left() - margins.right(); }

    // 210 x 297 mm, margins 20 mm.
    static ReceiptPageFormat a4();
    // A roll page widthMm wide with the same margin on every side.
    static ReceiptPageFormat roll(double widthMm, double marginMm);
    // A roll page of this width in points, with the same margin in points.
    static ReceiptPageFormat rollPoints(double widthPoints, double marginPoints);

    bool operator==(const ReceiptPageFormat&) const = default;
};
