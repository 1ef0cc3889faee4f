/*
 * Lists the system's printers through Qt and prints a PDF on one of them by painting its pages one
 * after another. A printer is looked up again by its id for each job, and the painting itself
 * works on whatever QPrinter it is handed. A job succeeds only when each page was painted and the
 * printer reports no error at the end.
 */
#include "core/printing/qt_print_bridge.h"

#include "core/common/pos_error.h"
#include "core/printing/pdf_pages.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// A paper size equal to the PDF page with no margins. Portrait keeps width and height as given,
// even for a page wider than it is tall.
QPageLayout layoutFor(const QSizeF& points)
{
    return QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
}

}  // namespace

std::vector<SystemPrinter> QtPrintBridge::availablePrinters()
{
    std::vector<SystemPrinter> printers;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        // The description is what users see, with the printer's own name standing in when it is
        // empty. That own name is also passed on, as printPdf needs it for the lookup.
        const QString name = info.description().isEmpty() ? info.printerName() : info.description();
        printers.push_back({name, info.printerName(), info.isDefault()});
    }
    return printers;
}

PrintResult QtPrintBridge::printPdf(const SystemPrinter& printer, const QByteArray& pdf, const QString& jobName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.id);
    if (info.isNull()) return PrintResult::failure(QStringLiteral("Printer not found: ") + printer.name);
    QPrinter qprinter(info, QPrinter::HighResolution);
    qprinter.setDocName(jobName);
    return printPdfOn(qprinter, pdf);
}

PrintResult QtPrintBridge::printPdfOn(QPrinter& printer, const QByteArray& pdf)
{
    try {
        const PdfPages pages(pdf);
        if (pages.count() == 0) return PrintResult::failure(QStringLiteral("The document has no page"));
        // Puts the painter's origin at the paper's corner rather than at the printable area's, so
        // the PDF page is not shifted by the printer's margins.
        printer.setFullPage(true);
        printer.setPageLayout(layoutFor(pages.pageSize(0)));
        QPainter painter;
        // Beginning opens the job with its first page, so the layout is set before it and newPage
        // is called only from the second page on.
        if (!painter.begin(&printer)) {
            return PrintResult::failure(
                QStringLiteral("The printer %1 did not accept the job").arg(printer.printerName()));
        }
        for (int i = 0; i < pages.count(); ++i) {
            bool started = true;
            if (i > 0) {
                // A new layout takes effect with the next page, so it has to come before newPage.
                printer.setPageLayout(layoutFor(pages.pageSize(i)));
                started = printer.newPage();
            }
            // Painting at the printer's resolution keeps the true size: at 600 dpi, 72 points
            // cover 600 device units.
            if (!started || !pages.paint(i, painter, printer.resolution())) {
                // Nothing half-printed reaches the queue.
                printer.abort();
                painter.end();
                return PrintResult::failure(QStringLiteral("Page %1 of the document could not be printed").arg(i + 1));
            }
        }
        const bool ended = painter.end();
        // The job is closed by end(), so a refusal may show only now.
        if (!ended || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
            return PrintResult::failure(
                QStringLiteral("The printer %1 did not accept the job").arg(printer.printerName()));
        }
        return PrintResult::success();
    } catch (const std::exception& e) {
        return PrintResult::failure(QString::fromUtf8(e.what()));
    }
}
