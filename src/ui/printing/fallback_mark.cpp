/*
 * Paints a square mark in one pass: the rounded background, then a seal with a check, then the
 * word below. Every length is a fraction of the side, apart from the letter spacing and the lower
 * limits on text size and pen width. The icon, the gap and the text are measured first as one
 * block, so the drawing stays centred from top to bottom whatever the font's height.
 */
#include "ui/printing/fallback_mark.h"

#include "ui/printing/zatca_colors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

FallbackMark::FallbackMark(int side, QWidget* parent) : QWidget(parent), side_(side)
{
    setFixedSize(side, side);
    // Leaves the corners outside the rounded square see-through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void FallbackMark::paintEvent(QPaintEvent* /*event*/)
{
    const double side = side_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, side, side), side * kCornerRadius, side * kCornerRadius);
    painter.fillPath(square, ZatcaColors::green());

    QFont font = this->font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(side * kTextSize))));
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    const QFontMetricsF metrics(font);
    const double icon = side * kIconSize;
    // Half of what the block leaves free: at side 52 the icon is 19.76 and the gap 2.08, so a text
    // height of 12 gives a top of 9.08.
    const double top = (side - (icon + side * kGap + metrics.height())) / 2;

    // The seal: a wavy ring of twelve points with a check mark inside.
    const QPointF centre(side / 2, top + icon / 2);
    const double outer = icon / 2 * 0.95;
    const double inner = outer * 0.84;
    QPainterPath seal;
    // Twelve tips and the twelve dips between them. The loop runs to 24 inclusive, so that its
    // last point falls on the first and closes the ring.
    constexpr int kPoints = 24;
    for (int i = 0; i <= kPoints; ++i) {
        // The quarter turn taken off puts the first tip at the top.
        const double angle = M_PI * 2 * i / kPoints - M_PI / 2;
        const double r = i % 2 == 0 ? outer : inner;
        const QPointF p(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        if (i == 0) {
            seal.moveTo(p);
        } else {
            seal.lineTo(p);
        }
    }
    QPainterPath check;
    check.moveTo(centre + QPointF(-outer * 0.38, outer * 0.02));
    check.lineTo(centre + QPointF(-outer * 0.1, outer * 0.3));
    check.lineTo(centre + QPointF(outer * 0.4, -outer * 0.26));
    // At side 52 the pen is about 1.5 px wide; below side 34 it stays at 1. The word is drawn with
    // this white pen too.
    QPen pen(Qt::white, std::max(1.0, side / 34), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(seal);
    painter.drawPath(check);

    painter.setFont(font);
    painter.drawText(QRectF(0, top + icon + side * kGap, side, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("ZATCA"));
}
