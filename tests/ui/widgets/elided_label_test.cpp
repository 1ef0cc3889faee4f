/*
 * Renders a two-line label offscreen and checks which half of it holds the ink, so that its text
 * follows the label's own layout direction even where the application's differs.
 */
#include "ui/widgets/elided_label.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The leftmost and rightmost columns that hold ink.
std::pair<int, int> inkedColumns(const QImage& image)
{
    // With no ink these starting values survive as (width, -1), which is what makes the caller's
    // `first < last` assertion fail on a blank rendering.
    int first = image.width();
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

}  // namespace

TEST(ElidedLabel, LinesStartOnTheSideOfTheLabelsDirection)
{
    struct Case {
        Qt::LayoutDirection application;
        Qt::LayoutDirection label;
        bool onTheRight;
    };
    const Case cases[] = {
        {Qt::LeftToRight, Qt::LeftToRight, false},
        {Qt::LeftToRight, Qt::RightToLeft, true},
        {Qt::RightToLeft, Qt::RightToLeft, true},
    };
    for (const Case& c : cases) {
        QApplication::setLayoutDirection(c.application);
        ElidedLabel label(QStringLiteral("Full system access"), 2);
        label.setLayoutDirection(c.label);
        QPalette palette = label.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        label.setPalette(palette);
        label.setAutoFillBackground(true);
        // At 400 pixels wide the middle is column 200, the bound that both expectations below
        // compare with.
        label.resize(400, 40);
        const auto [first, last] = inkedColumns(label.grab().toImage());
        ASSERT_LT(first, last);
        if (c.onTheRight)
            EXPECT_GT(first, 200) << c.application << c.label;
        else
            EXPECT_LT(last, 200) << c.application << c.label;
    }
    // The direction belongs to the whole application, so it is set back for tests that run later.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}
