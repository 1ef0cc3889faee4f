/*
 * Stores one shop's moves, lots, products, orders and bills, opens each of the three report
 * screens on them inside the app's frame and saves what the window shows. The set-up runs anew for
 * each look and test and settles the language before it writes the rows, since their texts depend
 * on it. Each test waits until its screen has finished loading before it saves, so a picture holds
 * data and not a loading state.
 */
#include "inventory_reports_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"

#include <QTabBar>

// Renders the move history, the expiry report and the inventory dashboard
// with data, in English and Arabic, light and dark (written when
// VAXEL_SCREENSHOTS names a folder).
namespace {

class InventoryReportLooks : public LooksOf<InventoryReportsFixture> {
protected:
    // The base set-up comes first, as the later lines use the graph and store. The arabic flag has
    // to be set before putData(), whose texts go through pick(), and the clock before a screen is
    // opened; the fixture's TearDown() resets the clock.
    void SetUp() override
    {
        LooksOf::SetUp();
        arabic = GetParam().language == std::string("ar");
        graph.settings.setCountry(*CountriesData::findByCountryCode(QStringLiteral("SA")));
        Clock::setFixed(kLooksNow);
        putData();
    }

    // The choice is made when the rows are written, so the stored names themselves are in one
    // language. Called before SetUp() sets the flag, it would give English.
    const char* pick(const char* english, const char* arabicText) const { return arabic ? arabicText : english; }

    void putData()
    {
        // The id doubles as the product id. The day counts back from kLooksNow: 5 gives 5 March
        // 2026 at 12:00. A null reference, note or variant is stored as null, its key stays in the
        // row.
        const auto move = [&](long long id, const char* type, const char* product, double qty, int day, Json reference,
                              Json notes, Json variant) {
            return Json{{"id", id},
                        {"product_id", id},
                        {"product_name", product},
                        {"variant_name", variant},
                        {"quantity", qty},
                        {"move_type", type},
                        {"reference_name", reference},
                        {"notes", notes},
                        {"move_date", Time::toLocalIso(kLooksNow.addDays(-day))}};
        };
        store.writeTable(
            ProductMoveService::kTable,
            {move(1, "purchase", pick("Green Tea", "شاي أخضر"), 24, 5, "BILL/001", nullptr, nullptr),
             move(2, "sale", pick("Green Tea", "شاي أخضر"), -2, 4, "Order 00012", nullptr, pick("Large", "كبير")),
             move(3, "adjustment", pick("Coffee Beans", "بن محمص"), -1.5, 3, "ADJ/00001",
                  pick("Counted in the back room", "عُدّ في المخزن الخلفي"), nullptr),
             move(4, "out", pick("Sugar", "سكر"), -3, 2, "RET/0004", nullptr, nullptr),
             move(5, "sale", pick("Croissant", "كرواسون"), 0, 1, "Order 00013", nullptr, nullptr)});

        // The hours may be negative for a lot past its date: -48 gives 8 March 2026, while 23
        // gives 11 March at 11:00, less than one whole day ahead.
        const auto lot = [&](long long id, const char* product, const char* number, qint64 hours, double qty) {
            return Json{{"id", id},
                        {"product_id", id},
                        {"product_name", product},
                        {"lot_number", number},
                        {"quantity", qty},
                        {"expiration_date", Time::toLocalIso(kLooksNow.addSecs(hours * 3600))}};
        };
        // The lots lie at different distances: under a day, 10 days, 25 days, and one already past
        // its date, which fills the second tab.
        store.writeTable(StockLotService::kTable, {lot(1, pick("Fresh Milk", "حليب طازج"), "LOT-2026-031", 23, 12),
                                                   lot(2, pick("Yoghurt", "زبادي"), "LOT-2026-044", 10 * 24 + 3, 30),
                                                   lot(3, pick("Cheese", "جبنة"), "LOT-2026-102", 25 * 24, 4.5),
                                                   lot(4, pick("Cream", "قشطة"), "LOT-2026-007", -48, 2)});

        // By the rules the state test checks, this gives three items, one low (the ink, 3 against
        // 5) and one out (Shirt L at -2), and a stock value of 3 × 12.5 + 40 × 2 - 2 × 9 = 99.5.
        // The Shirt template drops out because it has a variant, and the notebook raises no alert
        // without a minimum.
        store.writeTable("products", {Json{{"id", 1}, {"name", pick("Shirt", "قميص")}, {"type", "product"}},
                                      Json{{"id", 2},
                                           {"name", pick("Printer Ink Cartridge Black XL", "حبر طابعة أسود كبير")},
                                           {"default_code", "INK-XL"},
                                           {"type", "product"},
                                           {"qty_available", 3},
                                           {"min_qty", 5},
                                           {"max_qty", 10},
                                           {"standard_price", 12.5}},
                                      Json{{"id", 3},
                                           {"name", pick("Notebook", "دفتر")},
                                           {"default_code", "NB-01"},
                                           {"type", "product"},
                                           {"qty_available", 40},
                                           {"standard_price", 2}}});
        store.writeTable("product_variants", {Json{{"id", 10},
                                                   {"product_tmpl_id", 1},
                                                   {"name", pick("Shirt L", "قميص كبير")},
                                                   {"default_code", "SH-L"},
                                                   {"qty_available", -2},
                                                   {"min_qty", 5},
                                                   {"max_qty", 8},
                                                   {"standard_price", 9}}});
        const auto orderLine = [](const char* name, double qty, double price) {
            return Json{{"product_name", name}, {"qty", qty}, {"price_unit", price}};
        };
        store.writeTable("pos_orders",
                         {Json{{"id", 1},
                               {"state", "paid"},
                               {"lines", Json::array({orderLine(pick("Notebook", "دفتر"), 14, 3.5),
                                                      orderLine(pick("Shirt L", "قميص كبير"), 3, 45)})}}});
        store.writeTable(
            "purchase_orders",
            {Json{{"id", 1},
                  {"state", "received"},
                  {"lines", Json::array({Json{
                                {"product_name", pick("Notebook", "دفتر")}, {"quantity", 60}, {"price_unit", 2}}})}}});
        // The dashboard offers its Create PO buttons when a bill form is registered, so this has
        // to happen before the screen is built.
        registerBillForm();
    }

    // Wraps the screen in the scaffold, unlike show(), so the picture includes the app's frame. A
    // failed ASSERT_TRUE leaves this helper alone; the calling test carries on.
    void framed(QWidget* screen, const QString& title)
    {
        navigator.push(new OdooScaffold([title](const QObject*) { return title; }, QStringLiteral("inventory_app"),
                                        screen, frameServices()));
        navigator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    }

    // Shared by the clock, the move dates and the lots' dates, which keeps the days left the same
    // on whatever day the pictures are made.
    static inline const QDateTime kLooksNow{QDate(2026, 3, 10), QTime(12, 0)};
    bool arabic = false;
};

TEST_P(InventoryReportLooks, MoveHistory)
{
    auto* screen = new ProductMoveHistoryScreen(graph.productMoves);
    framed(screen, QStringLiteral("Inventory Move History"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading() && !screen->statisticsLoading(); }, 10000));
    // Runs the event loop a little longer, so layout and painting that follow the load can reach
    // the picture.
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("move_history") + suffix);
    // None of the stored moves is a manufacturing one, so this selection brings up the empty
    // state.
    screen->selectType(QStringLiteral("manufacturing"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading(); }, 10000));
    saveScreenshot(navigator, QStringLiteral("move_history_empty") + suffix);
}

TEST_P(InventoryReportLooks, ExpiryReport)
{
    auto* screen = new ExpirationReportScreen(graph.stockLots);
    framed(screen, QStringLiteral("Expiration Report"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading(); }, 10000));
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("expiry_report") + suffix);
    // Index 1 is the tab of expired lots, here the cream dated 48 hours ago.
    screen->tabs()->setCurrentIndex(1);
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("expiry_report_expired") + suffix);
}

TEST_P(InventoryReportLooks, Dashboard)
{
    auto* screen = new InventoryDashboardScreen({dashboard, graph.currencyFormat, frameServices()});
    framed(screen, QStringLiteral("Dashboard"));
    ASSERT_TRUE(waitForDashboard(screen));
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("inventory_dashboard") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, InventoryReportLooks, everyLook(), lookName);

}  // namespace
