#pragma once

#include "core/printing/print_dialogs.h"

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

    explicit SystemPrintDialogs(PrintQueue& queue);

    void print(QObject* context, Request request, Done done) override;

    // The print dialog open over this widget now, if any (for tests and
    // for a caller that must not open a second one).
    static QPrintDialog* openDialog(const QWidget* over);

private:
    PrintQueue& queue_;
};
