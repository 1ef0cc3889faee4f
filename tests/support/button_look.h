#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

// Where a push button draws its icon and its words: the button's icon is
// swapped for a plain green mark, the button drawn, and the columns of the
// mark and of the words (pixels far from the fill) found on its middle rows,
// inside its edge.
struct IconAndWords {
    int iconLeft = -1, iconRight = -1, wordsLeft = -1, wordsRight = -1, width = 0;

    bool found() const { return iconLeft >= 0 && wordsLeft >= 0; }
    // The space between the icon and the words on the leading side of the
    // direction; negative when the icon is on the trailing side.
    int gap(Qt::LayoutDirection direction) const
    {
        return direction == Qt::RightToLeft ? iconLeft - wordsRight : wordsLeft - iconRight;
    }
    // How far the middle of icon and words together lies from the button's.
    int offCentre() const
    {
        return std::abs((std::min(iconLeft, wordsLeft) + std::max(iconRight, wordsRight)) / 2 - width / 2);
    }

    static IconAndWords of(QPushButton* button)
    {
        QPixmap mark(18, 18);
        mark.fill(QColor(0xFF00FF00));
        button->setIcon(QIcon(mark));
        button->setIconSize(QSize(18, 18));
        const QImage picture = button->grab().toImage().scaled(button->size());
        const auto distance = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        };
        const int row = picture.height() / 2;
        const QRgb fill = picture.pixel(6, row);
        IconAndWords at;
        at.width = picture.width();
        // The button's own edge (an outline) is neither.
        for (int x = 4; x < picture.width() - 4; ++x) {
            for (int y = std::max(row - 6, 0); y <= std::min(row + 6, picture.height() - 1); ++y) {
                const QColor c(picture.pixel(x, y));
                if (c.green() > 200 && c.red() < 60 && c.blue() < 60) {
                    if (at.iconLeft < 0) at.iconLeft = x;
                    at.iconRight = x;
                } else if (distance(c.rgb(), fill) > 120 && c != QColor(0xFF00FF00)) {
                    if (at.wordsLeft < 0) at.wordsLeft = x;
                    at.wordsRight = x;
                }
            }
        }
        return at;
    }
};
