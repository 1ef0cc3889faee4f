/*
 * Paints a label from top to bottom: company row, barcode, digits, bottom row. The text rows take
 * the height of their fonts and the barcode gets what remains, so paint measures the lower rows
 * before it draws the barcode. Each text row is centred, and runs marked as yielding are shortened
 * when the row is too wide.
 */
#include "core/labels/barcode_label_page.h"

#include "core/printing/one_line_text.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr double kLabelCompanyGap = 2;
constexpr double kLabelDigitsGapAbove = 1;
constexpr double kLabelDigitsGapBelow = 2;

// The tallest font decides; an empty row has height 0.
double labelRowHeight(const BarcodeLabelPage::Row& row, const QPaintDevice& device)
{
    double height = 0;
    for (const auto& run : row) height = std::max(height, OneLineText::height(run.font, device));
    return height;
}

void paintLabelRow(QPainter& painter, const BarcodeLabelPage::Row& row, const QRectF& rect)
{
    const QPaintDevice& device = *painter.device();
    std::vector<double> widths;
    double total = 0;
    for (const auto& run : row) {
        widths.push_back(OneLineText::width(run.text, run.font, device));
        total += widths.back();
    }
    if (total > rect.width()) {
        // Yielding runs give way in row order, each down to nothing before the next is touched. In
        // a row 100 wide, runs of 60 and 70 exceed it by 30; if the second yields it shrinks to 40
        // and the total becomes 100.
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (!row[i].yields) continue;
            const double cut = std::min(widths[i], total - rect.width());
            widths[i] -= cut;
            total -= cut;
        }
    }
    // The maximum with 0 starts a row that is still too wide at the left edge instead of before
    // it.
    double x = rect.left() + std::max(0.0, (rect.width() - total) / 2);
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Where no run yields enough, the row is cut at its right edge.
        const double width = std::min(widths[i], rect.right() - x);
        if (width <= 0) break;
        // A cut run keeps its beginning: its end is where its direction ends.
        const Qt::Alignment alignment = Qt::AlignAbsolute | Qt::AlignVCenter |
                                        (row[i].direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        OneLineText::draw(painter, QRectF(x, rect.top(), width, rect.height()), row[i].text, row[i].font, alignment,
                          Qt::LeftToRight);
        x += width;
    }
}

}  // namespace

BarcodeLabelPage::BarcodeLabelPage(double height, double innerMargin, Row company, ReceiptBlockPtr barcode,
                                   std::optional<Run> digits, Row bottom)
    : height_(height),
      innerMargin_(innerMargin),
      company_(std::move(company)),
      barcode_(std::move(barcode)),
      digits_(std::move(digits)),
      bottom_(std::move(bottom))
{}

void BarcodeLabelPage::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const
{
    const QRectF inner = rect.adjusted(innerMargin_, innerMargin_, -innerMargin_, -innerMargin_);
    const QPaintDevice& device = *painter.device();
    double top = inner.top();
    if (!company_.empty()) {
        const double h = labelRowHeight(company_, device);
        paintLabelRow(painter, company_, QRectF(inner.left(), top, inner.width(), h));
        top += h + kLabelCompanyGap;
    }
    const double bottomHeight = labelRowHeight(bottom_, device);
    // This sum must match the steps that advance y below, or the bottom row would leave its place
    // at the lower edge.
    const double digitsHeight =
        digits_ ? kLabelDigitsGapAbove + OneLineText::height(digits_->font, device) + kLabelDigitsGapBelow : 0;
    // With 60 points inside the margins, 10 used by the company row and its gap, 10 for the bottom
    // row and 9 for the digits, the barcode runs from 10 to 41. The maximum keeps its height from
    // going negative when the texts need more than there is.
    const double barcodeBottom = std::max(top, inner.bottom() - bottomHeight - digitsHeight);
    // The layout direction matters to the barcode block only; text rows follow the direction of
    // each run.
    if (barcode_) barcode_->paint(painter, QRectF(inner.left(), top, inner.width(), barcodeBottom - top), direction);
    double y = barcodeBottom;
    if (digits_) {
        y += kLabelDigitsGapAbove;
        const double h = OneLineText::height(digits_->font, device);
        paintLabelRow(painter, {*digits_}, QRectF(inner.left(), y, inner.width(), h));
        y += h + kLabelDigitsGapBelow;
    }
    paintLabelRow(painter, bottom_, QRectF(inner.left(), y, inner.width(), bottomHeight));
}
