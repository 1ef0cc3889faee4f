/*
 * Checks the badge at three levels: the company line as text, the drawn mark as pixels, and the
 * whole badge laid out at a fixed width in both directions and saved as pictures. The text tests
 * call a static function and need no widget, while the others build real widgets.
 */
#include "support/screenshots.h"
#include "ui/printing/fallback_mark.h"
#include "ui/printing/zatca_integration_badge.h"
#include "ui/printing/zatca_logo.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

TEST(ZatcaBadgeTest, TheCompanyLineShowsThePartsThatArePresent)
{
    const QString vat = QStringLiteral("300000000000003");
    EXPECT_EQ(ZatcaIntegrationBadge::companyLine(QStringLiteral("Vaxel Cafe"), vat),
              QStringLiteral("Vaxel Cafe  •  VAT / الرقم الضريبي: ") + vat);
    // A name of spaces alone counts as absent, and the bullet goes with it; with neither part the
    // result is nullopt, not an empty string.
    EXPECT_EQ(ZatcaIntegrationBadge::companyLine(QStringLiteral("  "), vat),
              QStringLiteral("VAT / الرقم الضريبي: ") + vat);
    EXPECT_EQ(ZatcaIntegrationBadge::companyLine(std::nullopt, vat), QStringLiteral("VAT / الرقم الضريبي: ") + vat);
    EXPECT_EQ(ZatcaIntegrationBadge::companyLine(QStringLiteral("Shop"), " "), QStringLiteral("Shop"));
    EXPECT_EQ(ZatcaIntegrationBadge::companyLine(QString(), QString()), std::nullopt);

    ZatcaIntegrationBadge none{QString(), QString()};
    EXPECT_EQ(none.companyLabel(), nullptr);
    // Markup in a company name has to appear as typed, so the label must not interpret it.
    ZatcaIntegrationBadge named(QStringLiteral("<b>Shop</b>"), vat);
    ASSERT_NE(named.companyLabel(), nullptr);
    EXPECT_EQ(named.companyLabel()->textFormat(), Qt::PlainText);
}

// Without the logo picture the drawn mark stands in: a green square with
// rounded corners.
TEST(ZatcaBadgeTest, WithoutTheLogoPictureTheMarkIsDrawn)
{
    ZatcaLogo logo;
    EXPECT_EQ(logo.size(), QSize(52, 52));
    EXPECT_FALSE(logo.showsPicture());
    ASSERT_NE(logo.findChild<FallbackMark*>(), nullptr);

    FallbackMark mark(52);
    const QImage image = mark.grab().toImage();
    EXPECT_EQ(image.pixelColor(26, 2), QColor(0x00, 0x55, 0x3E));  // the top edge, away from the corners
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 128);                // a rounded corner
    EXPECT_NEAR(52 * FallbackMark::kCornerRadius, 11.44, 1e-9);
    EXPECT_NEAR(52 * FallbackMark::kIconSize, 19.76, 1e-9);
    EXPECT_NEAR(52 * FallbackMark::kTextSize, 9.88, 1e-9);
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The comparison adds 1 for each light pixel. The green background has a grey value of
        // about 52, far below 200, so it is not counted.
        for (int x = 0; x < image.width(); ++x) white += qGray(image.pixel(x, y)) > 200;
    }
    EXPECT_GT(white, 40);  // the seal and the word
}

TEST(ZatcaBadgeLooksTest, InBothDirections)
{
    for (const bool arabic : {false, true}) {
        QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        ZatcaIntegrationBadge badge(QStringLiteral("Vaxel Cafe"), QStringLiteral("300000000000003"));
        const int height = badge.heightForWidth(520);
        // heightForWidth gives -1 when a widget's height does not depend on its width; the size
        // hint is used then.
        badge.resize(520, height > 0 ? height : badge.sizeHint().height());
        EXPECT_GT(badge.height(), 52 + 32);
        saveScreenshot(badge, arabic ? QStringLiteral("zatca_badge_ar") : QStringLiteral("zatca_badge_en"));
    }
    // The direction belongs to the whole application and would carry over into later tests.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}
