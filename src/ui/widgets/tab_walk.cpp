#include "ui/widgets/tab_walk.h"

#include <QWidget>

namespace {

// The last widget inside rows, in the window's Tab order, that Tab stops at.
QWidget* lastTabStopIn(QWidget* rows)
{
    QWidget* last = nullptr;
    for (QWidget* w = rows->nextInFocusChain(); w && w != rows; w = w->nextInFocusChain()) {
        if (rows->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) last = w;
    }
    return last;
}

}  // namespace

void TabWalk::after(QWidget* rows, std::initializer_list<QWidget*> below)
{
    QWidget* previous = lastTabStopIn(rows);
    if (!previous) return;
    for (QWidget* next : below) {
        if (!next) continue;
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}
