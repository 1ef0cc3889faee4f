/*
 * Measures, cuts and paints one line of text whose style is worked out on each use from the
 * widget's direction. Nothing about the font is cached, so sizeHint(), shownText() and
 * paintEvent() follow a new direction by themselves. What they can't do is tell the layout, which
 * is why the setters and changeEvent() ask for a new layout or a repaint.
 */
#include "ui/pos_kit/pos_text.h"

#include "ui/pos_kit/pos_type.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

Qt::Alignment PosText::startOf(const QWidget& widget)
{
    // The painter mirrors plain left and right in a right-to-left layout; AlignAbsolute stops it
    // from turning the side chosen here round again.
    return Qt::AlignAbsolute | (widget.layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

PosText::PosText(const QString& text, StyleOf style, QWidget* parent)
    : QWidget(parent),
      text_(text),
      style_(std::move(style))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PosText::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void PosText::setOpacity(qreal opacity)
{
    opacity_ = opacity;
    update();
}

PosTextStyle PosText::style() const { return style_(PosType::of(this)); }

QString PosText::shownText() const
{
    const QFontMetricsF metrics(style().font);
    return metrics.elidedText(text_, layoutDirection() == Qt::RightToLeft ? Qt::ElideLeft : Qt::ElideRight, width());
}

QSize PosText::sizeHint() const
{
    const PosTextStyle s = style();
    const QFontMetricsF metrics(s.font);
    // The taller of the two wins: 14 px at a factor of 1.4 is 19.6, so a font height of 17 still
    // gives a 20 px line.
    const qreal height = std::max(s.lineBox(), metrics.height());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 1, static_cast<int>(std::ceil(height))};
}

// A zero width lets a layout squeeze the text, which shownText() then shortens; the height never
// gives way.
QSize PosText::minimumSizeHint() const { return {0, sizeHint().height()}; }

void PosText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    painter.setOpacity(opacity_);
    const PosTextStyle s = style();
    painter.setFont(s.font);
    painter.setPen(s.color);
    painter.drawText(rect(), Qt::AlignVCenter | startOf(*this) | Qt::TextSingleLine, shownText());
}

void PosText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // The other direction can bring another font family, and with it another width.
        updateGeometry();
        update();
    }
}
