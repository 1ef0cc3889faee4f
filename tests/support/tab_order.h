#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

// The widgets Tab visits inside screen, in the order it visits them: the
// focus chain from the screen, each shown, enabled widget that takes focus
// by Tab, by its object name (else its class).
inline QStringList tabOrderOf(QWidget* screen)
{
    QStringList names;
    for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain()) {
        if (!screen->isAncestorOf(w) || !w->isVisibleTo(screen) || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus))
            continue;
        names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return names;
}
