/*
 * Sizes and paints a one-line label: sizeHint() measures the capitalised text plus padding, and
 * paintEvent() fills the whole widget and centres that same text in it, both taking the font
 * afresh from PosType so that they agree after a change of direction.
 */
#include "ui/pos_kit/pos_tag.h"

#include "ui/pos_kit/pos_type.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr int kPosTagPaddingX = 6;
constexpr int kPosTagPaddingY = 3;

}  // namespace

PosTag::PosTag(const QString& text, const QColor& fill, const QColor& textColor, QWidget* parent)
    : QWidget(parent),
      text_(text),
      fill_(fill),
      textColor_(textColor)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PosTag::sizeHint() const
{
    const QFontMetricsF metrics(PosType::of(this).editionTag().font);
    // Rounded up so that a fraction of a pixel is not cut off: an advance of 40.2 gives 41 + 2 * 6
    // = 53.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(shownText()))) + 2 * kPosTagPaddingX,
            static_cast<int>(std::ceil(metrics.height())) + 2 * kPosTagPaddingY};
}

void PosTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    painter.setLayoutDirection(layoutDirection());
    painter.setFont(PosType::of(this).editionTag().font);
    painter.setPen(textColor_);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shownText());
}
