#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QFrame;
class QObject;
class QLabel;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QWidget;

// What the parts of the home dashboard share: the page a card or a panel
// opens on its own (a slim bar with a back button over the screen), the
// panels' tables and their status chips.
namespace HomeLook {

// A page of its own around `body` on the theme's background: a bar with a
// back button (which takes the page away) and the title. The page owns body.
QWidget* plainPage(std::function<QString(const QObject*)> title, QWidget* body);
// A table of read-only rows that scrolls sideways, with a light grey
// heading row and no grid; as high as its rows. Each column as wide as its
// content, the first (or, with stretchLast, the last) taking what is left.
QTableWidget* panelTable(QWidget* parent, const QString& objectName, int columns, bool stretchLast = false);
// Makes the table exactly as high as its heading and rows.
void fitRows(QTableWidget* table);
// A list panel of the dashboard: a card with a bold title and a refresh
// button on its top line over three pages (0: a turning ring, 1: the table,
// 2: the empty text), filling `owner`.
struct Panel {
    QFrame* card = nullptr;
    QLabel* title = nullptr;
    QToolButton* refresh = nullptr;
    QStackedWidget* pages = nullptr;
    QTableWidget* table = nullptr;
    QLabel* empty = nullptr;
};
Panel panel(QWidget* owner, const QString& name, int columns, bool stretchLast = false);

// A rounded chip of the colour's tint with the text in that colour.
QLabel* chip(QWidget* parent, const QString& objectName, const QString& text, const QColor& color);

}  // namespace HomeLook
