/*
 * Styles a frame as a clickable card and runs its callback when the left button is released inside
 * it, so a press dragged off the card opens nothing.
 */
#include "ui/sales/document_card.h"

#include <QMouseEvent>

DocumentCard::DocumentCard(const QString& objectName, std::function<void()> open, QWidget* parent)
    : QFrame(parent),
      open_(std::move(open))
{
    setCursor(Qt::PointingHandCursor);
    setObjectName(objectName);
    setProperty("surface", QStringLiteral("card"));
}

void DocumentCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open_();
    QFrame::mouseReleaseEvent(event);
}
