/*
 * Runs a stored callback on a left click; a release outside the card cancels it.
 */
#include "ui/widgets/clickable_card.h"

#include <QMouseEvent>

ClickableCard::ClickableCard(const QString& objectName, std::function<void()> open, QWidget* parent)
    : QFrame(parent),
      open_(std::move(open))
{
    setCursor(Qt::PointingHandCursor);
    setObjectName(objectName);
    setProperty("surface", QStringLiteral("card"));
}

void ClickableCard::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs afterwards, so the callback must not delete the card directly.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_) open_();
    QFrame::mouseReleaseEvent(event);
}
