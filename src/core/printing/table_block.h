#pragma once

#include "core/printing/receipt_block.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>
#include <vector>

// A table with a grid on every cell edge (black unless another colour is given). Its columns share the width
// in proportion to their shares and stand from the left edge in the order
// given, whatever the direction (a right-to-left table lists its columns
// reversed). A cell's text wraps inside the cell's padding; a row is as tall
// as its tallest cell. A long table is laid out as one block per row, each
// but the first without its top rule (the row above draws it), so that it
// can flow over pages.
class TableBlock : public ReceiptBlock {
public:
    struct Cell {
        QString text;
        QFont font;
        Qt::Alignment alignment = Qt::AlignHCenter;
        QColor color = Qt::black;
    };
    struct Row {
        std::vector<Cell> cells;  // one per column
        std::optional<QColor> fill;
    };

    TableBlock(std::vector<double> shares, std::vector<Row> rows, double gridWidth, double padding, bool topRule = true,
               QColor gridColor = Qt::black);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    std::vector<double> columnWidths(double width) const;
    double rowHeight(const Row& row, const std::vector<double>& widths, const QPaintDevice& device) const;
    static int flags(const Cell& cell);

    std::vector<double> shares_;
    std::vector<Row> rows_;
    double grid_;
    double padding_;
    bool topRule_;
    QColor gridColor_;
};
