#pragma once

#include "core/printing/receipt_block.h"

#include <QRectF>
#include <QString>
#include <vector>

// A QR code (error correction level L, no text under it) drawn in black as
// vector squares, side by side points square, centred across the width.
// The symbol is encoded when the block is built.
class QrCodeBlock : public ReceiptBlock {
public:
    // Throws PosError when the text cannot be encoded as a QR code.
    QrCodeBlock(const QString& text, double side);

    double heightFor(double, Qt::LayoutDirection, const QPaintDevice&) const override { return side_; }
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

    // The number of modules on each side of the symbol.
    int modules() const { return modules_; }

private:
    double side_;
    int modules_ = 0;
    // The dark modules' runs, in modules.
    std::vector<QRectF> dark_;
};
