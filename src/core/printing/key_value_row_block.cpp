#include "core/printing/key_value_row_block.h"

#include "core/printing/one_line_text.h"

#include <QPainter>

KeyValueRowBlock::KeyValueRowBlock(QString label, QFont labelFont, QString value, QFont valueFont, double gap,
                                   double spaceBelow)
    : label_(std::move(label)),
      labelFont_(std::move(labelFont)),
      value_(std::move(value)),
      valueFont_(std::move(valueFont)),
      gap_(gap),
      spaceBelow_(spaceBelow)
{}

double KeyValueRowBlock::heightFor(double /*width*/, Qt::LayoutDirection, const QPaintDevice& device) const
{
    return std::max(OneLineText::height(labelFont_, device), OneLineText::height(valueFont_, device)) + spaceBelow_;
}

void KeyValueRowBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const
{
    const double lineHeight = rect.height() - spaceBelow_;
    const double labelWidth = std::min(rect.width(), OneLineText::width(label_, labelFont_, *painter.device()));
    const double valueWidth = std::max(0.0, rect.width() - labelWidth - gap_);
    const bool rtl = direction == Qt::RightToLeft;
    const QRectF labelRect(rtl ? rect.right() - labelWidth : rect.left(), rect.top(), labelWidth, lineHeight);
    const QRectF valueRect(rtl ? rect.left() : rect.left() + labelWidth + gap_, rect.top(), valueWidth, lineHeight);
    OneLineText::draw(painter, labelRect, label_, labelFont_, Qt::AlignLeading | Qt::AlignVCenter, direction);
    OneLineText::draw(painter, valueRect, value_, valueFont_, Qt::AlignLeading | Qt::AlignVCenter, direction);
}
