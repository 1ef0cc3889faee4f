/*
 * Draws unwrapped single-line text for painted cards and formats their dates.
 */
#include "ui/shifts/card_text.h"

#include <QDateTime>
#include <QPainter>
#include <QTextOption>

namespace CardText {

void draw(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
          Qt::LayoutDirection textDirection)
{
    // AlignAbsolute keeps left and right as physical sides; otherwise right-to-left text would
    // swap them.
    QTextOption option(alignment | Qt::AlignAbsolute);
    option.setTextDirection(textDirection);
    option.setWrapMode(QTextOption::NoWrap);
    painter->drawText(QRectF(rect), text, option);
}

Qt::LayoutDirection directionOf(const QString& text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

QString dateTime(const QDateTime& moment) { return moment.toString(QStringLiteral("d/M/yyyy HH:mm")); }

}  // namespace CardText
