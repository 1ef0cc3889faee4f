#pragma once

#include "core/printing/print_dialogs.h"
#include "core/printing/receipt_page_format.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class PrintQueue;
class QPrintDialog;
class QWidget;

// The print dialogs of the program: Qt's system print dialog (the printers
// of CUPS and printing to a PDF file), opened window-modal over the context;
// once the user prints, the PDF's pages are painted on the chosen printer on
// the print queue, and done hears how it went. Closing the dialog any other
// way is a cancel.
//
// Threads: as PrintDialogs. The queue outlives every print it was given.
class SystemPrintDialogs : public PrintDialogs {
public:
    static constexpr const char* kDialogName = "systemPrintDialog";

    // A receipt's print for a screen that shows nothing of its outcome: the
    // system print dialog over parent for the PDF under the job name, from
    // the page given (none: the document's own), a failure logged after
    // "Error printing receipt: ". The dialogs it opens are held by the
    // function, which outlives every print it starts.
    using ReceiptPrint = std::function<void(QWidget* parent, const QByteArray& pdf, const QString& jobName,
                                            const std::optional<ReceiptPageFormat>& page)>;
    static ReceiptPrint receiptPrint(PrintQueue& queue);

    explicit SystemPrintDialogs(PrintQueue& queue);

    void print(QObject* context, Request request, Done done) override;

    // The print dialog open over this widget now, if any (for tests and
    // for a caller that must not open a second one).
    static QPrintDialog* openDialog(const QWidget* over);

private:
    PrintQueue& queue_;
};
