#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QPaintDevice;

// Text on a single line, for the rows of printed documents: a line break or
// another control character in it prints as a blank, and what does not fit
// its rectangle is cut off at the rectangle's edge.
namespace OneLineText {

// The text as it is printed on one line.
QString flattened(const QString& text);
double height(const QFont& font, const QPaintDevice& device);
double width(const QString& text, const QFont& font, const QPaintDevice& device);
// In black, clipped to rect; alignment within rect follows the direction.
void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, Qt::Alignment alignment,
          Qt::LayoutDirection direction);

}  // namespace OneLineText
