#pragma once

#include "core/printing/receipt_block.h"

#include <QFont>
#include <QString>

// One row: a label on one line at the start edge, a gap, then the value in
// the rest of the width, wrapped onto further lines when it is longer (at a
// blank where it has one, else anywhere: an order number is never cut). Space
// may follow below the row.
class KeyValueRowBlock : public ReceiptBlock {
public:
    KeyValueRowBlock(QString label, QFont labelFont, QString value, QFont valueFont, double gap, double spaceBelow);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    double valueWidth(double width, const QPaintDevice& device) const;

    QString label_;
    QFont labelFont_;
    QString value_;
    QFont valueFont_;
    double gap_;
    double spaceBelow_;
};
