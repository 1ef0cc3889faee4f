#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

// What every recipe and manufacturing order screen builds the same
// way: its pages (the content, and the page it shows instead to a user
// without its right), the action bar over its content with the refresh icon
// at its end, and the cards of its forms with their captions and texts.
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
    // Takes the screen's page off its navigator: the list below it comes back.
    static void closePage(QWidget* screen);

    // A form's card, named objectName.
    static QFrame* card(QWidget* parent, const QString& objectName);
    // A caption in its role ("fieldLabel", "title", "secondary").
    static QLabel* caption(const QString& text, QWidget* parent, const char* role = "fieldLabel");
    // A label of plain text, named objectName when one is given.
    static QLabel* plainText(const QString& text, QWidget* parent, const QString& objectName = QString());
    // A plain text in the secondary role.
    static QLabel* secondaryText(const QString& text, QWidget* parent);
};
