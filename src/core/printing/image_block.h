#pragma once

#include "core/printing/receipt_block.h"

#include <QImage>

// A picture scaled to fit inside a band of the width and a fixed height,
// keeping its proportions, centred in the band.
class ImageBlock : public ReceiptBlock {
public:
    ImageBlock(QImage image, double bandHeight);

    double heightFor(double, Qt::LayoutDirection, const QPaintDevice&) const override { return bandHeight_; }
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    QImage image_;
    double bandHeight_;
};
