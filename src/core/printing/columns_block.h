#pragma once

#include "core/printing/receipt_block.h"

// Two columns of equal width side by side, a gap between them, aligned at
// their tops, each its blocks stacked. The first column stands at the start
// edge (the right one, right to left).
class ColumnsBlock : public ReceiptBlock {
public:
    ColumnsBlock(ReceiptBlocks first, ReceiptBlocks second, double gap);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    double columnWidth(double width) const { return std::max(0.0, (width - gap_) / 2); }

    ReceiptBlocks columns_[2];
    double gap_;
};
