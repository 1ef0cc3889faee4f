/*
 * Splits a row's width among a product's name, quantity and total, and draws each in its own box.
 * Space is granted from the total backwards, so in a narrow row the name shrinks first, then the
 * quantity. Widths are measured on the painter's device, which must therefore be active.
 */
#include "core/printing/product_sales_line_block.h"

#include "core/printing/one_line_text.h"

#include <QPainter>
#include <QRectF>
#include <algorithm>

ProductSalesLineBlock::ProductSalesLineBlock(QString name, QString quantity, QString total, QFont font, double gap,
                                             double totalWidth)
    : name_(std::move(name)),
      quantity_(std::move(quantity)),
      total_(std::move(total)),
      font_(std::move(font)),
      gap_(gap),
      totalWidth_(totalWidth)
{}

// The height is one line at any width, because long texts are cut and not wrapped.
double ProductSalesLineBlock::heightFor(double /*width*/, Qt::LayoutDirection, const QPaintDevice& device) const
{
    return OneLineText::height(font_, device);
}

void ProductSalesLineBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const
{
    const QPaintDevice& device = *painter.device();
    const double totalWidth =
        std::min(rect.width(), totalWidth_ > 0 ? totalWidth_ : OneLineText::width(total_, font_, device));
    const double quantityWidth =
        std::min(std::max(0.0, rect.width() - totalWidth), OneLineText::width(quantity_, font_, device));
    // In a row of 200 with a total of 50, a quantity of 30 and a gap of 10, the name gets 110. At
    // zero width nothing of the name is drawn.
    const double nameWidth = std::max(0.0, rect.width() - totalWidth - quantityWidth - gap_);
    const bool rtl = direction == Qt::RightToLeft;
    // Measured from the start edge: name, quantity, gap, total.
    const auto box = [&](double fromStart, double width) {
        // Offsets are mirrored for right to left: in that row, starting at 0, the name's box
        // covers 90 to 200, the quantity's 60 to 90 and the total's 0 to 50.
        return QRectF(rtl ? rect.right() - fromStart - width : rect.left() + fromStart, rect.top(), width,
                      rect.height());
    };
    const Qt::Alignment middle = Qt::AlignVCenter;
    OneLineText::draw(painter, box(0, nameWidth), name_, font_, Qt::AlignLeading | middle, direction);
    OneLineText::draw(painter, box(nameWidth, quantityWidth), quantity_, font_, Qt::AlignLeading | middle, direction);
    OneLineText::draw(painter, box(rect.width() - totalWidth, totalWidth), total_, font_, Qt::AlignTrailing | middle,
                      direction);
}
