/*
 * Lays out and paints a ruled table whose column widths are shares of the width it is given. The
 * constructor settles the fonts and checks the row lengths; after that heightFor and paint both go
 * through columnWidths and rowHeight, so the measured height matches the painted rows. The
 * direction affects how a cell's text is aligned, not the column order, which runs from the left
 * as listed.
 */
#include "core/printing/table_block.h"

#include "core/common/pos_error.h"
#include "core/printing/one_line_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <numeric>

TableBlock::TableBlock(std::vector<double> shares, std::vector<Row> rows, double gridWidth, double padding,
                       bool topRule, QColor gridColor)
    : shares_(std::move(shares)),
      rows_(std::move(rows)),
      grid_(gridWidth),
      padding_(padding),
      topRule_(topRule),
      gridColor_(gridColor)
{
    // The font is settled once per cell, so that measuring and painting use the same one and wrap
    // alike.
    for (auto& row : rows_) {
        for (auto& cell : row.cells) cell.font = OneLineText::fontFor(cell.text, cell.font);
    }
    // rowHeight and paint index the column widths by cell, so a longer row would read past their
    // end.
    for (const auto& row : rows_) {
        if (row.cells.size() != shares_.size())
            throw PosError(
                QStringLiteral("A table row has %1 cells for %2 columns").arg(row.cells.size()).arg(shares_.size()));
    }
}

int TableBlock::flags(const Cell& cell) { return static_cast<int>(cell.alignment | Qt::AlignTop) | Qt::TextWordWrap; }

std::vector<double> TableBlock::columnWidths(double width) const
{
    const double total = std::accumulate(shares_.begin(), shares_.end(), 0.0);
    std::vector<double> widths;
    // Shares need not add up to 1 or 100: 2, 1 and 1 over a width of 200 give 100, 50 and 50. A
    // total of zero gives zero widths instead of a division by zero.
    for (const double share : shares_) widths.push_back(total > 0 ? width * share / total : 0);
    return widths;
}

double TableBlock::rowHeight(const Row& row, const std::vector<double>& widths, const QPaintDevice& device) const
{
    double tallest = 0;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const auto& cell = row.cells[i];
        const QFontMetricsF metrics(cell.font, &device);
        // At least one unit wide, so text is still measured when the padding uses up the column.
        const double inner = std::max(1.0, widths[i] - 2 * padding_);
        // An empty cell counts as one line, so a row of empty cells keeps its height. The very
        // tall rectangle leaves wrapped text room to grow.
        const double text =
            cell.text.isEmpty()
                ? metrics.height()
                : metrics.boundingRect(QRectF(0, 0, inner, 1e6), flags(cell), OneLineText::flattened(cell.text))
                      .height();
        tallest = std::max(tallest, text);
    }
    return tallest + 2 * padding_;
}

double TableBlock::heightFor(double width, Qt::LayoutDirection /*direction*/, const QPaintDevice& device) const
{
    const auto widths = columnWidths(width);
    double height = topRule_ ? grid_ : 0;
    for (const auto& row : rows_) height += rowHeight(row, widths, device) + grid_;
    return height;
}

void TableBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const
{
    const auto widths = columnWidths(rect.width());
    std::vector<double> lefts{rect.left()};
    for (const double w : widths) lefts.push_back(lefts.back() + w);

    painter.save();
    double y = rect.top() + (topRule_ ? grid_ : 0);
    // Holds the centre of each horizontal rule; y is the rule's lower edge, hence half a grid
    // width back.
    std::vector<double> lines{y - grid_ / 2};
    for (const auto& row : rows_) {
        const double h = rowHeight(row, widths, *painter.device());
        if (row.fill) painter.fillRect(QRectF(rect.left(), y, rect.width(), h), *row.fill);
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const auto& cell = row.cells[i];
            const QRectF inner(lefts[i] + padding_, y + padding_, widths[i] - 2 * padding_, h - 2 * padding_);
            const QString text = OneLineText::flattened(cell.text);
            painter.setLayoutDirection(OneLineText::directionOf(text));
            painter.setFont(cell.font);
            painter.setPen(cell.color);
            // The painter's direction follows the cell's own text, so the alignment is first
            // resolved against the table's direction; otherwise Latin text in an Arabic table
            // could land on the wrong side.
            painter.drawText(
                inner,
                static_cast<int>(OneLineText::absolute(cell.alignment, direction) | Qt::AlignTop) | Qt::TextWordWrap,
                text);
        }
        y += h + grid_;
        lines.push_back(y - grid_ / 2);
    }
    // The grid: a line above and below every row, and on every column edge.
    const double top = lines.front();
    const double bottom = lines.back();
    for (const double line : lines)
        painter.fillRect(QRectF(rect.left(), line - grid_ / 2, rect.width(), grid_), gridColor_);
    for (std::size_t i = 0; i < lefts.size(); ++i) {
        // The outer rules move inward by half their width to stay inside the rectangle: over 0 to
        // 200 with a grid of 1 their centres are 0.5 and 199.5. Inner rules sit centred on their
        // column edge.
        const double x = i == 0 ? lefts[i] + grid_ / 2 : (i + 1 == lefts.size() ? lefts[i] - grid_ / 2 : lefts[i]);
        painter.fillRect(QRectF(x - grid_ / 2, top - grid_ / 2, grid_, bottom - top + grid_), gridColor_);
    }
    painter.restore();
}
