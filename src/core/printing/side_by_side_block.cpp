/*
 * Measures and paints two blocks next to each other. heightFor and paint both take the first width
 * from firstWidthAt and derive the second from it, so a change to the split in one must be made in
 * the other, or the measured height no longer fits what is drawn.
 */
#include "core/printing/side_by_side_block.h"

#include <QPainter>
#include <algorithm>

SideBySideBlock::SideBySideBlock(ReceiptBlockPtr first, std::optional<double> firstWidth, double gap,
                                 ReceiptBlockPtr second)
    : first_(std::move(first)),
      firstWidth_(firstWidth),
      gap_(gap),
      second_(std::move(second))
{}

// The cap keeps a wide first block, fixed or natural, inside the band.
double SideBySideBlock::firstWidthAt(double width, const QPaintDevice& device) const
{
    return std::min(width, firstWidth_ ? *firstWidth_ : first_->naturalWidth(width, device));
}

double SideBySideBlock::heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const
{
    const double firstWidth = firstWidthAt(width, device);
    // With a width of 200, a first block of 60 and a gap of 10, the second gets 130; a first block
    // that fills the band leaves it 0, not a negative width.
    const double secondWidth = std::max(0.0, width - firstWidth - gap_);
    return std::max(first_->heightFor(firstWidth, direction, device),
                    second_->heightFor(secondWidth, direction, device));
}

void SideBySideBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const
{
    const QPaintDevice& device = *painter.device();
    const double firstWidth = firstWidthAt(rect.width(), device);
    const double secondWidth = std::max(0.0, rect.width() - firstWidth - gap_);
    const bool rtl = direction == Qt::RightToLeft;
    const QRectF firstRect(rtl ? rect.right() - firstWidth : rect.left(), rect.top(), firstWidth,
                           first_->heightFor(firstWidth, direction, device));
    const QRectF secondRect(rtl ? rect.left() : rect.right() - secondWidth, rect.top(), secondWidth,
                            second_->heightFor(secondWidth, direction, device));
    first_->paint(painter, firstRect, direction);
    second_->paint(painter, secondRect, direction);
}
