#include "core/printing/one_line_text.h"

#include <QFontMetricsF>
#include <QPainter>

Qt::LayoutDirection OneLineText::directionOf(const QString& text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::Alignment OneLineText::absolute(Qt::Alignment alignment, Qt::LayoutDirection pageDirection)
{
    if (alignment & Qt::AlignAbsolute) return alignment;
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    const bool rtl = pageDirection == Qt::RightToLeft;
    Qt::Alignment out = (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute;
    if (horizontal == Qt::AlignLeft) return out | (rtl ? Qt::AlignRight : Qt::AlignLeft);   // leading
    if (horizontal == Qt::AlignRight) return out | (rtl ? Qt::AlignLeft : Qt::AlignRight);  // trailing
    return out | horizontal;
}

QString OneLineText::flattened(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return line;
}

double OneLineText::height(const QFont& font, const QPaintDevice& device)
{
    return QFontMetricsF(font, &device).height();
}

double OneLineText::width(const QString& text, const QFont& font, const QPaintDevice& device)
{
    return QFontMetricsF(font, &device).horizontalAdvance(flattened(text));
}

void OneLineText::draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                       Qt::Alignment alignment, Qt::LayoutDirection pageDirection)
{
    if (rect.width() <= 0 || text.isEmpty()) return;
    const QString line = flattened(text);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setLayoutDirection(directionOf(line));
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A line longer than rect overflows past its end edge, where the clip
    // cuts it.
    painter.drawText(rect, static_cast<int>(absolute(alignment, pageDirection)) | Qt::TextSingleLine | Qt::TextDontClip,
                     line);
    painter.restore();
}
