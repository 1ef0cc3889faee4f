/*
 * Draws an open arc that a timer turns step by step. The timer runs only between the show and hide
 * events, so a hidden ring costs no repaints.
 */
#include "ui/widgets/busy_ring.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

BusyRing::BusyRing(const QColor& color, int size, QWidget* parent) : QWidget(parent), color_(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // 12 degrees every 30 ms make a full turn in 30 steps, about 0.9 s.
        angle_ = (angle_ + 12) % 360;
        update();
    });
}

QWidget* BusyRing::loadingPage(const QColor& color, int size, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(new BusyRing(color, size, page));
    row->addStretch(1);
    column->addSpacing(48);
    column->addLayout(row);
    column->addStretch(1);
    return page;
}

QWidget* BusyRing::centredPage(const QColor& color, int size, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new BusyRing(color, size, page), 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

void BusyRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A tenth of the width, but at least 2: a ring of 32 gets 3, one of 16 gets 2.
    const int pen = std::max(2, width() / 10);
    painter.setPen(QPen(color_, pen, Qt::SolidLine, Qt::RoundCap));
    // The stroke lies half outside its path, so the box is inset to keep it from being cut off.
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // Qt counts sixteenths of a degree, counter-clockwise; the negative start makes the ring turn
    // clockwise.
    painter.drawArc(box, -angle_ * 16, 270 * 16);
}

void BusyRing::showEvent(QShowEvent* event)
{
    timer_.start();
    QWidget::showEvent(event);
}

void BusyRing::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}
