/*
 * Splits one line between two texts, giving the value its width first and the label what remains.
 * Height and drawing both rely on OneLineText, and the taller of the two fonts sets the height.
 */
#include "core/printing/total_row_block.h"

#include "core/printing/one_line_text.h"

#include <QPainter>

namespace {

// Between the label and the value when both are long.
constexpr double kMinimumGap = 4;

}  // namespace

TotalRowBlock::TotalRowBlock(QString label, QFont labelFont, QString value, QFont valueFont, QColor color)
    : label_(std::move(label)),
      labelFont_(std::move(labelFont)),
      value_(std::move(value)),
      valueFont_(std::move(valueFont)),
      color_(color)
{}

double TotalRowBlock::heightFor(double /*width*/, Qt::LayoutDirection, const QPaintDevice& device) const
{
    return std::max(OneLineText::height(labelFont_, device), OneLineText::height(valueFont_, device));
}

void TotalRowBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const
{
    // In a 200 wide line a value of 60 leaves the label 200 - 60 - 4 = 136. A value of 198 leaves
    // it 0, not -2.
    const double valueWidth = std::min(rect.width(), OneLineText::width(value_, valueFont_, *painter.device()));
    const double labelWidth = std::max(0.0, rect.width() - valueWidth - kMinimumGap);
    const bool rtl = direction == Qt::RightToLeft;
    // Right to left swaps the sides: the label then ends at the right edge and the value starts at
    // the left.
    const QRectF labelRect(rtl ? rect.right() - labelWidth : rect.left(), rect.top(), labelWidth, rect.height());
    const QRectF valueRect(rtl ? rect.left() : rect.right() - valueWidth, rect.top(), valueWidth, rect.height());
    OneLineText::draw(painter, labelRect, label_, labelFont_, Qt::AlignLeading | Qt::AlignVCenter, direction, color_);
    OneLineText::draw(painter, valueRect, value_, valueFont_, Qt::AlignTrailing | Qt::AlignVCenter, direction, color_);
}
