#pragma once

#include "core/printing/receipt_page_format.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QObject;

// Printing a finished PDF through the system's print dialog: the user picks
// the printer and its options there, then every page of the document is
// painted on that printer, off the UI thread. The delivery receipt prints
// through it when it cannot go to the receipt printer directly; any other
// document that lets the user choose a printer (A4 documents, labels) is
// meant to print through it as well.
//
// The program's implementation is SystemPrintDialogs (ui/printing), over
// QPrintDialog and the print queue; tests hand in a fake.
//
// Threads: print() is called on the UI thread and returns at once; done
// runs later on that thread, once, and only while the context lives.
class PrintDialogs {
public:
    struct Request {
        QByteArray pdf;
        QString jobName;
        // The page the dialog starts from (the printer's own options may
        // change it); none: the document's first page as it is.
        std::optional<ReceiptPageFormat> page;
    };

    enum class Outcome {
        Printed,    // the chosen printer (or its queue) took every page
        Cancelled,  // the user closed the dialog without printing
        Failed,     // the dialog or the printer failed; see error
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString error;  // English, for Failed

        static Result printed() { return {Outcome::Printed, {}}; }
        static Result cancelled() { return {Outcome::Cancelled, {}}; }
        static Result failed(const QString& why) { return {Outcome::Failed, why}; }
    };
    using Done = std::function<void(const Result& result)>;

    // A done that only logs a failure, after prefix ("Error printing
    // receipt: "): for a print whose caller shows nothing of its outcome.
    static Done logFailure(const QString& prefix);

    virtual ~PrintDialogs() = default;

    // Opens the dialog over context (a widget: the dialog's parent, and the
    // receiver of done) for the request's document under its job name.
    virtual void print(QObject* context, Request request, Done done) = 0;
};
