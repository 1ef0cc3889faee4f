#pragma once

#include <QString>

// The sizes of a label page, in points: a label is 25 mm high and 49 mm
// wide ("25x50", and any value but "25x25") or 25 mm square ("25x25"), with
// 1 mm margins; the barcode is 4 mm narrower than the page and as high as
// the percentage of the page's height. The small (square) label sets its
// texts a size smaller.
struct BarcodeLabelGeometry {
    // The labels' millimetre in points (not 72 / 25.4: the label stock's
    // own figure).
    static constexpr double kPointsPerMm = 2.83465;
    static constexpr double kInnerMargin = 2;  // points, inside the page margin

    double pageWidth = 0;
    double pageHeight = 0;
    double margin = 0;
    double barcodeWidth = 0;
    double barcodeHeight = 0;
    bool small = false;

    double companySize() const { return small ? 6 : 7; }
    double digitsSize() const { return small ? 5 : 6; }
    double productSize() const { return small ? 7 : 8; }
    double priceSize() const { return small ? 8 : 10; }

    static BarcodeLabelGeometry of(const QString& labelSize, double barcodeHeightPercent);
};
