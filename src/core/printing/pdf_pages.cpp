/*
 * Opens a PDF held in memory and hands out its pages as images or paints them through a painter.
 * Both ways share one poppler document and switch its render backend before each page, so they can
 * be mixed freely but not run at the same time on one instance.
 */
#include "core/printing/pdf_pages.h"

#include "core/common/pos_error.h"

#include <QPainter>
#include <poppler-qt6.h>

PdfPages::PdfPages(const QByteArray& pdf) : document_(Poppler::Document::loadFromData(pdf))
{
    // A PDF that needs a password loads but stays locked, so it is refused here like unreadable
    // data.
    if (!document_ || document_->isLocked()) throw PosError(QStringLiteral("The document is not a readable PDF"));
    document_->setRenderHint(Poppler::Document::Antialiasing);
    document_->setRenderHint(Poppler::Document::TextAntialiasing);
    document_->setPaperColor(Qt::white);
}

// Defined here because the header only declares Poppler::Document, and unique_ptr needs the full
// type to delete it.
PdfPages::~PdfPages() = default;

int PdfPages::count() const { return document_->numPages(); }

QSizeF PdfPages::pageSize(int index) const
{
    const auto page = document_->page(index);
    return page ? page->pageSizeF() : QSizeF();
}

QImage PdfPages::render(int index, double dpi) const
{
    const auto page = document_->page(index);
    if (!page) return {};
    document_->setRenderBackend(Poppler::Document::SplashBackend);
    return page->renderToImage(dpi, dpi);
}

std::vector<QImage> PdfPages::renderAll(double dpi) const
{
    std::vector<QImage> images;
    for (int i = 0; i < count(); ++i) {
        // A skipped page shifts the later ones: if the second of three fails, index 1 holds the
        // third page.
        QImage image = render(i, dpi);
        if (!image.isNull()) images.push_back(std::move(image));
    }
    return images;
}

bool PdfPages::paint(int index, QPainter& painter, double dpi) const
{
    const auto page = document_->page(index);
    if (!page) return false;
    document_->setRenderBackend(Poppler::Document::QPainterBackend);
    return page->renderToPainter(&painter, dpi, dpi);
}
