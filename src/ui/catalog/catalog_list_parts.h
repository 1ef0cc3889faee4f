#pragma once

#include <QString>
#include <functional>

class QDialog;
class QFrame;
class QHBoxLayout;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QColor;
class QLabel;
class QLineEdit;
class QListView;
class QObject;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

// The parts the catalog's list screens share: the toolbar with Import and
// Refresh (or with Add and Refresh), the search field over a row of chips,
// the list of painted rows, the pieces of a list's card, the CSV import
// dialog and the download of a CSV template file.
class CatalogListParts {
public:
    // A boxed bar laid out [Import, stretch, Refresh]; a screen inserts its
    // own buttons into `row`.
    struct Toolbar {
        QFrame* bar = nullptr;
        QHBoxLayout* row = nullptr;
        QPushButton* import = nullptr;
        QToolButton* refresh = nullptr;
    };
    static Toolbar toolbar(QWidget* parent);

    // A boxed bar laid out [Add, stretch, Refresh], Add named addName with a
    // white plus. `between` makes the screen's own buttons after Add (so that
    // Tab reaches them in the bar's order) and puts them in `row`.
    struct AddBar {
        QFrame* bar = nullptr;
        QHBoxLayout* row = nullptr;
        QPushButton* add = nullptr;
        QToolButton* refresh = nullptr;
    };
    static AddBar addBar(QWidget* parent, const QString& addName, const std::function<void(AddBar&)>& between = {});

    // A card's leading icon: blue on a pale blue rounded square.
    static QLabel* cardIcon(const QString& icon, QWidget* card);
    // A card's trailing Edit and Delete buttons, put at the end of `row`;
    // the card then leads from the side its language reads from.
    struct CardActions {
        QToolButton* edit = nullptr;
        QToolButton* remove = nullptr;
    };
    static CardActions cardActions(QFrame* card, QHBoxLayout* row);

    // The search field, its delay timer (started by every keystroke, owned by
    // `owner`) and a scrolling row for the chips, laid out [stretch]: chips go
    // in before the stretch.
    struct SearchPanel {
        QWidget* panel = nullptr;
        QLineEdit* field = nullptr;
        QTimer* delay = nullptr;
        QWidget* chipsHost = nullptr;
        QHBoxLayout* chipsRow = nullptr;

        // A checkable chip named objectName that holds value under the
        // property key, put in the row before its stretch; a click runs
        // clicked.
        QPushButton* addChip(const QString& objectName, const char* key, const QString& value,
                             std::function<void()> clicked) const;
    };
    static SearchPanel searchPanel(QWidget* parent, QObject* owner, const QString& fieldName, int delayMs);

    // A list of painted rows over `model`: no selection, no editing,
    // scrolled by the pixel, without a frame or a horizontal bar.
    static QListView* rows(QWidget* parent, const QString& objectName, QAbstractItemModel* model,
                           QAbstractItemDelegate* delegate);

    struct ImportTexts {
        QString objectName;
        QString title;
        QString instructions;
        QString requiredColumns;
        QString optionalColumns;
    };
    // Opens the import dialog over `host` (deleted on close): Cancel, Download
    // Template and Select CSV File, the last two closing it before they run.
    static QDialog* openImportDialog(QWidget* host, const ImportTexts& texts, std::function<void()> download,
                                     std::function<void()> select);

    // Saves the named CSV template to the downloads folder and says where,
    // or why it could not.
    static void downloadTemplate(QWidget* host, const QString& templateName);
};
