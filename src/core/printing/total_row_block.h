#pragma once

#include "core/printing/receipt_block.h"

#include <QColor>
#include <QFont>
#include <QString>

// One line: a label at the start edge and a value at the end edge, centred
// on the line's height. The value is printed whole; a label too long for the
// rest of the line is cut off.
class TotalRowBlock : public ReceiptBlock {
public:
    TotalRowBlock(QString label, QFont labelFont, QString value, QFont valueFont, QColor color = Qt::black);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    QString label_;
    QFont labelFont_;
    QString value_;
    QFont valueFont_;
    QColor color_;
};
