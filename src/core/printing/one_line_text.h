#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QPaintDevice;

// Text on a single line, for the rows of printed documents: a line break or
// another control character in it prints as a blank, and what does not fit
// its rectangle is cut off at the rectangle's edge.
namespace OneLineText {

// The direction a text is laid out in: right to left when its first strong
// character is (Arabic), left to right otherwise, so that a phone number or an
// English footer on a right-to-left page keeps its own order.
Qt::LayoutDirection directionOf(const QString& text);
// The alignment with its leading and trailing edges made absolute for a
// page of this direction, so that it holds whatever the text's own direction.
Qt::Alignment absolute(Qt::Alignment alignment, Qt::LayoutDirection pageDirection);

// The font to print the text in: for a text without right-to-left letters,
// one that forms no ligatures ("ff" and "fi" would print as glyphs that a
// PDF reader cannot turn back into letters, so "Coffee" would be found by no
// search); a right-to-left text keeps the shaping that mirrors its brackets.
QFont fontFor(const QString& text, const QFont& font);
// The text as it is printed on one line.
QString flattened(const QString& text);
double height(const QFont& font, const QPaintDevice& device);
double width(const QString& text, const QFont& font, const QPaintDevice& device);
// In the colour (black unless given), clipped to rect, in its own direction;
// leading and trailing alignment follow the page's direction.
void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, Qt::Alignment alignment,
          Qt::LayoutDirection pageDirection, const QColor& color = Qt::black);

}  // namespace OneLineText
