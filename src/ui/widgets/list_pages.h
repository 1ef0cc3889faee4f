#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QColor;
class QFrame;
class QLabel;
class QLineEdit;
class QMargins;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The pages a list screen stacks: the one shown while the list loads, the
// scroll area the list's cards sit in, and the one shown when it is empty.
class ListPages {
public:
    ListPages() = delete;
    // A page with a turning ring in its middle.
    static QWidget* loading(const QColor& ringColor, QWidget* parent);
    // A frameless scroll area that sizes its content to its width and never
    // scrolls sideways.
    static QScrollArea* scrollArea(QWidget* parent);
    // A scroll area (as above) over a column of cards with these margins and
    // spacing, closed by a stretch; `list` becomes the column.
    static QScrollArea* cardColumn(QWidget* parent, const QMargins& margins, int spacing, QVBoxLayout*& list);
    // The page a list shows when it holds nothing, named objectName: a large
    // icon over a bold title and a hint, both centred, a little above the
    // page's middle.
    struct Empty {
        QWidget* page = nullptr;
        QLabel* title = nullptr;
        QLabel* hint = nullptr;
    };
    static Empty emptyPage(QWidget* parent, const QString& objectName, const QString& icon, const QColor& iconColor);
    // The raised-on-hover Refresh button of a list's bar, named
    // "refreshButton", its icon in `color`.
    static QToolButton* refreshButton(QWidget* parent, const QColor& color);
    // Takes the cards out of the list (deleted later) and puts the fresh ones
    // in, above the list's closing stretch; cards becomes fresh.
    static void replaceCards(QVBoxLayout* list, QList<QFrame*>& cards, const QList<QFrame*>& fresh);

    // A row of round checkable filter chips that scrolls sideways, one per
    // key in order (named "filterChip_" and the key), the `checked` one
    // checked in a pale fill of `accent`; a click calls `choose` with its
    // key. Gives the row; `chips` gets the chip of each key.
    static QScrollArea* filterChips(QWidget* parent, const std::vector<QString>& keys, const QString& checked,
                                    const QColor& accent, std::map<QString, QPushButton*>& chips,
                                    std::function<void(const QString& key)> choose);
    // A search field with a search icon in front and a clear button that
    // calls `apply` delayMs after the last keystroke, and at once when it is
    // cleared. `stopDelay` (set here) stops a delay that runs, for a caller
    // that applies the search itself before it ends.
    static QLineEdit* searchField(QWidget* parent, int delayMs, std::function<void()> apply,
                                  std::function<void()>& stopDelay);
};
