#pragma once

#include <QDateTime>
#include <QRect>
#include <QString>
#include <Qt>

class QPainter;

// Text on the cards the list delegates paint.
namespace CardText {

// Draws a text in its own direction (a name, a date, an amount), so that its
// digits and Latin words keep their order on a right-to-left card; the
// alignment stays the card's.
void draw(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
          Qt::LayoutDirection textDirection);
// Right to left for a text that reads so (Arabic), else left to right.
Qt::LayoutDirection directionOf(const QString& text);
// A moment as the shift and order screens write it: 5/3/2025 09:07.
QString dateTime(const QDateTime& moment);

}  // namespace CardText
