#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRectF>

// The few outlined icons the screens draw themselves, so that they look the
// same on every platform and icon theme.
class LineIcons {
public:
    enum class Kind {
        bell,
        notificationsOff,
        deleteBin,
        deleteForever,
        clock,
        doubleTick,
        more,
        systemUpdate,
        download,
        info,
    };

    LineIcons() = delete;

    // Draws the icon into the square rect with the given colour.
    static void paint(QPainter& painter, Kind kind, const QRectF& rect, const QColor& color);
    static QPixmap pixmap(Kind kind, int size, const QColor& color, qreal devicePixelRatio = 1.0);
    static QIcon icon(Kind kind, int size, const QColor& color);
};
