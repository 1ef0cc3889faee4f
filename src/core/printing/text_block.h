#pragma once

#include "core/printing/receipt_block.h"

#include <QFont>
#include <QString>

// Text in one font, wrapped at word boundaries across the width and aligned
// within it (leading and trailing follow the direction), in black.
class TextBlock : public ReceiptBlock {
public:
    TextBlock(QString text, QFont font, Qt::Alignment alignment = Qt::AlignLeading);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

    // A font of the family at this size in points, bold or not, without
    // hinting (printed pages keep their design metrics).
    static QFont font(const QString& family, double points, bool bold = false);

private:
    int flags() const;

    QString text_;
    QFont font_;
    Qt::Alignment alignment_;
};
