#pragma once

#include "core/printing/receipt_block.h"

#include <QFont>
#include <QString>

// One line: a label at the start edge, a gap, then a value filling the rest
// of the width, cut off at its end when it is too long. Space may follow
// below the line.
class KeyValueRowBlock : public ReceiptBlock {
public:
    KeyValueRowBlock(QString label, QFont labelFont, QString value, QFont valueFont, double gap, double spaceBelow);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    QString label_;
    QFont labelFont_;
    QString value_;
    QFont valueFont_;
    double gap_;
    double spaceBelow_;
};
