#pragma once

#include "core/printing/receipt_block.h"

#include <QString>
#include <utility>
#include <vector>

// A one-dimensional barcode drawn in black as vector bars, without the
// digits under it, width by height points, centred in the rectangle it is
// painted into (lower when the rectangle is lower than height). The symbol
// is encoded when the block is built.
class BarcodeBlock : public ReceiptBlock {
public:
    enum class Symbology { Code128, Code39, Code93, Ean13, Ean8 };

    // Throws PosError with the encoder's reason when the symbology cannot
    // encode the text (letters under EAN-13, a wrong length, a bad check
    // digit...).
    BarcodeBlock(const QString& text, Symbology symbology, double width, double height);

    double heightFor(double, Qt::LayoutDirection, const QPaintDevice&) const override { return height_; }
    double naturalWidth(double width, const QPaintDevice&) const override { return std::min(width, width_); }
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

    // The bars as (start, width) fractions of the symbol's width, left to right.
    const std::vector<std::pair<double, double>>& bars() const { return bars_; }

private:
    double width_;
    double height_;
    std::vector<std::pair<double, double>> bars_;
};
