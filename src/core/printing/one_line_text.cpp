#include "core/printing/one_line_text.h"

#include <QFontMetricsF>
#include <QPainter>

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
                       Qt::Alignment alignment, Qt::LayoutDirection direction)
{
    if (rect.width() <= 0 || text.isEmpty()) return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setLayoutDirection(direction);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A line longer than rect overflows past its end edge, where the clip
    // cuts it.
    painter.drawText(rect, static_cast<int>(alignment) | Qt::TextSingleLine | Qt::TextDontClip, flattened(text));
    painter.restore();
}
