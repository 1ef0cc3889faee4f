#pragma once

#include "core/printing/print_result.h"
#include "core/printing/system_printer.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The system's printers: listing them and printing a finished PDF on one.
//
// Threads: both calls block; they run off the UI thread.
class PrintBridge {
public:
    virtual ~PrintBridge() = default;

    // Throws PosError when the printers cannot be listed.
    virtual std::vector<SystemPrinter> availablePrinters() = 0;
    // One print job of every page of the PDF, on that printer, under the job
    // name, without a dialog; done only when the printer's queue took it.
    virtual PrintResult printPdf(const SystemPrinter& printer, const QByteArray& pdf, const QString& jobName) = 0;
};
