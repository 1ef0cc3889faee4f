#pragma once

#include "core/printing/receipt_block.h"

#include <QFont>
#include <QString>
#include <optional>
#include <vector>

// The content of one label page: a column filling the page inside a small
// inner margin. From the top: the company row (when it has runs) and a gap;
// the barcode, centred in all the height the other lines leave; the digits
// (when given) between small gaps; the bottom row. A row is one line of runs
// side by side, centred across; when it is too wide, the run that yields
// (the product's name) gives way and is cut off at its end.
//
// Threads: immutable once built; laid out on any thread.
class BarcodeLabelPage : public ReceiptBlock {
public:
    struct Run {
        QString text;
        QFont font;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool yields = false;
    };
    using Row = std::vector<Run>;

    BarcodeLabelPage(double height, double innerMargin, Row company, ReceiptBlockPtr barcode, std::optional<Run> digits,
                     Row bottom);

    double heightFor(double, Qt::LayoutDirection, const QPaintDevice&) const override { return height_; }
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    double height_;
    double innerMargin_;
    Row company_;
    ReceiptBlockPtr barcode_;
    std::optional<Run> digits_;
    Row bottom_;
};
