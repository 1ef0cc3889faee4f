/*
 * Measures and draws a row of label and value, where heightFor and paint must split the width by
 * the same sums, or a wrapped value would need more lines than the height reserved for it.
 */
#include "core/printing/label_value_row_block.h"

#include "core/printing/one_line_text.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Between the label and the value.
constexpr double kGap = 4;
constexpr int kValueFlags = Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

LabelValueRowBlock::LabelValueRowBlock(QString label, QString value, QFont font)
    : label_(std::move(label)),
      value_(std::move(value)),
      font_(std::move(font))
{}

double LabelValueRowBlock::labelWidth(double width, const QPaintDevice& device) const
{
    return std::min(width, OneLineText::width(label_, font_, device));
}

double LabelValueRowBlock::valueHeight(double width, const QPaintDevice& device) const
{
    const QFontMetricsF metrics(font_, &device);
    // With no text or no room the value still counts one line.
    if (value_.isEmpty() || width <= 0) return metrics.height();
    // The height of 1e6 leaves the wrapping to be decided by the width alone.
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), kValueFlags, value_).height();
}

double LabelValueRowBlock::heightFor(double width, Qt::LayoutDirection, const QPaintDevice& device) const
{
    // A width of 200 with a label of 60 leaves 200 - 60 - 4 = 136 for the value; a label that
    // fills the row leaves 0, not a negative width.
    const double valueWidth = std::max(0.0, width - labelWidth(width, device) - kGap);
    return std::max(OneLineText::height(font_, device), valueHeight(valueWidth, device));
}

void LabelValueRowBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const
{
    const QPaintDevice& device = *painter.device();
    const double label = labelWidth(rect.width(), device);
    const double valueWidth = std::max(0.0, rect.width() - label - kGap);
    const bool rtl = direction == Qt::RightToLeft;
    const double lineHeight = OneLineText::height(font_, device);
    const QRectF labelRect(rtl ? rect.right() - label : rect.left(), rect.top(), label, lineHeight);
    const QRectF valueRect(rtl ? rect.left() : rect.right() - valueWidth, rect.top(), valueWidth, rect.height());
    OneLineText::draw(painter, labelRect, label_, font_, Qt::AlignLeading | Qt::AlignTop, direction);
    painter.save();
    painter.setFont(font_);
    painter.setPen(Qt::black);
    // The direction follows the value's own text, not the page, so the two can differ.
    // AlignAbsolute in the flags below keeps this direction from swapping the left and right
    // edges.
    painter.setLayoutDirection(OneLineText::directionOf(value_));
    // The value stands at the end edge of the page: the left one, right to left.
    const int flags = (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextWordWrap;
    painter.drawText(valueRect, flags, value_);
    painter.restore();
}
