#pragma once

#include "core/common/json.h"
#include "core/inventory/csv_import_service.h"
#include "core/printing/network_printer.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class CatalogCardList;
class CategoryCard;
class CategoryDialog;
class CategoryImportExportDialog;
class ConfirmationDialog;
class CsvImportRunner;
class NetworkPrinterService;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SimpleDatabaseService;
class UserService;

// The product categories with a search, sorted by name (upper-case initials
// first), their adding, editing (name and kitchen printer) and deleting, and
// their CSV template, import and export. Anyone who reaches the screen sees
// the list and may export it; adding, editing, deleting and importing need
// the categories right, asked as each of them runs. The list loads, and each
// change is saved, off the UI thread.
class CategoryScreen : public QWidget {
    Q_OBJECT
public:
    CategoryScreen(SimpleDatabaseService& store, NetworkPrinterService& printers, UserService& users,
                   CsvImportService imports, QWidget* parent = nullptr);

    // The file name of an export made at this local time:
    // categories_export_2025-03-01T14-05-09.csv.
    static QString exportFileName(const QDateTime& at);

    bool loading() const { return loading_; }
    const std::vector<Json>& filteredCategories() const { return filtered_; }
    QList<CategoryCard*> cards() const;
    QLineEdit* searchField() const;
    QPushButton* addButton() const { return add_; }
    QPushButton* importExportButton() const { return importExport_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLabel* emptyTitle() const;
    QLabel* emptyLine() const;
    CsvImportRunner* importRunner() const { return runner_; }
    CategoryDialog* openDialog() const { return dialog_; }
    ConfirmationDialog* openConfirmation() const { return confirmation_; }
    CategoryImportExportDialog* openImportExport() const { return importExportDialog_; }

    void loadCategories();
    void showCategoryDialog(const std::optional<Json>& category);
    void deleteCategory(const Json& category);
    void showImportExportDialog();
    void exportToCsv();
    void importFromCsv();
    void downloadTemplate();
    // The printer line of a card: "Kitchen: <name>" for an active printer,
    // else "Printer #<id>".
    QString printerName(long long printerId) const;

Q_SIGNALS:
    void categoriesLoaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    // Reads the categories (and the printers, withPrinters) off the UI
    // thread; the last load asked for is the one shown.
    void load(bool withPrinters);
    void filterCategories();
    void showList();
    // The categories right of the signed-in user; says so when missing.
    bool allowed();
    void saveCategory(std::optional<long long> id, const QString& name, std::optional<long long> printerId);

    SimpleDatabaseService& store_;
    NetworkPrinterService& printerService_;
    UserService& users_;
    CsvImportService imports_;
    std::vector<Json> all_;
    std::vector<Json> filtered_;
    std::vector<NetworkPrinter> printers_;
    bool loading_ = true;
    int loadSerial_ = 0;
    QPushButton* add_;
    QPushButton* importExport_;
    QToolButton* refresh_;
    CatalogCardList* view_;
    CsvImportRunner* runner_;
    QPointer<CategoryDialog> dialog_;
    QPointer<ConfirmationDialog> confirmation_;
    QPointer<CategoryImportExportDialog> importExportDialog_;
};
