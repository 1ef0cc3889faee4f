#pragma once

#include <QColor>
#include <QFont>

// One text style of the kit's type scale: the font (family, pixel size,
// weight, letter spacing), the colour and the line height as a factor of the
// size.
struct PosTextStyle {
    QFont font;
    QColor color;
    qreal lineHeight = 1.12;

    PosTextStyle withColor(const QColor& other) const
    {
        PosTextStyle copy = *this;
        copy.color = other;
        return copy;
    }
    // The height of one line of this style, in logical pixels.
    qreal lineBox() const { return font.pixelSize() * lineHeight; }
};
