#pragma once

#include "core/printing/receipt_block.h"

#include <QFont>
#include <QString>

// One line of a shift report's product table: the name filling the free
// width at the start edge, then the quantity, a gap and the total at the end
// edge. The total sits in a box of totalWidth points (0: as wide as its
// text), aligned to the end edge; every text is cut off at its box.
class ProductSalesLineBlock : public ReceiptBlock {
public:
    ProductSalesLineBlock(QString name, QString quantity, QString total, QFont font, double gap, double totalWidth);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    QString name_;
    QString quantity_;
    QString total_;
    QFont font_;
    double gap_;
    double totalWidth_;
};
