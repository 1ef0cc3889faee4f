/*
 * Runs a print from the system dialog to the painted pages. print() sets up a printer, opens the
 * dialog and returns at once; the answer arrives later in the finished handler, which either
 * reports a cancel or hands the PDF to the queue's pool. The printer is shared between the dialog
 * and the job, because either may be the last to need it. receiptPrint() wraps all this in a
 * function for callers that don't follow the outcome.
 */
#include "ui/printing/system_print_dialogs.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/print_queue.h"
#include "core/printing/qt_print_bridge.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <memory>

namespace {

// The page in millimetres, as the dialog shows it; a roll page is given the
// height of A4 until the document's own page takes its place.
QPageLayout dialogLayoutOf(const ReceiptPageFormat& page)
{
    const double mm = ReceiptPageFormat::kPointsPerMm;
    const QSizeF size(page.width / mm, page.height.value_or(297 * mm) / mm);
    return QPageLayout(QPageSize(size, QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(page.margins.left() / mm, page.margins.top() / mm, page.margins.right() / mm,
                                 page.margins.bottom() / mm),
                       QPageLayout::Millimeter);
}

}  // namespace

SystemPrintDialogs::ReceiptPrint SystemPrintDialogs::receiptPrint(PrintQueue& queue)
{
    // The finished handler in print() uses this object, so the returned function shares its
    // ownership and keeps it alive for as long as the function or a copy of it exists.
    auto dialogs = std::make_shared<SystemPrintDialogs>(queue);
    return [dialogs](QWidget* parent, const QByteArray& pdf, const QString& jobName,
                     const std::optional<ReceiptPageFormat>& page) {
        dialogs->print(parent, {pdf, jobName, page}, logFailure(QStringLiteral("Error printing receipt: ")));
    };
}

SystemPrintDialogs::SystemPrintDialogs(PrintQueue& queue) : queue_(queue) {}

QPrintDialog* SystemPrintDialogs::openDialog(const QWidget* over)
{
    if (!over) return nullptr;
    for (QPrintDialog* dialog : over->findChildren<QPrintDialog*>(QString::fromLatin1(kDialogName))) {
        // A closed dialog is deleted a little later and can still be found among the children, so
        // a hidden one doesn't count.
        if (dialog->isVisible()) return dialog;
    }
    return nullptr;
}

void SystemPrintDialogs::print(QObject* context, Request request, Done done)
{
    auto* parent = qobject_cast<QWidget*>(context);
    if (!parent) {
        // Without a widget to open over, done is called before print() returns, unlike in the
        // other cases.
        done(Result::failed(AppLocalizations::in(context).printDialogNeedsWindow()));
        return;
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(request.jobName);
    // Without a page the printer keeps its own default layout.
    if (request.page) printer->setPageLayout(dialogLayoutOf(*request.page));

    auto* dialog = new QPrintDialog(printer.get(), parent);
    dialog->setObjectName(QString::fromLatin1(kDialogName));
    dialog->setWindowTitle(request.jobName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog works on the printer until it is gone, and the print job
    // after it: both hold it.
    QObject::connect(dialog, &QObject::destroyed, [printer] {});
    // The parent is the receiver, so the handler is dropped if the parent goes first. The PDF and
    // done are moved into it: request no longer holds them after this statement.
    QObject::connect(dialog, &QDialog::finished, parent,
                     [this, parent, printer, pdf = std::move(request.pdf), done = std::move(done)](int answer) {
                         if (answer != QDialog::Accepted) {
                             done(Result::cancelled());
                             return;
                         }
                         // The job takes its own hold on the printer and the bytes, since the
                         // dialog deletes itself on closing while pages may still be waiting to be
                         // painted.
                         AsyncRun::onPool(
                             queue_.pool(), parent, [printer, pdf] { return QtPrintBridge::printPdfOn(*printer, pdf); },
                             [done](const PrintResult& printed) {
                                 done(printed ? Result::printed() : Result::failed(printed.error));
                             },
                             [done](const QString& message) { done(Result::failed(message)); });
                     });
    // open() does not wait for the user as exec() would, so nothing after it could rely on an
    // answer.
    dialog->open();
}
