#include "ui/catalog/csv_import_runner.h"

#include "core/common/async_run.h"
#include "core/common/pos_error.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/csv_import_service.h"
#include "core/inventory/product_move_service.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/csv_import_progress_dialog.h"
#include "ui/catalog/import_errors_dialog.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/snack_bar.h"

#include <QFileDialog>

namespace {

const QColor kSuccessColor(0xFF388E3C);
const QColor kFailureColor(0xFFD32F2F);

}  // namespace

CsvImportRunner::CsvImportRunner(QWidget* host, Import import, QObject* parent)
    : QObject(parent),
      host_(host),
      import_(std::move(import))
{}

CsvImportRunner::~CsvImportRunner() { running_.waitForFinished(); }

CsvImportRunner* CsvImportRunner::productTemplates(QWidget* host, CsvImportService imports)
{
    return new CsvImportRunner(
        host,
        [imports = std::move(imports)](const CsvFileSource& source, const CsvProgress& progress) mutable {
            return imports.importProductTemplates(source, progress);
        },
        host);
}

CsvImportRunner* CsvImportRunner::productVariants(QWidget* host, CsvImportService imports)
{
    return new CsvImportRunner(
        host,
        [imports = std::move(imports)](const CsvFileSource& source, const CsvProgress& progress) mutable {
            return imports.importProductVariants(source, progress);
        },
        host);
}

QString CsvImportRunner::pickCsvFile(QWidget* parent)
{
    const QString title = AppLocalizations::in(parent).selectCsvFile();
    return QFileDialog::getOpenFileName(parent, title, QString(), QStringLiteral("CSV (*.csv)"));
}

void CsvImportRunner::start()
{
    if (running() || !host_) return;
    const QString path = picker_(host_);
    busy_ = true;
    dialog_ = new CsvImportProgressDialog(host_);
    dialog_->open();
    // The progress comes from the pool's thread; the dialog is changed on
    // this one (posted events die with the runner).
    const CsvProgress progress = [this](int done, int total) {
        QMetaObject::invokeMethod(
            this, [this, done, total] { showProgress(done, total); }, Qt::QueuedConnection);
    };
    running_ = AsyncRun::run(
        this,
        [import = import_, source = CsvFileSource::path(path), progress] {
            try {
                return import(source, progress);
            } catch (const std::exception& e) {
                return CsvImportResult::failed(e);
            }
        },
        [this](const CsvImportResult& result) { onFinished(result); });
}

void CsvImportRunner::showProgress(int done, int total)
{
    if (dialog_) dialog_->setProgress(done, total);
}

void CsvImportRunner::onFinished(const CsvImportResult& result)
{
    if (dialog_) dialog_->finish();
    dialog_ = nullptr;
    busy_ = false;
    showSummary(result);
    Q_EMIT finished(result);
}

void CsvImportRunner::showSummary(const CsvImportResult& result)
{
    if (!host_) return;
    QWidget* host = host_;
    if (!result.success) {
        const QString failed = AppLocalizations::in(host).importFailed();
        // The message (English, with cells of the file in it) keeps its own order within Arabic text.
        SnackBar::showColored(host, failed + QStringLiteral(": ") + BidiText::ownDirectionIn(host, result.message),
                              kFailureColor);
        return;
    }
    const AppLocalizations* texts = &AppLocalizations::in(host);
    QString summary = summary_ ? summary_(result) : texts->importResult(result.importedCount, result.errorCount);
    const auto warnings = static_cast<int>(result.warnings.size());
    if (warnings > 0) summary += QStringLiteral(" · ") + (texts->importWarnings(warnings));
    const QStringList errors = result.errors.value_or(QStringList());
    if (errors.isEmpty() && result.warnings.isEmpty()) {
        SnackBar::showColored(host, summary, kSuccessColor);
        return;
    }
    const QString viewErrors = texts->viewErrors();
    SnackBar::showColoredUntilDismissed(host, summary, kSuccessColor, viewErrors,
                                        [host = host_, errors, warnings = result.warnings] {
                                            if (!host) return;
                                            auto* dialog = new ImportErrorsDialog(host, errors, warnings);
                                            dialog->setAttribute(Qt::WA_DeleteOnClose);
                                            dialog->open();
                                        });
}
