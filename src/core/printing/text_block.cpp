/*
 * Measures and draws wrapped text with the same font and the same word wrap, so that the height
 * from heightFor() fits what paint() draws. The constructor settles the font once, from the text
 * itself. Painter changes stay inside a save and restore pair.
 */
#include "core/printing/text_block.h"

#include "core/printing/one_line_text.h"

#include <QFontMetricsF>
#include <QPainter>

TextBlock::TextBlock(QString text, QFont font, Qt::Alignment alignment, std::optional<Qt::LayoutDirection> direction,
                     QColor color)
    : text_(std::move(text)),
      font_(OneLineText::fontFor(text_, font)),
      alignment_(alignment),
      direction_(direction),
      color_(color)
{}

QFont TextBlock::font(const QString& family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int TextBlock::flags() const { return static_cast<int>(alignment_ | Qt::AlignTop) | Qt::TextWordWrap; }

double TextBlock::heightFor(double width, Qt::LayoutDirection /*direction*/, const QPaintDevice& device) const
{
    const QFontMetricsF metrics(font_, &device);
    // Empty text still takes up one line.
    if (text_.isEmpty()) return metrics.height();
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), flags(), text_).height();
}

double TextBlock::naturalWidth(double width, const QPaintDevice& device) const
{
    const QFontMetricsF metrics(font_, &device);
    // The huge width leaves only the text's own line breaks.
    return std::min(width, metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), flags(), text_).width());
}

void TextBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const
{
    painter.save();
    // The page's direction decides the side, the text's own the reading order.
    const Qt::LayoutDirection page = direction_.value_or(direction);
    painter.setLayoutDirection(direction_.value_or(OneLineText::directionOf(text_)));
    painter.setFont(font_);
    painter.setPen(color_);
    const int absolute = static_cast<int>(OneLineText::absolute(alignment_, page) | Qt::AlignTop) | Qt::TextWordWrap;
    painter.drawText(rect, absolute, text_);
    painter.restore();
}
