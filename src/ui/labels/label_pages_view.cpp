/*
 * Draws PDF pages from kept pictures and renders missing ones in the background. A new document, a
 * resize, a scroll and a finished job each lead to renderMissing, which asks only for pages in
 * view that are neither rendered at the shown size nor pending. Results go into rendered_ and
 * cause a repaint; generation_ ties a job to its document, so late results are dropped.
 */
#include "ui/labels/label_pages_view.h"

#include "core/common/async_run.h"
#include "core/printing/pdf_pages.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <utility>
#include <vector>

LabelPagesView::LabelPagesView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("labelPagesView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
}

void LabelPagesView::setDocument(const QByteArray& pdf, int pageCount, const QSizeF& pageSize)
{
    pdf_ = pdf;
    pageCount_ = pageCount;
    pageSize_ = pageSize;
    ++generation_;
    // The pictures of the document before stay until the new ones are made,
    // so a change of the controls never flashes an empty page.
    pending_.clear();
    // No page in view has this invalid size, so missingInView counts them all as missing although
    // rendered_ still holds the old pictures.
    renderedAt_ = QSize();
    // Shrinking the range can move the scroll position and so call scrollContentsBy and
    // renderMissing; the fields above must already describe the new document.
    updateScrollBars();
    renderMissing();
    viewport()->update();
}

QSize LabelPagesView::shownPageSize() const
{
    if (pageSize_.isEmpty()) return {};
    // A viewport 400 wide leaves 400 - 24 = 376; a page of 144 x 72 points is then shown as 376 x
    // 188.
    const int width = std::max(1, std::min(kMaxPageWidth, viewport()->width() - 2 * kPageGap));
    return QSize(width, std::max(1, qRound(width * pageSize_.height() / pageSize_.width())));
}

std::set<int> LabelPagesView::pagesInView() const
{
    std::set<int> pages;
    const QSize page = shownPageSize();
    if (page.isEmpty() || pageCount_ <= 0) return pages;
    const int step = page.height() + kPageGap;
    const int top = verticalScrollBar()->value();
    // With pages 188 high the step is 200. At top 450 in a viewport 300 high, first is 438 / 200 =
    // 2 and last is 750 / 200 = 3.
    const int first = std::max(0, (top - kPageGap) / step);
    const int last = std::min(pageCount_ - 1, (top + viewport()->height()) / step);
    for (int i = first; i <= last; ++i) pages.insert(i);
    return pages;
}

std::set<int> LabelPagesView::missingInView() const
{
    std::set<int> missing;
    for (int i : pagesInView()) {
        if (renderedAt_ != shownPageSize() || !rendered_.count(i)) missing.insert(i);
    }
    return missing;
}

void LabelPagesView::updateScrollBars()
{
    const QSize page = shownPageSize();
    const int total = pageCount_ > 0 ? pageCount_ * (page.height() + kPageGap) + kPageGap : 0;
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 4));
}

void LabelPagesView::renderMissing()
{
    std::vector<int> wanted;
    for (int i : missingInView()) {
        if (!pending_.count(i)) wanted.push_back(i);
    }
    if (wanted.empty() || pdf_.isEmpty()) return;
    for (int i : wanted) pending_.insert(i);
    const QSize size = shownPageSize();
    const double ratio = devicePixelRatioF();
    // A point is 1/72 inch: 144 points shown 480 wide at ratio 2 need 960 pixels over 2 inches, so
    // 480 dpi.
    const double dpi = size.width() * ratio * 72.0 / pageSize_.width();
    const int generation = generation_;
    AsyncRun::run(
        this,
        [pdf = pdf_, wanted, dpi] {
            std::vector<std::pair<int, QImage>> images;
            const PdfPages pages(pdf);
            for (int i : wanted) images.emplace_back(i, pages.render(i, dpi));
            return images;
        },
        [this, generation, size, ratio](const std::vector<std::pair<int, QImage>>& images) {
            // setDocument has emptied pending_, so its entries now belong to the newer document
            // and must not be erased here.
            if (generation != generation_) return;
            if (renderedAt_ != size) {
                rendered_.clear();
                renderedAt_ = size;
            }
            for (auto [i, image] : images) {
                image.setDevicePixelRatio(ratio);
                rendered_[i] = std::move(image);
                pending_.erase(i);
            }
            viewport()->update();
            // The view may have been scrolled or resized meanwhile; this asks for what is still
            // missing and ends once nothing is.
            renderMissing();
            Q_EMIT pagesRendered();
        },
        [this, generation, wanted](const QString&) {
            if (generation != generation_) return;
            // Lets a later scroll or resize ask for these pages again.
            for (int i : wanted) pending_.erase(i);
        });
}

void LabelPagesView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    const QSize page = shownPageSize();
    if (page.isEmpty()) return;
    const int step = page.height() + kPageGap;
    const int left = (viewport()->width() - page.width()) / 2;
    const int top = verticalScrollBar()->value();
    for (int i : pagesInView()) {
        const QRect rect(left, kPageGap + i * step - top, page.width(), page.height());
        painter.fillRect(rect.adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 40));
        painter.fillRect(rect, Qt::white);
        const auto it = rendered_.find(i);
        // Scaling into rect lets a picture of an earlier size stand in until the new one arrives;
        // without a picture the page stays white.
        if (it != rendered_.end()) painter.drawImage(rect, it->second);
    }
}

void LabelPagesView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    renderMissing();
}

void LabelPagesView::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    viewport()->update();
    renderMissing();
}
