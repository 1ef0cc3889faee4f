#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

// What every recipe and manufacturing order screen builds the same
// way: its pages (the content, and the page it shows instead to a user
// without its right), the action bar over its content with the refresh icon
// at its end.
class ManufacturingPageParts {
public:
    ManufacturingPageParts() = delete;

    // The screen's pages filling it, and on them its first page, the
    // content: its column (no margins, no spacing) is given.
    static QVBoxLayout* contentColumn(QWidget* screen, QStackedWidget*& pages);
    // The boxed bar over a screen's content, and its row.
    static QFrame* actionBar(QWidget* screen, QHBoxLayout*& row);
    // A plain refresh icon ("refreshButton") with its tooltip.
    static QToolButton* refreshButton(QWidget* bar, const QString& tooltip);
    // An access-denied panel named objectName, added to pages; it says text.
    static QWidget* addDeniedPanel(QStackedWidget* pages, const QString& objectName, const QString& text);
};
