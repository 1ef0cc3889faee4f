#pragma once

#include "core/csv/csv_file_source.h"
#include "core/csv/csv_import_result.h"
#include "core/csv/csv_progress.h"
#include "ui/catalog/csv_import_progress_dialog.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class CsvImportService;
class QWidget;

// One CSV import as a screen runs it: the file-open dialog (CSV files, one
// file) on the UI thread, then the modal progress dialog while the import
// runs off the UI thread, then the summary at the bottom of the host's
// window: in green "Imported <n>, <m> errors" (with "View Errors", staying
// until dismissed, when rows were rejected), in red "Import failed: " and the
// reason otherwise.
//
// Threads: the UI thread; the import itself runs on the shared thread pool.
class CsvImportRunner : public QObject {
    Q_OBJECT
public:
    // The import to run: CsvImportService::importProductTemplates or
    // importProductVariants bound to a service.
    using Import = std::function<CsvImportResult(const CsvFileSource& source, const CsvProgress& progress)>;
    // Asks for the file; an empty path stands for a cancelled dialog.
    using Picker = std::function<QString(QWidget* parent)>;

    CsvImportRunner(QWidget* host, Import import, QObject* parent = nullptr);
    // The template and variant imports of these services: what the product
    // and variant lists' Import buttons run.
    static CsvImportRunner* productTemplates(QWidget* host, CsvImportService imports);
    static CsvImportRunner* productVariants(QWidget* host, CsvImportService imports);
    // Waits for an import that is still running.
    ~CsvImportRunner() override;

    // The green line of a successful import, when the screen words it
    // itself ("Imported 3 categories, 0 errors").
    using Summary = std::function<QString(const CsvImportResult& result)>;
    void setSummary(Summary summary) { summary_ = std::move(summary); }

    // Tests hand in their file instead of the dialog.
    void setPicker(Picker picker) { picker_ = std::move(picker); }

    // Picks the file and starts the import; does nothing while one runs.
    void start();
    // From start() until the summary is shown and finished() is sent: the
    // pool's work ends a moment before its result reaches this thread.
    bool running() const { return busy_; }
    // The progress dialog of the running import, if any.
    CsvImportProgressDialog* progressDialog() const { return dialog_; }

    // The file-open dialog for one CSV file.
    static QString pickCsvFile(QWidget* parent);

Q_SIGNALS:
    // After the summary is shown; when result.success the screen reloads.
    void finished(const CsvImportResult& result);

private:
    void showProgress(int done, int total);
    void onFinished(const CsvImportResult& result);
    void showSummary(const CsvImportResult& result);

    QPointer<QWidget> host_;
    Import import_;
    Picker picker_ = &CsvImportRunner::pickCsvFile;
    Summary summary_;
    QPointer<CsvImportProgressDialog> dialog_;
    QFuture<void> running_;
    bool busy_ = false;
};
