#pragma once

#include <QList>

class QColor;
class QFrame;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The two pages every list screen stacks: the one shown while the list
// loads, and the scroll area the list's cards sit in.
class ListPages {
public:
    ListPages() = delete;
    // A page with a turning ring in its middle.
    static QWidget* loading(const QColor& ringColor, QWidget* parent);
    // A frameless scroll area that sizes its content to its width and never
    // scrolls sideways.
    static QScrollArea* scrollArea(QWidget* parent);
    // Takes the cards out of the list (deleted later) and puts the fresh ones
    // in, above the list's closing stretch; cards becomes fresh.
    static void replaceCards(QVBoxLayout* list, QList<QFrame*>& cards, const QList<QFrame*>& fresh);
};
