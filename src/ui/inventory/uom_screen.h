#pragma once

#include "core/common/async_task.h"
#include "core/common/json.h"
#include "core/inventory/csv_import_service.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class CatalogCardList;
class ConfirmationDialog;
class CsvExchangeDialog;
class CsvImportRunner;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SimpleDatabaseService;
class UomDialog;
class UomListCard;

// The units of measure: a search, sorted by name (upper-case initials
// first), adding and editing one unit at a time in a dialog, deleting, the
// sixteen bilingual standard names, and the CSV template, import and
// export. Each change is one locked read-change-write of the unit table
// (UomStore); a unit that products or variants name is not deleted: the
// delete dialog says how many use it, counted off the UI thread.
class UomScreen : public QWidget {
    Q_OBJECT
public:
    UomScreen(SimpleDatabaseService& store, CsvImportService imports, QWidget* parent = nullptr);
    // Waits for a count or a deletion still running: they use the store.
    ~UomScreen() override;

    // uoms_export_2025-03-01T14-05-09.csv for an export made then.
    static QString exportFileName(const QDateTime& at);

    bool loading() const { return loading_; }
    bool busy() const;
    const std::vector<Json>& shownUnits() const { return shown_; }
    QList<UomListCard*> cards() const;
    QLineEdit* searchField() const;
    QPushButton* addButton() const { return add_; }
    QPushButton* importExportButton() const { return importExport_; }
    QPushButton* addStandardButton() const { return addStandard_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLabel* emptyTitle() const;
    QLabel* emptyLine() const;
    QPushButton* emptyAddStandardButton() const { return emptyAddStandard_; }
    CsvImportRunner* importRunner() const { return runner_; }
    UomDialog* openDialog() const;
    ConfirmationDialog* openConfirmation() const;
    CsvExchangeDialog* openImportExport() const;

    void loadUoms();
    void showUomDialog(const std::optional<Json>& unit);
    void deleteUom(const Json& unit);
    void addStandardUoms();
    void showImportExportDialog();
    void downloadTemplate();
    void importFromCsv();
    void exportToCsv();

Q_SIGNALS:
    void uomsLoaded();
    // A deletion's outcome has been shown.
    void deleteFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void filterUoms();
    void showList();
    void saveUom(std::optional<long long> id, const QString& name, long long categoryId, double ratio,
                 const QString& type);
    void confirmDelete(long long id, const QString& name, int users);
    void removeUom(long long id);
    ConfirmationDialog* openQuestion(const QString& title, const QString& text, const QString& confirmText,
                                     bool destructive);

    SimpleDatabaseService& store_;
    CsvImportService imports_;
    std::vector<Json> all_;
    std::vector<Json> shown_;
    bool loading_ = true;
    AsyncTask work_;
    QPushButton* add_;
    QPushButton* importExport_;
    QPushButton* addStandard_;
    QToolButton* refresh_;
    CatalogCardList* view_;
    QPushButton* emptyAddStandard_;
    QLabel* emptyNote_;
    CsvImportRunner* runner_;
    QPointer<UomDialog> dialog_;
    QPointer<ConfirmationDialog> confirmation_;
    QPointer<CsvExchangeDialog> importExportDialog_;
};
