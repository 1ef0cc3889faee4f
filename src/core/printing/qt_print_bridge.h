#pragma once

#include "core/printing/print_bridge.h"

class QPrinter;

// The print bridge over Qt's print support (QPrinterInfo, QPrinter), which
// reaches CUPS on Linux. Each page keeps the size it has in the PDF (a roll
// page stays a roll page, A4 stays A4), portrait, printed to the paper's edge
// (the document holds its own margins); everything else is the printer's own.
class QtPrintBridge : public PrintBridge {
public:
    std::vector<SystemPrinter> availablePrinters() override;
    PrintResult printPdf(const SystemPrinter& printer, const QByteArray& pdf, const QString& jobName) override;

    // Paints every page of the PDF as one job on a prepared printer (a
    // system queue, or a PDF file in tests).
    static PrintResult printPdfOn(QPrinter& printer, const QByteArray& pdf);
};
