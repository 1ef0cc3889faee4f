/*
 * Runs the given action, if there is one, when the left button is released within the frame's
 * bounds.
 */
#include "ui/till/tap_frame.h"

#include <QMouseEvent>

TapFrame::TapFrame(std::function<void()> tapped, QWidget* parent) : QFrame(parent), tapped_(std::move(tapped))
{
    setCursor(Qt::PointingHandCursor);
}

void TapFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && tapped_) tapped_();
}
