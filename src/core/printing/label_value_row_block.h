#pragma once

#include "core/printing/receipt_block.h"

#include <QFont>
#include <QString>

// One row of a voucher: the label on one line at the start edge, the value
// at the end edge in the width the label leaves, wrapped onto further lines
// when it is longer.
class LabelValueRowBlock : public ReceiptBlock {
public:
    LabelValueRowBlock(QString label, QString value, QFont font);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    double labelWidth(double width, const QPaintDevice& device) const;
    double valueHeight(double width, const QPaintDevice& device) const;

    QString label_;
    QString value_;
    QFont font_;
};
