/*
 * Lays out and draws a text as exactly one line whose own reading direction is kept apart from the
 * page's. Measuring and drawing both flatten the text first and then choose the font from the
 * flattened line, so a width measured here matches what is drawn with the same arguments. The
 * functions hold no state, and drawing leaves the painter as it found it.
 */
#include "core/printing/one_line_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

Qt::LayoutDirection OneLineText::directionOf(const QString& text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::Alignment OneLineText::absolute(Qt::Alignment alignment, Qt::LayoutDirection pageDirection)
{
    // An alignment that is already absolute passes unchanged, so converting twice does not mirror
    // it twice.
    if (alignment & Qt::AlignAbsolute) return alignment;
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    const bool rtl = pageDirection == Qt::RightToLeft;
    // Without AlignAbsolute Qt would mirror left and right again by the text's direction. On a
    // right-to-left page AlignLeft becomes absolute right, even for an English text.
    Qt::Alignment out = (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute;
    if (horizontal == Qt::AlignLeft) return out | (rtl ? Qt::AlignRight : Qt::AlignLeft);   // leading
    if (horizontal == Qt::AlignRight) return out | (rtl ? Qt::AlignLeft : Qt::AlignRight);  // trailing
    return out | horizontal;
}

QFont OneLineText::fontFor(const QString& text, const QFont& font)
{
    // One right-to-left letter anywhere is enough, whereas directionOf goes by the first strong
    // character: a mixed line can run left to right and still keep its shaping.
    const bool rightToLeft = std::any_of(text.begin(), text.end(), [](QChar c) {
        const QChar::Direction d = c.direction();
        return d == QChar::DirR || d == QChar::DirAL;
    });
    if (rightToLeft) return font;
    QFont plain = font;
    plain.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return plain;
}

QString OneLineText::flattened(const QString& text)
{
    QString line = text;
    // Each character is replaced one for one, so the length stays the same and a CR LF pair
    // becomes two blanks.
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
    const QString line = flattened(text);
    return QFontMetricsF(fontFor(line, font), &device).horizontalAdvance(line);
}

void OneLineText::draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                       Qt::Alignment alignment, Qt::LayoutDirection pageDirection, const QColor& color)
{
    if (rect.width() <= 0 || text.isEmpty()) return;
    const QString line = flattened(text);
    painter.save();
    // Intersecting keeps any narrower clip the caller has already set.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setLayoutDirection(directionOf(line));
    painter.setFont(fontFor(line, font));
    painter.setPen(color);
    // A line longer than rect overflows past its end edge, where the clip
    // cuts it.
    painter.drawText(rect, static_cast<int>(absolute(alignment, pageDirection)) | Qt::TextSingleLine | Qt::TextDontClip,
                     line);
    painter.restore();
}
