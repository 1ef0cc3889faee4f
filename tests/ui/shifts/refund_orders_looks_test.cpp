/*
 * Draws the refund screen once for each pairing of English or Arabic with the light or dark theme,
 * and saves a picture of each. The test applies the look first, then stores two orders and builds
 * the screen on them. It chooses the order with two lines and sets a refund quantity, so the
 * picture shows a refund in progress.
 */
#include "core/checkout/refundable_orders.h"
#include "core/l10n/localizations_scope.h"
#include "core/shifts/shifts_fixture.h"
#include "core/users/signed_in_user.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/shifts/refund_orders_screen.h"

#include <QApplication>
#include <QTest>

namespace {

class RefundOrdersLooks : public ShiftsTest, public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    RefundableOrders refundable{store, orders};
    SignedInUser rights;

    void TearDown() override
    {
        // resetLook takes no argument, so it works on state outside the fixture. Without it the
        // language and theme of one case would carry over into the next.
        resetLook();
        ShiftsTest::TearDown();
    }
};

}  // namespace

TEST_P(RefundOrdersLooks, InBothDirectionsAndThemes)
{
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    const ThemeMode mode = std::get<1>(GetParam());
    const bool arabic = applyLook(scope, code, mode);
    PosOrderLine tea = line(1, "Tea", 3, 30);
    tea.discount = 10;
    const long long id = storeOrder(1, "paid", 40, {{"Cash", 40}}, {tea, line(2, "شاي بالنعناع", 1, 10)});
    storeOrder(1, "paid", 12.5, {{"Cash", 12.5}});
    RefundOrdersScreen screen(refundable, orders, rights);
    screen.resize(1100, 600);
    screen.show();
    // The order is looked up by id, since two are stored and its place in the list is not fixed
    // here.
    for (std::size_t i = 0; i < screen.shownOrders().size(); ++i) {
        if (screen.shownOrders()[i].id == id) screen.selectOrder(static_cast<int>(i));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.selectedOrder().has_value(); }, 5000));
    screen.updateRefundQuantity(0, 2);
    EXPECT_EQ(screen.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QCoreApplication::processEvents();
    saveScreenshot(screen, QStringLiteral("refund_orders") + lookSuffix(code, mode));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, RefundOrdersLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));
