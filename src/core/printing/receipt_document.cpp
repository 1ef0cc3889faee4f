/*
 * Turns the stored sections into PDF bytes in two passes. The first pass measures the blocks
 * against the PDF writer itself and gives them rectangles on page plans; the second sets each
 * page's size and paints its plan in order. Measuring and painting share one writer so that the
 * font metrics agree. The sections own the blocks through shared pointers while the plans hold raw
 * pointers, so sections_ must not change while toPdf runs.
 */
#include "core/printing/receipt_document.h"

#include "core/common/pos_error.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

struct Placed {
    const ReceiptBlock* block;
    QRectF rect;
};

struct PagePlan {
    QSizeF size;
    Qt::LayoutDirection direction;
    std::vector<Placed> blocks;
};

// ExactMatch keeps a roll's odd size from being replaced by a nearby standard one. The margins are
// zero because the planned rectangles already include the format's margins, measured from the
// paper's corner.
QPageLayout exactPageLayout(const QSizeF& size)
{
    return QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
}

}  // namespace

void ReceiptDocument::addPages(const ReceiptPageFormat& format, ReceiptBlocks blocks, Qt::LayoutDirection direction,
                               ReceiptBlocks foot)
{
    sections_.push_back({format, std::move(blocks), direction, std::move(foot)});
}

QByteArray ReceiptDocument::toPdf(const QString& title) const
{
    if (sections_.empty()) throw PosError(QStringLiteral("The document has no page"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so block lengths and page sizes need no
    // scaling.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("VAXEL POS"));
    if (!title.isEmpty()) writer.setTitle(title);

    // Every page is planned (and a roll page measured) before anything is
    // painted, since a page's size is fixed when it starts.
    std::vector<PagePlan> plans;
    for (const auto& section : sections_) {
        const auto& f = section.format;
        const double width = f.printableWidth();
        if (width <= 0) throw PosError(QStringLiteral("The page leaves no room to print"));
        if (f.isRoll()) {
            PagePlan plan{{}, section.direction, {}};
            double y = f.margins.top();
            // A roll's foot follows its content.
            for (const auto* part : {&section.blocks, &section.foot}) {
                for (const auto& block : *part) {
                    const double h = block->heightFor(width, section.direction, writer);
                    plan.blocks.push_back({block.get(), QRectF(f.margins.left(), y, width, h)});
                    y += h;
                }
            }
            // The floor of 1 pt gives a page of valid size even when a roll has no blocks and no
            // margins.
            plan.size = QSizeF(f.width, std::max(1.0, y + f.margins.bottom()));
            plans.push_back(std::move(plan));
            continue;
        }
        const double bottom = *f.height - f.margins.bottom();
        PagePlan plan{QSizeF(f.width, *f.height), section.direction, {}};
        double y = f.margins.top();
        for (const auto& block : section.blocks) {
            const double h = block->heightFor(width, section.direction, writer);
            // On A4 the bottom limit is 841.9 - 56.7 = 785.2 pt: a block 20 high at y = 770 would
            // end at 790, so it opens a new page at y = 56.7. A block taller than a whole page
            // stays on the empty page it starts and runs past the limit, rather than leaving a
            // blank page before it.
            if (y + h > bottom && !plan.blocks.empty()) {
                plans.push_back(std::move(plan));
                plan = PagePlan{QSizeF(f.width, *f.height), section.direction, {}};
                y = f.margins.top();
            }
            plan.blocks.push_back({block.get(), QRectF(f.margins.left(), y, width, h)});
            y += h;
        }
        if (!section.foot.empty()) {
            std::vector<double> heights;
            double footHeight = 0;
            for (const auto& block : section.foot) {
                heights.push_back(block->heightFor(width, section.direction, writer));
                footHeight += heights.back();
            }
            // The foot moves as one piece. y is not reset here because the foot is placed from the
            // bottom up.
            if (y + footHeight > bottom && !plan.blocks.empty()) {
                plans.push_back(std::move(plan));
                plan = PagePlan{QSizeF(f.width, *f.height), section.direction, {}};
            }
            // A foot taller than the printable height starts at the top margin and overruns the
            // bottom one.
            double footY = std::max(f.margins.top(), bottom - footHeight);
            for (std::size_t i = 0; i < section.foot.size(); ++i) {
                plan.blocks.push_back({section.foot[i].get(), QRectF(f.margins.left(), footY, width, heights[i])});
                footY += heights[i];
            }
        }
        // Pushed even when it has no blocks: an empty A4 section gives one blank page, and
        // plans.front() below has an element.
        plans.push_back(std::move(plan));
    }

    writer.setPageLayout(exactPageLayout(plans.front().size));
    QPainter painter;
    if (!painter.begin(&writer)) throw PosError(QStringLiteral("Could not write the PDF document"));
    for (std::size_t i = 0; i < plans.size(); ++i) {
        if (i > 0) {
            // The layout must be set before newPage, which starts the page with the size then in
            // force.
            writer.setPageLayout(exactPageLayout(plans[i].size));
            writer.newPage();
        }
        painter.setLayoutDirection(plans[i].direction);
        for (const auto& placed : plans[i].blocks) placed.block->paint(painter, placed.rect, plans[i].direction);
    }
    // Ending the painter completes the PDF in the buffer, so it has to come before bytes is
    // returned.
    if (!painter.end()) throw PosError(QStringLiteral("Could not write the PDF document"));
    return bytes;
}
