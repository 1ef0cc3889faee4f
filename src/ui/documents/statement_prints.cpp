/*
 * Takes a statement through two steps: a worker makes the PDF, then the print dialog receives its
 * bytes over the asking widget. A failure in either step goes to the same handler. Whichever way
 * it ends, a snack bar is shown first and then ended is called, if one was given.
 */
#include "ui/documents/statement_prints.h"

#include "core/common/async_run.h"
#include "core/documents/document_frame.h"
#include "core/documents/pdf_report_service.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/print_dialogs.h"
#include "ui/widgets/snack_bar.h"

#include <QWidget>

namespace {

const QColor kStatementGreen{0x2E, 0x7D, 0x32};
const QColor kStatementGrey{0x32, 0x32, 0x32};
const QColor kStatementRed{0xC6, 0x28, 0x28};

}  // namespace

void StatementPrints::print(QWidget* over, Statement statement, std::function<void()> ended)
{
    // The lambdas capture the services and not this, so this object may go away while a print is
    // under way.
    PdfReportService* reports = &reports_;
    PrintDialogs* dialogs = &dialogs_;
    // The job's name is taken now, because the statement is moved into the worker's lambda below.
    const QString job = PdfReportService::titleIn(statement.language, statement.title);
    const auto failed = [over, ended](const QString& why) {
        SnackBar::showColored(over, AppLocalizations::in(over).errorMessage(why), kStatementRed);
        if (ended) ended();
    };
    AsyncRun::run(
        over,
        [reports, statement = std::move(statement)] {
            // The two dates are not next to each other in this call: the end comes last, after the
            // language and the title.
            return reports->generateStatementPdf(statement.sections, statement.start, statement.language,
                                                 statement.title, statement.end);
        },
        [over, dialogs, job, ended, failed](const QByteArray& pdf) {
            dialogs->print(
                over, {pdf, job, DocumentFrame::page()}, [over, ended, failed](const PrintDialogs::Result& result) {
                    if (result.outcome == PrintDialogs::Outcome::Failed) {
                        failed(result.error);
                        return;
                    }
                    // A cancelled print is no error: any outcome other than Failed and Printed
                    // gets the grey message, and ended still runs.
                    const bool printed = result.outcome == PrintDialogs::Outcome::Printed;
                    SnackBar::showColored(
                        over,
                        printed ? QStringLiteral("Statement sent to printer") : QStringLiteral("Printing cancelled"),
                        printed ? kStatementGreen : kStatementGrey);
                    if (ended) ended();
                });
        },
        failed);
}
