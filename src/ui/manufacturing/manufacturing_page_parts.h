#pragma once

#include <QString>

class QStackedWidget;
class QToolButton;
class QWidget;

// What every recipe and manufacturing order screen builds the same
// way: the refresh icon at the end of its action bar, and the page it shows
// instead of its content to a user without its right.
class ManufacturingPageParts {
public:
    ManufacturingPageParts() = delete;

    // A plain refresh icon ("refreshButton") with its tooltip.
    static QToolButton* refreshButton(QWidget* bar, const QString& tooltip);
    // An access-denied panel named objectName, added to pages; it says text.
    static QWidget* addDeniedPanel(QStackedWidget* pages, const QString& objectName, const QString& text);
};
