#pragma once

#include "core/printing/receipt_block.h"

#include <QColor>

// A horizontal rule across the width, centred in a strip, black unless
// another colour is given.
class RuleBlock : public ReceiptBlock {
public:
    RuleBlock(double thickness, double stripHeight, QColor color = Qt::black)
        : thickness_(thickness),
          stripHeight_(stripHeight),
          color_(color)
    {}

    double heightFor(double, Qt::LayoutDirection, const QPaintDevice&) const override { return stripHeight_; }
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    double thickness_;
    double stripHeight_;
    QColor color_;
};
