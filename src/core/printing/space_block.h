/*
 * Reserves a fixed height between other blocks: heightFor ignores the width and direction, and
 * paint draws nothing.
 */
#pragma once

#include "core/printing/receipt_block.h"

// Empty space of a fixed height.
class SpaceBlock : public ReceiptBlock {
public:
    explicit SpaceBlock(double height) : height_(height) {}

    double heightFor(double, Qt::LayoutDirection, const QPaintDevice&) const override { return height_; }
    void paint(QPainter&, const QRectF&, Qt::LayoutDirection) const override {}

private:
    double height_;
};
