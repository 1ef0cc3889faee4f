/*
 * Checks that an icon name is drawn as one glyph and leaves visible ink; without the font the test
 * stops at its first assertion.
 */
#include "ui/widgets/material_icons.h"

#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

namespace {
int inkedPixels(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return inked;
}
}  // namespace

TEST(MaterialIconsTest, NamesDrawAsSingleGlyphs)
{
    ASSERT_TRUE(MaterialIcons::available()) << "the Material Icons font is not installed";
    // One glyph advances 24 at this size, whereas a name drawn letter by letter would normally be
    // wider.
    const QFontMetrics metrics(MaterialIcons::font(24));
    for (const char* name : {"shopping_cart", "logout", "account_balance", "cloud_done"})
        EXPECT_EQ(metrics.horizontalAdvance(QString::fromLatin1(name)), 24) << name;
    EXPECT_GT(inkedPixels(MaterialIcons::pixmap(QStringLiteral("settings"), 24, Qt::black)), 40);
}
