#pragma once

#include "core/printing/receipt_block.h"

#include <QFont>
#include <QString>

// One row: a label on one line at the start edge, a gap, then the value in
// the rest of the width, wrapped onto further lines when it is longer (at a
// blank where it has one, else anywhere). Space may follow below the row.
//
// A value kept whole (an order number) stays on one line: when it is wider
// than the rest of the width its font shrinks until it fits, down to
// kSmallestPoints, below which its end is cut off.
class KeyValueRowBlock : public ReceiptBlock {
public:
    static constexpr double kSmallestPoints = 5;

    KeyValueRowBlock(QString label, QFont labelFont, QString value, QFont valueFont, double gap, double spaceBelow,
                     bool keepWhole = false);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

private:
    double valueWidth(double width, const QPaintDevice& device) const;
    // The value's font for the width it has: its own, or for a value kept
    // whole, smaller until the value fits.
    QFont fittedValueFont(double available, const QPaintDevice& device) const;

    QString label_;
    QFont labelFont_;
    QString value_;
    QFont valueFont_;
    double gap_;
    double spaceBelow_;
    bool keepWhole_;
};
