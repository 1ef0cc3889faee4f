#include "core/checkout/refundable_orders.h"
#include "core/l10n/localizations_scope.h"
#include "core/shifts/shifts_fixture.h"
#include "core/users/signed_in_user.h"
#include "support/screenshots.h"
#include "ui/shifts/refund_orders_screen.h"

#include <QApplication>
#include <QTest>

namespace {

class RefundOrdersLooks : public ShiftsTest, public ::testing::WithParamInterface<const char*> {
protected:
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    RefundableOrders refundable{store, orders};
    SignedInUser rights;

    void TearDown() override
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        ShiftsTest::TearDown();
    }
};

}  // namespace

TEST_P(RefundOrdersLooks, InBothDirections)
{
    const QString code = QString::fromLatin1(GetParam());
    const bool arabic = code == QLatin1String("ar");
    scope.setLocale(QLocale(code));
    QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    PosOrderLine tea = line(1, "Tea", 3, 30);
    tea.discount = 10;
    const long long id = storeOrder(1, "paid", 40, {{"Cash", 40}}, {tea, line(2, "شاي بالنعناع", 1, 10)});
    storeOrder(1, "paid", 12.5, {{"Cash", 12.5}});
    RefundOrdersScreen screen(refundable, orders, rights, graph.currencyFormat);
    screen.resize(1100, 600);
    screen.show();
    for (std::size_t i = 0; i < screen.shownOrders().size(); ++i) {
        if (screen.shownOrders()[i].id == id) screen.selectOrder(static_cast<int>(i));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.selectedOrder().has_value(); }, 5000));
    screen.updateRefundQuantity(0, 2);
    EXPECT_EQ(screen.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QCoreApplication::processEvents();
    saveScreenshot(screen, QStringLiteral("refund_orders_") + code);
}

INSTANTIATE_TEST_SUITE_P(Languages, RefundOrdersLooks, ::testing::Values("en", "ar"),
                         [](const auto& param) { return std::string(param.param); });
