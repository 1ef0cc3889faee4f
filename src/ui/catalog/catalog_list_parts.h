#pragma once

#include <QString>
#include <functional>

class QDialog;
class QFrame;
class QHBoxLayout;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QLineEdit;
class QListView;
class QObject;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

// The parts the catalog's list screens share: the toolbar with Import and
// Refresh, the search field over a row of chips, the list of painted rows, the CSV import dialog and
// the download of a CSV template file.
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
