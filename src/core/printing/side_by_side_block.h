#pragma once

#include "core/printing/receipt_block.h"

#include <optional>

// Two blocks on one band, aligned at their tops: the first at the start edge
// (the right one, right to left), as wide as given or as its content needs,
// then a gap, then the second in the rest of the width. As tall as the
// taller of the two.
class SideBySideBlock : public ReceiptBlock {
public:
    SideBySideBlock(ReceiptBlockPtr first, std::optional<double> firstWidth, double gap, ReceiptBlockPtr second);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    double firstWidthAt(double width, const QPaintDevice& device) const;

    ReceiptBlockPtr first_;
    std::optional<double> firstWidth_;
    double gap_;
    ReceiptBlockPtr second_;
};
