#pragma once

#include "core/printing/receipt_block.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

// Text in one font, wrapped at word boundaries across the width and aligned
// within it (leading and trailing follow the page's direction; the text runs
// in its own), in black unless another colour is given.
class TextBlock : public ReceiptBlock {
public:
    // A direction given here holds whatever the document's direction.
    TextBlock(QString text, QFont font, Qt::Alignment alignment = Qt::AlignLeading,
              std::optional<Qt::LayoutDirection> direction = std::nullopt, QColor color = Qt::black);

    double heightFor(double width, Qt::LayoutDirection direction, const QPaintDevice& device) const override;
    // The widest line of the text, at most width.
    double naturalWidth(double width, const QPaintDevice& device) const override;
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const override;

    // A font of the family at this size in points, bold or not, without
    // hinting (printed pages keep their design metrics).
    static QFont font(const QString& family, double points, bool bold = false);

private:
    int flags() const;

    QString text_;
    QFont font_;
    Qt::Alignment alignment_;
    std::optional<Qt::LayoutDirection> direction_;
    QColor color_;
};
