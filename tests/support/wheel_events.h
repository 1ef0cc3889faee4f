#pragma once

#include <QApplication>
#include <QPoint>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

// One notch of the mouse wheel down over the middle of `target`, as the
// window system delivers it: to the widget under the pointer, spontaneous.
inline void wheelOver(QWidget* target)
{
    QWidget* window = target->window();
    const QPoint inWindow = target->mapTo(window, target->rect().center());
    QWidget* under = window->childAt(inWindow);
    if (!under) under = target;
    // The widget under the pointer may be a part of the target (a spin box's
    // line edit): map through the window, which holds both.
    const QPoint at = under->mapFrom(window, inWindow);
    QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(under, &wheel);
}
