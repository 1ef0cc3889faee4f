#pragma once

#include "core/printing/receipt_block.h"

// A black horizontal rule across the width, centred in a strip.
class RuleBlock : public ReceiptBlock {
public:
    RuleBlock(double thickness, double stripHeight) : thickness_(thickness), stripHeight_(stripHeight) {}

    double heightFor(double, Qt::LayoutDirection, const QPaintDevice&) const override { return stripHeight_; }
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    double thickness_;
    double stripHeight_;
};
