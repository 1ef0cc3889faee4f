/*
 * Takes screenshots of the home dashboard in each look, once with a busy shop and once with an
 * empty till. The stored data mixes Arabic and Latin texts, so both scripts appear within one
 * page. openLoaded() holds the pictures back until the cards, the charts and both lists have
 * finished loading. The filled page is taken wide, then at 800 by 600, then scrolled down to the
 * company panel.
 */
#include "home_dashboard_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/catalog/product_screens.h"
#include "ui/dashboard/bottom_section.h"
#include "ui/dashboard/charts_section.h"
#include "ui/dashboard/company_info_panel.h"
#include "ui/dashboard/kpi_cards_row.h"
#include "ui/dashboard/pos_dashboard_screen.h"
#include "ui/dashboard/stock_alert_panel.h"
#include "ui/dashboard/top_selling_products_panel.h"

#include <QScrollArea>

namespace {

class HomeDashboardLooks : public LooksOf<HomeDashboardTest> {
protected:
    void storeShop()
    {
        graph.settings.setBusinessName(QStringLiteral("مطعم النيل — Nile Kitchen"));
        graph.settings.setBusinessAddress(QStringLiteral("12 شارع النيل، القاهرة"));
        store.appendRecords("payment_methods", {Json{{"id", 1}, {"name", "Cash"}}});
        partner(5, {{"is_customer", 1}});
        partner(9, {{"is_customer", 0}, {"is_supplier", 1}});
        const QDateTime today = kNow.addSecs(-kHour);
        // Customer 5 buys for 12500 and pays 4250.5 of it, which leaves 8249.5 owing. The third
        // entry, four days earlier, puts 3300 to the credit of supplier 9 and does not touch
        // today's revenue.
        post(today, {{"1100", 12500, 0, 5}, {"4000", 0, 12500, {}}});
        post(today, {{"1000", 4250.5, 0, {}}, {"1100", 0, 4250.5, 5}});
        post(today.addDays(-4), {{"1500", 3300, 0, {}}, {"2000", 0, 3300, 9}});
        // One product is below its minimum, 4 against 10, and one is exactly at it, 3 against 3,
        // so that both kinds of stock alert are in the picture.
        store.appendRecords("products", {Json{{"id", 1},
                                              {"name", "شاي أخضر"},
                                              {"type", "product"},
                                              {"min_qty", 10},
                                              {"qty_available", 4},
                                              {"standard_price", 2.5}},
                                         Json{{"id", 2},
                                              {"name", "Sugar 1 kg bag"},
                                              {"type", "product"},
                                              {"min_qty", 3},
                                              {"qty_available", 3},
                                              {"max_qty", 12}}});
        // Four orders, 26, 52, 78 and 104 hours before the clock, with quantities 9, 8, 7 and 6.
        // Each has a product id of its own, so the two names repeat without being the same
        // product.
        for (int i = 1; i <= 4; ++i) {
            store.appendRecords("pos_orders",
                                {Json{{"id", i},
                                      {"name", "Order " + std::to_string(i)},
                                      {"session_id", 1},
                                      {"date_order", Time::toLocalIso(kNow.addSecs(-i * 26 * kHour)).toStdString()},
                                      {"state", "paid"},
                                      {"amount_total", 40.0 * i},
                                      {"lines", Json::array({{{"product_id", i},
                                                              {"product_name", i % 2 ? "قهوة تركية" : "Croissant"},
                                                              {"qty", 10 - i},
                                                              {"price_subtotal_incl", 40.0 * i}}})}}});
        }
        // The stock alerts offer their create button only while this form is registered. The
        // pictures do not open it, so an empty label will do.
        ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kVendorBill),
                                       [](const ProductScreens::Request&) { return new QLabel; });
    }
    void TearDown() override
    {
        ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kVendorBill), {});
        // The base teardown has to be called by hand, since this override hides it; without it the
        // clock would stay fixed.
        LooksOf<HomeDashboardTest>::TearDown();
    }
    PosDashboardScreen* openLoaded()
    {
        auto* screen = show(new PosDashboardScreen(services()));
        BottomSection* bottom = screen->bottom();
        // The parts load separately, so one of them being ready says nothing about the others. A
        // picture taken earlier could show a half-filled page.
        EXPECT_TRUE(QTest::qWaitFor(
            [screen, bottom] {
                return !screen->kpiRow()->isLoading() && !bottom->stockAlerts()->isLoading() &&
                       !bottom->topSellers()->isLoading() && !screen->charts()->isLoading();
            },
            10000));
        QTest::qWait(50);  // the company panel's read
        return screen;
    }
};

TEST_P(HomeDashboardLooks, Dashboard)
{
    storeShop();
    PosDashboardScreen* screen = openLoaded();
    saveScreenshot(window, QStringLiteral("home_dashboard") + suffix);
    window.resize(800, 600);
    QTest::qWait(50);  // the layouts of the narrow page
    saveScreenshot(window, QStringLiteral("home_dashboard_800") + suffix);
    // The lower part of the narrow page.
    screen->scrollArea()->ensureWidgetVisible(screen->bottom()->company());
    // Lets the scrolled page settle before it is saved.
    QCoreApplication::processEvents();
    saveScreenshot(window, QStringLiteral("home_dashboard_800_lower") + suffix);
}

TEST_P(HomeDashboardLooks, NewTill)
{
    // Without storeShop() there are no payment methods, partners or sales, so the set-up cards and
    // the empty lists are shown.
    openLoaded();
    saveScreenshot(window, QStringLiteral("home_dashboard_new_till") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, HomeDashboardLooks, everyLook(), lookName);

}  // namespace
