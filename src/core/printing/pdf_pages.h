#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <memory>
#include <vector>

class QPainter;
namespace Poppler {
class Document;
}

// The pages of a PDF, read by poppler: rendered to bitmaps for raster
// printers, or painted on a device for the system's printers.
//
// Threads: one instance is used by one thread at a time; instances of
// different threads share nothing.
class PdfPages {
public:
    // Roll printers print 203 dots per inch.
    static constexpr double kPrinterDpi = 203.0;

    // Throws PosError when the bytes are not a readable PDF.
    explicit PdfPages(const QByteArray& pdf);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    int count() const;
    // In points.
    QSizeF pageSize(int index) const;
    // The page on white paper at dpi; a null image when it does not render.
    QImage render(int index, double dpi = kPrinterDpi) const;
    // Every page that renders, in page order (a page that does not is left
    // out, so the list can be shorter than the document).
    std::vector<QImage> renderAll(double dpi = kPrinterDpi) const;
    // Paints the page at the painter's origin, dpi device units per inch;
    // false when it could not.
    bool paint(int index, QPainter& painter, double dpi) const;

private:
    std::unique_ptr<Poppler::Document> document_;
};
