/*
 * Pins its own layout direction to left to right, which the child inherits unless it sets one
 * itself.
 */
#include "ui/pos_kit/pos_ltr.h"

#include <QVBoxLayout>

PosLtr::PosLtr(QWidget* child, QWidget* parent) : QWidget(parent), child_(child)
{
    setLayoutDirection(Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (child) column->addWidget(child);
}
