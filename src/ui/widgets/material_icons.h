#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

// Icons of the Material set by their names ("shopping_cart", "logout",
// "settings"…), drawn from the Material Icons font, whose ligatures turn a
// name into its glyph.
class MaterialIcons {
public:
    // The icon font at `pixelSize`.
    static QFont font(int pixelSize);
    // True when the font is installed (a name then draws as one glyph).
    static bool available();

    static QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString& name, int size, const QColor& color);
    // A label of `size`×`size` that shows the icon (parent may be null).
    static QLabel* label(QWidget* parent, const QString& name, int size, const QColor& color);
};
