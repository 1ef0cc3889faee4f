/*
 * Draws a status light as a filled disc in the middle of a fixed-size widget, with an optional
 * halo fading out towards the widget's edge. Diameter and halo are settled at construction;
 * afterwards only the colour changes: setColour stores it and asks for a repaint, and paintEvent
 * gets the shade from colourOf.
 */
#include "ui/clock_ring/clock_lamp_view.h"

#include <QPainter>
#include <QRadialGradient>

namespace {
// The glow reaches this share of the lamp's diameter beyond its edge.
constexpr double kLampGlowShare = 0.5;
}  // namespace

ClockLampView::ClockLampView(int diameter, bool glowing, QWidget* parent)
    : QWidget(parent),
      diameter_(diameter),
      glowing_(glowing)
{
    setObjectName(QStringLiteral("clockLamp"));
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize ClockLampView::sizeHint() const
{
    // The halo needs room on both sides: a diameter of 12 gives 12 * (1 + 2 * 0.5) = 24.
    const int side = glowing_ ? static_cast<int>(diameter_ * (1 + 2 * kLampGlowShare)) : diameter_;
    return {side, side};
}

void ClockLampView::setColour(ClockPadLamp::Colour colour)
{
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

QColor ClockLampView::colourOf(ClockPadLamp::Colour colour)
{
    switch (colour) {
        case ClockPadLamp::Colour::orange:
            return QColor(0xFFFB8C00);
        case ClockPadLamp::Colour::green:
            return QColor(0xFF43A047);
        case ClockPadLamp::Colour::red:
            return QColor(0xFFE53935);
        case ClockPadLamp::Colour::grey:
            break;
    }
    return QColor(0xFF9E9E9E);
}

void ClockLampView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = colourOf(colour_);
    const QRectF all = rect();
    const QPointF centre = all.center();
    if (glowing_) {
        QRadialGradient glow(centre, all.width() / 2.0);
        QColor inner = colour;
        inner.setAlphaF(0.45);
        QColor outer = colour;
        outer.setAlphaF(0.0);
        // The fade starts at the disc's edge: 12 / 24 = 0.5 of the gradient's radius. The width
        // comes from a QRectF; with an integer width the division would give 0.
        glow.setColorAt(diameter_ / all.width(), inner);
        glow.setColorAt(1.0, outer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(all);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, diameter_ / 2.0, diameter_ / 2.0);
}
