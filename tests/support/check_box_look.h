/*
 * Grabs the window once as a picture and compares each candidate's indicator square with one pixel
 * just outside it, listing the boxes whose square hardly differs from its surroundings.
 */
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

// The shown, unchecked check boxes of the window that draw no box: nothing
// of the indicator's square stands apart from what is just outside it.
inline QStringList boxlessCheckBoxes(QWidget* window)
{
    QStringList boxless;
    const QImage picture = window->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    // Widget positions are logical while the grabbed picture is in device pixels, so at a ratio of
    // 2 the point (10, 5) is read at (20, 10).
    const auto pixel = [&](int x, int y) {
        return QColor(picture.pixel(QPoint(qRound(x * ratio), qRound(y * ratio))));
    };
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
        if (!box->isVisible() || box->isChecked()) continue;
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QRect at(box->mapTo(window, indicator.topLeft()), indicator.size());
        const QColor around = pixel(std::max(at.left() - 2, 0), std::max(at.top() - 2, 0));
        int standing = 0;
        for (int y = at.top(); y <= at.bottom(); ++y) {
            for (int x = at.left(); x <= at.right(); ++x) {
                const QColor c = pixel(x, y);
                // The three channel differences are summed: 15 on each makes 45 and does not
                // count, 16 on each makes 48 and does.
                if (std::abs(c.red() - around.red()) + std::abs(c.green() - around.green()) +
                        std::abs(c.blue() - around.blue()) >
                    45)
                    ++standing;
            }
        }
        // A square 16 wide needs at least 16 differing pixels, about one side of an outline.
        if (standing < at.width())
            boxless << QStringLiteral("QCheckBox \"%1\" (%2)").arg(box->objectName(), box->text());
    }
    return boxless;
}
