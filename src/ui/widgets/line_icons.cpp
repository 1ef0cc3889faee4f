/*
 * Draws outlined icons as strokes on a 24 by 24 grid, scaled to whatever rectangle the caller
 * gives. Painting with the caller's painter is the base step: a pixmap is that drawing on a
 * transparent canvas, and an icon is two such pixmaps of different density. Nothing is cached, so
 * each call draws afresh.
 */
#include "ui/widgets/line_icons.h"

#include <QPainterPath>

namespace {

// The outline of a bell in a 24 by 24 box.
QPainterPath bellPath()
{
    QPainterPath p;
    p.moveTo(6, 16.5);
    p.lineTo(6, 11);
    p.cubicTo(6, 7.6, 8.4, 5.2, 12, 5.2);
    p.cubicTo(15.6, 5.2, 18, 7.6, 18, 11);
    p.lineTo(18, 16.5);
    p.lineTo(19.5, 18);
    p.lineTo(4.5, 18);
    p.closeSubpath();
    return p;
}

}  // namespace

void LineIcons::paint(QPainter& painter, Kind kind, const QRectF& rect, const QColor& color)
{
    // Paired with the restore at the end, so that the caller gets back its own transform, pen,
    // brush and render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    // The stroke scales with the shapes: the pen's 1.8 units are 1.8 pixels in a 24 pixel rect and
    // 3.6 in a 48 pixel one. A rect that is not square stretches the icon.
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    switch (kind) {
        case Kind::bell:
            painter.drawPath(bellPath());
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock, so this runs from nine o'clock through the bottom: the lower half of the
            // ellipse.
            painter.drawArc(QRectF(10, 18.5, 4, 3.5), 180 * 16, 180 * 16);
            painter.drawLine(QPointF(12, 3.2), QPointF(12, 5.2));
            break;
        case Kind::notificationsOff:
            painter.drawPath(bellPath());
            painter.drawArc(QRectF(10, 18.5, 4, 3.5), 180 * 16, 180 * 16);
            painter.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
            break;
        case Kind::deleteBin:
        case Kind::deleteForever:
            painter.drawLine(QPointF(4.5, 6.5), QPointF(19.5, 6.5));
            painter.drawPolyline(QPolygonF({QPointF(9.5, 6.5), QPointF(9.5, 4), QPointF(14.5, 4), QPointF(14.5, 6.5)}));
            painter.drawPolygon(
                QPolygonF({QPointF(6.5, 6.5), QPointF(7.5, 20), QPointF(16.5, 20), QPointF(17.5, 6.5)}));
            // Both bins share the lid, handle and body; only the mark inside tells them apart, a
            // cross here and two upright bars otherwise.
            if (kind == Kind::deleteForever) {
                painter.drawLine(QPointF(9.5, 10.5), QPointF(14.5, 15.5));
                painter.drawLine(QPointF(14.5, 10.5), QPointF(9.5, 15.5));
            } else {
                painter.drawLine(QPointF(10, 10), QPointF(10, 16.5));
                painter.drawLine(QPointF(14, 10), QPointF(14, 16.5));
            }
            break;
        case Kind::clock:
            painter.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            painter.drawPolyline(QPolygonF({QPointF(12, 7), QPointF(12, 12), QPointF(15.5, 14)}));
            break;
        case Kind::doubleTick:
            painter.drawPolyline(QPolygonF({QPointF(2.5, 12.5), QPointF(6.5, 16.5), QPointF(14.5, 7.5)}));
            // The second tick has only a stub for its short arm: a full one, from (7.5, 12.5),
            // would cross the long arm of the first.
            painter.drawPolyline(QPolygonF({QPointF(10.5, 15.5), QPointF(11.5, 16.5), QPointF(20.5, 7.5)}));
            break;
        case Kind::more:
            // The dots are filled, so the outline is turned off; it would add 0.9 units to their
            // radius.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            for (qreal y : {5.5, 12.0, 18.5}) painter.drawEllipse(QPointF(12, y), 1.9, 1.9);
            break;
        case Kind::systemUpdate:
            painter.drawRoundedRect(QRectF(6, 2.5, 12, 19), 2, 2);
            painter.drawLine(QPointF(12, 7.5), QPointF(12, 15));
            painter.drawPolyline(QPolygonF({QPointF(9, 12.5), QPointF(12, 15.5), QPointF(15, 12.5)}));
            painter.drawLine(QPointF(10, 18.8), QPointF(14, 18.8));
            break;
        case Kind::download:
            painter.drawLine(QPointF(12, 4), QPointF(12, 15));
            painter.drawPolyline(QPolygonF({QPointF(7.5, 10.5), QPointF(12, 15), QPointF(16.5, 10.5)}));
            painter.drawLine(QPointF(5, 19.5), QPointF(19, 19.5));
            break;
        case Kind::info:
            painter.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            painter.drawLine(QPointF(12, 11), QPointF(12, 16.5));
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(QPointF(12, 7.8), 1.2, 1.2);
            break;
    }
    painter.restore();
}

QPixmap LineIcons::pixmap(Kind kind, int size, const QColor& color, qreal devicePixelRatio)
{
    // The size is in logical units: 20 at a ratio of 2.0 gives 40 by 40 real pixels. With the
    // ratio set before the painter opens, the drawing below still works in 0 to size.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    paint(painter, kind, QRectF(0, 0, size, size), color);
    return pm;
}

QIcon LineIcons::icon(Kind kind, int size, const QColor& color)
{
    QIcon icon;
    icon.addPixmap(pixmap(kind, size, color, 1.0));
    icon.addPixmap(pixmap(kind, size, color, 2.0));
    return icon;
}
