#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// An arrow that points to the end of the line: right in left-to-right text,
// left in right-to-left text.
class PosArrow : public QWidget {
public:
    explicit PosArrow(const QColor& color, int size = 18, QWidget* parent = nullptr);

    // Draws the arrow into box (square-capped strokes 2 units wide: a shaft
    // from 8 % to 92 % of the width at half the height, two barbs from 55 %
    // of the width, 28 % of the height above and below the middle, to the
    // tip), mirrored when rightToLeft.
    static void paint(QPainter& painter, const QRectF& box, const QColor& color, bool rightToLeft);

    QColor color() const { return color_; }
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    int size_;
};
