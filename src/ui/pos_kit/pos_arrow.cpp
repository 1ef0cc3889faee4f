/*
 * Draws a line arrow from fractions of a box, either as a widget of its own or through the static
 * paint() on another widget's painter.
 */
#include "ui/pos_kit/pos_arrow.h"

#include <QPainter>
#include <QPen>

PosArrow::PosArrow(const QColor& color, int size, QWidget* parent) : QWidget(parent), color_(color), size_(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PosArrow::paint(QPainter& painter, const QRectF& box, const QColor& color, bool rightToLeft)
{
    // The painter may be the caller's, so its pen and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2.0);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const qreal w = box.width();
    const qreal h = box.height();
    // Only x is mirrored: in a box 18 wide the tip at 0.92 lies at 16.56, or at 1.44 from right to
    // left.
    auto at = [&](qreal fx, qreal fy) {
        const qreal x = rightToLeft ? 1.0 - fx : fx;
        return QPointF(box.left() + x * w, box.top() + fy * h);
    };
    painter.drawLine(at(0.08, 0.5), at(0.92, 0.5));
    painter.drawLine(at(0.55, 0.5 - 0.28), at(0.92, 0.5));
    painter.drawLine(at(0.55, 0.5 + 0.28), at(0.92, 0.5));
    painter.restore();
}

void PosArrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), color_, layoutDirection() == Qt::RightToLeft);
}
