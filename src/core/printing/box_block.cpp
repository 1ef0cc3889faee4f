/*
 * Measures and paints a frame around a stack of receipt blocks. naturalWidth decides how wide the
 * box is, and both heightFor and paint start from it, so the content is measured and drawn in the
 * same box. Painting goes from the fill to the border and then to the blocks, top to bottom.
 */
#include "core/printing/box_block.h"

#include <QPainter>
#include <QPainterPath>

BoxBlock::BoxBlock(ReceiptBlocks content, Style style) : content_(std::move(content)), style_(std::move(style)) {}

double BoxBlock::horizontalInset() const
{
    return 2 * style_.borderWidth + style_.padding.left() + style_.padding.right();
}

double BoxBlock::naturalWidth(double width, const QPaintDevice& device) const
{
    // A set width wins over fitContent, and both are capped at the width offered. When fitting
    // into 200 with an inset of 10, the blocks are asked about 190; if the widest needs 80, the
    // box is 90 wide.
    if (style_.width) return std::min(width, *style_.width);
    if (!style_.fitContent) return width;
    const double inner = std::max(0.0, width - horizontalInset());
    double widest = 0;
    for (const auto& block : content_) widest = std::max(widest, block->naturalWidth(inner, device));
    return std::min(width, widest + horizontalInset());
}

double BoxBlock::heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const
{
    const double inner = std::max(0.0, naturalWidth(width, device) - horizontalInset());
    double height = 2 * style_.borderWidth + style_.padding.top() + style_.padding.bottom();
    for (const auto& block : content_) height += block->heightFor(inner, direction, device);
    return height;
}

void BoxBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const
{
    const double width = naturalWidth(rect.width(), *painter.device());
    const double left = style_.placement & Qt::AlignLeft    ? rect.left()
                        : style_.placement & Qt::AlignRight ? rect.right() - width
                                                            : rect.center().x() - width / 2;
    const QRectF box(left, rect.top(), width, rect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (style_.fill) {
        QPainterPath shape;
        shape.addRoundedRect(box, style_.radius, style_.radius);
        painter.fillPath(shape, *style_.fill);
    }
    if (style_.borderWidth > 0) {
        // A pen straddles its path, so the path moves in by half the border to keep the stroke
        // inside the box. A border of 2 with a radius of 6 gives a path 1 further in with a radius
        // of 5.
        const double half = style_.borderWidth / 2;
        QPainterPath outline;
        outline.addRoundedRect(box.adjusted(half, half, -half, -half), std::max(0.0, style_.radius - half),
                               std::max(0.0, style_.radius - half));
        painter.setPen(QPen(style_.borderColor, style_.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
    // Restored before the content is painted, so the blocks do not inherit the border's pen, brush
    // or antialiasing.
    painter.restore();

    const double b = style_.borderWidth;
    const QRectF inner = box.adjusted(b + style_.padding.left(), b + style_.padding.top(),
                                      -(b + style_.padding.right()), -(b + style_.padding.bottom()));
    double y = inner.top();
    for (const auto& block : content_) {
        const double h = block->heightFor(inner.width(), direction, *painter.device());
        block->paint(painter, QRectF(inner.left(), y, inner.width(), h), direction);
        y += h;
    }
}
