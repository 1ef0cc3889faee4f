#pragma once

#include "core/printing/receipt_block.h"

#include <QColor>
#include <QMarginsF>
#include <optional>

// Blocks stacked inside a box: an optional fill, an optional border (black
// unless another colour is given) drawn inside the box's edge, rounded
// corners and padding between the border and the content. A box that fits
// its content is as wide as its widest block needs, one of a given width is
// that wide; either stands where its placement says (centred unless told).
// Otherwise it fills the width.
class BoxBlock : public ReceiptBlock {
public:
    struct Style {
        Style() = default;
        Style(double border, double corner, std::optional<QColor> background, QMarginsF inner, bool fit)
            : borderWidth(border),
              radius(corner),
              fill(background),
              padding(inner),
              fitContent(fit)
        {}

        double borderWidth = 0;  // 0: no border
        double radius = 0;
        std::optional<QColor> fill;
        QMarginsF padding;
        bool fitContent = false;
        QColor borderColor = Qt::black;
        // A box of this width (at most the space it is given) instead of
        // filling or fitting.
        std::optional<double> width;
        // Where a box narrower than its space stands: Qt::AlignHCenter, or
        // Qt::AlignLeft / Qt::AlignRight whatever the page's direction.
        Qt::Alignment placement = Qt::AlignHCenter;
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
