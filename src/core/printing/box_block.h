#pragma once

#include "core/printing/receipt_block.h"

#include <QColor>
#include <QMarginsF>
#include <optional>

// Blocks stacked inside a box: an optional fill, an optional black border
// drawn inside the box's edge, rounded corners and padding between the
// border and the content. A box that fits its content is as wide as its
// widest block needs and stands centred; otherwise it fills the width.
class BoxBlock : public ReceiptBlock {
public:
    struct Style {
        double borderWidth = 0;  // 0: no border
        double radius = 0;
        std::optional<QColor> fill;
        QMarginsF padding;
        bool fitContent = false;
    };

    BoxBlock(ReceiptBlocks content, Style style);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    double naturalWidth(double width, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    // Border and padding on the left and the right together.
    double horizontalInset() const;

    ReceiptBlocks content_;
    Style style_;
};
