/*
 * Lays out a row with a label at the start edge and a value in the space left over. valueWidth
 * works out that space, fittedValueFont shrinks the font of a value that must stay on one line,
 * and layOutValue breaks the text into lines. heightFor and paint both go through these same
 * steps, so a change to one must be made in the other or the row will not match its measured
 * height.
 */
#include "core/printing/key_value_row_block.h"

#include "core/printing/one_line_text.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace {

// The value laid out in lines of width, starting at its leading edge in the page's direction (on one
// line when it is kept whole). Returns the height the lines take.
double layOutValue(QTextLayout& layout, double width, Qt::LayoutDirection pageDirection, bool whole)
{
    // The alignment is resolved from the page's direction while the text direction comes from the
    // value itself, so a value in the other script keeps its own reading order yet starts at the
    // page's edge.
    QTextOption option(OneLineText::absolute(Qt::AlignLeading | Qt::AlignTop, pageDirection));
    option.setWrapMode(whole ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(OneLineText::directionOf(layout.text()));
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set first, because it decides what fits on the line and so how tall
        // the line is.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

}  // namespace

KeyValueRowBlock::KeyValueRowBlock(QString label, QFont labelFont, QString value, QFont valueFont, double gap,
                                   double spaceBelow, bool keepWhole)
    : label_(std::move(label)),
      labelFont_(std::move(labelFont)),
      value_(std::move(value)),
      valueFont_(std::move(valueFont)),
      gap_(gap),
      spaceBelow_(spaceBelow),
      keepWhole_(keepWhole)
{}

// Expects a font sized in points, as pointSizeF is -1 for one sized in pixels. With 100 available
// and 120 needed, a 9 point font is first tried at 7.5, then at 7.25 and so on. At kSmallestPoints
// the search stops even if the value is still too wide.
QFont KeyValueRowBlock::fittedValueFont(double available, const QPaintDevice& device) const
{
    if (!keepWhole_) return valueFont_;
    QFont font = valueFont_;
    const double needed = OneLineText::width(value_, font, device);
    // The second test also keeps a zero width out of the division below.
    if (needed <= available || needed <= 0) return font;
    // Advances grow with the size but not in exact proportion (hinting), so
    // the size steps down until the value fits.
    double points = std::max(kSmallestPoints, font.pointSizeF() * available / needed);
    font.setPointSizeF(points);
    while (points > kSmallestPoints && OneLineText::width(value_, font, device) > available) {
        points = std::max(kSmallestPoints, points - 0.25);
        font.setPointSizeF(points);
    }
    return font;
}

// The label is served first: in a row of 200 with a label of 60 and a gap of 8 the value gets 132.
// A label that fills the row leaves 0, and the value is then not drawn.
double KeyValueRowBlock::valueWidth(double width, const QPaintDevice& device) const
{
    const double labelWidth = std::min(width, OneLineText::width(label_, labelFont_, device));
    return std::max(0.0, width - labelWidth - gap_);
}

double KeyValueRowBlock::heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const
{
    // Uses the value's full-size font, so a row does not get lower when its value is shrunk to
    // fit.
    const double oneLine = std::max(OneLineText::height(labelFont_, device), OneLineText::height(valueFont_, device));
    const double available = valueWidth(width, device);
    if (value_.isEmpty() || available <= 0) return oneLine + spaceBelow_;
    QTextLayout layout(OneLineText::flattened(value_), fittedValueFont(available, device), &device);
    return std::max(oneLine, layOutValue(layout, available, direction, keepWhole_)) + spaceBelow_;
}

void KeyValueRowBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const
{
    const QPaintDevice& device = *painter.device();
    const double lineHeight =
        std::max(OneLineText::height(labelFont_, device), OneLineText::height(valueFont_, device));
    const double labelWidth = std::min(rect.width(), OneLineText::width(label_, labelFont_, device));
    const double available = valueWidth(rect.width(), device);
    const bool rtl = direction == Qt::RightToLeft;
    // Right to left the label ends at the right edge and the value's space begins at the left one,
    // which leaves the gap between them in either direction.
    const QRectF labelRect(rtl ? rect.right() - labelWidth : rect.left(), rect.top(), labelWidth, lineHeight);
    OneLineText::draw(painter, labelRect, label_, labelFont_, Qt::AlignLeading | Qt::AlignVCenter, direction);
    if (value_.isEmpty() || available <= 0) return;
    QTextLayout layout(OneLineText::flattened(value_), fittedValueFont(available, device), &device);
    // The offset below is never negative. In a line of 14 a value 10 high moves down by 2, while
    // one of 28 stays at the top and runs on downwards.
    const double valueHeight = layOutValue(layout, available, direction, keepWhole_);
    // A value of one line stands in the middle of the row, as the label does; longer ones start at its top.
    const double top = rect.top() + std::max(0.0, (lineHeight - valueHeight) / 2);
    painter.save();
    painter.setPen(Qt::black);
    // A value kept whole may still be too wide at the smallest size; the clip cuts it off before
    // it can run over the label. Wrapped values are not clipped. Intersecting keeps any clip the
    // caller has already set.
    if (keepWhole_)
        painter.setClipRect(
            QRectF(rtl ? rect.left() : rect.left() + labelWidth + gap_, rect.top(), available, rect.height()),
            Qt::IntersectClip);
    layout.draw(&painter, QPointF(rtl ? rect.left() : rect.left() + labelWidth + gap_, top));
    painter.restore();
}
