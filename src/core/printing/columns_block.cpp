/*
 * Stacks two lists of blocks side by side at equal width. The block is as tall as its taller
 * column, and paint measures each block again at the same column width as heightFor, so the two
 * must keep using columnWidth.
 */
#include "core/printing/columns_block.h"

#include <QPainter>
#include <QRectF>

ColumnsBlock::ColumnsBlock(ReceiptBlocks first, ReceiptBlocks second, double gap)
    : columns_{std::move(first), std::move(second)},
      gap_(gap)
{}

double ColumnsBlock::heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const
{
    double tallest = 0;
    for (const auto& column : columns_) {
        double height = 0;
        for (const auto& block : column) height += block->heightFor(columnWidth(width), direction, device);
        tallest = std::max(tallest, height);
    }
    return tallest;
}

void ColumnsBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const
{
    const double width = columnWidth(rect.width());
    for (int i = 0; i < 2; ++i) {
        // Left to right, column 0 is at the left and column 1 at the right; right to left, both
        // tests flip. At width 200 with a gap of 10 each column is 95 wide, starting at 0 and 105.
        const bool atLeft = (i == 0) == (direction != Qt::RightToLeft);
        const double left = atLeft ? rect.left() : rect.right() - width;
        double y = rect.top();
        for (const auto& block : columns_[i]) {
            const double h = block->heightFor(width, direction, *painter.device());
            block->paint(painter, QRectF(left, y, width, h), direction);
            y += h;
        }
    }
}
