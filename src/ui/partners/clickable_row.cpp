/*
 * Turns a left press and release inside the frame, or a confirming key, into clicked().
 */
#include "ui/partners/clickable_row.h"

#include <QKeyEvent>
#include <QMouseEvent>

ClickableRow::ClickableRow(QWidget* parent) : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void ClickableRow::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from the parent and brings the release here.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickableRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Emitted last, after pressed_ is reset, as a slot may close the dialog holding the row.
    if (tapped) Q_EMIT clicked();
}

void ClickableRow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}
