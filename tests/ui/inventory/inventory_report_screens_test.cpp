/*
 * Opens each report screen over a handful of stored rows, clicks and types in it, and compares
 * labels, rows and the pages it leads to with values worked out by hand. A load may finish later
 * than the click that starts it, so such a click is followed by a wait on the screen's loading
 * flag before the results are read. Later steps in a test build on the chip, search, window or
 * rows left by earlier ones, so their order matters. The expected texts are English, which the
 * fixture's localizations scope sets.
 */
#include "inventory_reports_fixture.h"
#include "ui/inventory/inventory_report_look.h"
#include "ui/inventory/move_card_delegate.h"
#include "ui/inventory/move_history_model.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

// The three inventory report screens driven as a user drives them.
namespace {

class ReportScreens : public InventoryReportsFixture {
protected:
    // Dates rise with the ids, so newest first means 4, 3, 2, 1. In sums to 10, out to 2 + 1 = 3
    // and net to 7; Sugar's move of 0 changes no total.
    void putMoves()
    {
        const auto move = [](long long id, const char* type, const char* product, double qty, const char* date,
                             Json reference = nullptr) {
            return Json{{"id", id},          {"product_id", id},  {"product_name", product},
                        {"quantity", qty},   {"move_type", type}, {"reference_name", reference},
                        {"move_date", date}, {"notes", nullptr},  {"variant_name", nullptr}};
        };
        store.writeTable(ProductMoveService::kTable,
                         {move(1, "purchase", "Green Tea", 10, "2025-02-01T09:00:00", "BILL/001"),
                          move(2, "sale", "Green Tea", -2, "2025-02-03T09:00:00", "Order 1"),
                          move(3, "sale", "Coffee", -1, "2025-02-04T09:00:00", "Order 2"),
                          move(4, "out", "Sugar", 0, "2025-02-05T09:00:00")});
    }
    static std::vector<QString> shownNames(ProductMoveHistoryScreen* screen)
    {
        std::vector<QString> names;
        for (const ProductMove& m : screen->model()->moves()) names.push_back(m.productName);
        return names;
    }
    // Watches the list alone; the statistics have a flag of their own, which a test has to wait
    // for as well when it reads new totals.
    static bool waitForMoves(ProductMoveHistoryScreen* screen)
    {
        return QTest::qWaitFor([screen] { return !screen->isLoading(); }, 10000);
    }
};

TEST_F(ReportScreens, MoveHistoryChipsAndSearchNarrowTheListNotTheStatistics)
{
    putMoves();
    ProductMoveHistoryScreen* screen = openHistory();
    EXPECT_EQ(shownNames(screen), (std::vector<QString>{"Sugar", "Coffee", "Green Tea", "Green Tea"}));
    ASSERT_TRUE(screen->statisticsCard()->isVisible());
    EXPECT_EQ(BidiText::withoutMarks(screen->figureLabel("totalIn")->text()), "10.00");
    EXPECT_EQ(BidiText::withoutMarks(screen->figureLabel("totalOut")->text()), "3.00");
    EXPECT_EQ(BidiText::withoutMarks(screen->figureLabel("netChange")->text()), "7.00");

    QTest::mouseClick(screen->chip("sale"), Qt::LeftButton);
    ASSERT_TRUE(waitForMoves(screen));
    EXPECT_TRUE(screen->chip("sale")->isChecked());
    EXPECT_FALSE(screen->chip("all")->isChecked());
    EXPECT_EQ(shownNames(screen), (std::vector<QString>{"Coffee", "Green Tea"}));

    // TEA finds Green Tea, so the search ignores case, and it works within the chosen chip: the
    // purchase of Green Tea stays out.
    QTest::keyClicks(screen->searchField(), "TEA");
    screen->applySearch();  // the pause after the last keystroke
    ASSERT_TRUE(waitForMoves(screen));
    EXPECT_EQ(shownNames(screen), (std::vector<QString>{"Green Tea"}));
    EXPECT_EQ(BidiText::withoutMarks(screen->figureLabel("totalIn")->text()), "10.00") << "every move's figures";

    // Refresh keeps the chip and the search over what was stored meanwhile.
    ProductMoveService::MoveOptions options;
    options.referenceName = QStringLiteral("Order 3");
    // Written through the service while the screen still shows its old rows. The new move is a
    // sale with Tea in its name, so it passes both filters, and its 4 pieces raise the total out
    // from 3 to 7.
    graph.productMoves.createMove(QStringLiteral("sale"), std::nullopt, 9, QStringLiteral("Iced Tea"), -4, options);
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading() && !screen->statisticsLoading(); }, 10000));
    EXPECT_EQ(shownNames(screen), (std::vector<QString>{"Iced Tea", "Green Tea"}));
    EXPECT_EQ(BidiText::withoutMarks(screen->figureLabel("totalOut")->text()), "7.00");

    // The search still holds TEA here; with no manufacturing move stored, nothing is left to list.
    QTest::mouseClick(screen->chip("manufacturing"), Qt::LeftButton);
    ASSERT_TRUE(waitForMoves(screen));
    EXPECT_TRUE(screen->showsEmptyState());

    // The clear button empties the search at once.
    screen->searchField()->clear();
    QTest::mouseClick(screen->chip("all"), Qt::LeftButton);
    ASSERT_TRUE(waitForMoves(screen));
    // The four moves of putMoves() and the one created above, with neither filter left.
    EXPECT_EQ(screen->model()->rowCount(), 5);
}

// Needs no screen: the texts come from the delegate's own functions. A positive quantity gets a
// plus and 0 gets no sign; a reference is joined on with a dash and left out when unset; the type
// out has no label of its own and shows its raw name. The badge puts the type in capitals.
TEST_F(ReportScreens, MoveCardsShowTheSignTheTypeAndTheBadge)
{
    struct Case {
        const char* type;
        double qty;
        const char* reference;
        const char* quantity;
        const char* line;
        const char* badge;
    };
    const std::vector<Case> cases{
        {"purchase", 5, "BILL/002", "+5.00", "Vendor Bill - BILL/002", "PURCHASE"},
        {"sale", -2, nullptr, "-2.00", "POS Sale", "SALE"},
        {"adjustment", 1.5, "ADJ/00001", "+1.50", "Inventory Adjustment - ADJ/00001", "ADJUSTMENT"},
        {"out", 0, nullptr, "0.00", "out", "OUT"},
    };
    MoveCardDelegate delegate;
    for (const Case& c : cases) {
        ProductMove move;
        move.moveType = QString::fromLatin1(c.type);
        move.quantity = c.qty;
        if (c.reference) move.referenceName = QString::fromLatin1(c.reference);
        EXPECT_EQ(MoveCardDelegate::quantityText(move.quantity), c.quantity) << c.type;
        EXPECT_EQ(MoveCardDelegate::typeLine(move), c.line) << c.type;
        EXPECT_EQ(delegate.badgeText(move.moveType), c.badge) << c.type;
    }
}

TEST_F(ReportScreens, MoveHistoryReadsTheNextPageAtTheEndOfTheList)
{
    // Minute i after midnight belongs to Tea i, so Tea 120 at 02:00 is the newest and comes first.
    // The rows have to outnumber one page, or the loop below has nothing more to read.
    std::vector<Json> rows;
    for (int i = 1; i <= 120; ++i) {
        rows.push_back(
            Json{{"id", i},
                 {"product_id", 1},
                 {"product_name", "Tea " + std::to_string(i)},
                 {"quantity", 1},
                 {"move_type", "purchase"},
                 {"move_date", Time::toLocalIso(QDateTime(QDate(2025, 1, 1), QTime(0, 0)).addSecs(i * 60))}});
    }
    store.writeTable(ProductMoveService::kTable, rows);
    ProductMoveHistoryScreen* screen = openHistory();
    EXPECT_EQ(screen->model()->rowCount(), static_cast<int>(ProductMoveService::kHistoryPageSize));
    EXPECT_EQ(screen->model()->move(0).productName, "Tea 120");
    // Each pass scrolls to the end to ask for a page, gives the loading 20 ms to begin, then waits
    // for it to finish; without the pause the wait could end before the read has started. The
    // guard ends the loop after 20 passes, so a list that keeps reporting more pages cannot hang
    // the test.
    for (int guard = 0; guard < 20 && screen->model()->morePages(); ++guard) {
        screen->list()->scrollToBottom();
        QTest::qWait(20);
        ASSERT_TRUE(waitForMoves(screen));
    }
    EXPECT_EQ(screen->model()->rowCount(), 120);
    EXPECT_EQ(screen->model()->move(119).productName, "Tea 1");
}

TEST_F(ReportScreens, ExpiryReportStatusesWindowsAndSearch)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    // Set before the screen opens, so that the screen and the lots below share one present moment.
    Clock::setFixed(now);
    ExpirationReportScreen* screen = openExpiry();
    EXPECT_EQ(screen->expiredCount()->text(), "0");
    EXPECT_EQ(screen->expiringCount()->text(), "0");
    EXPECT_EQ(screen->tabs()->tabText(0), "Expiring Soon (0)");
    EXPECT_EQ(screen->tabs()->tabText(1), "Expired (0)");
    EXPECT_EQ(screen->emptyText()->text(), "No products expiring soon");
    screen->tabs()->setCurrentIndex(1);
    EXPECT_EQ(screen->emptyText()->text(), "No expired products");
    // Back to the first tab, since the cards are later compared with the expiring lots.
    screen->tabs()->setCurrentIndex(0);

    // Days left count whole 24-hour spans: 23 hours is 0 days and reads Expires Today although the
    // date is 11 March, 36 hours is 1 day and reads Expires Tomorrow, and 10 × 24 + 3 = 243 hours
    // is 10 days. Negative hours give a lot already past its date.
    const auto lot = [&](long long id, const char* number, qint64 hours) {
        return Json{{"id", id},
                    {"product_id", 1},
                    {"product_name", "Milk"},
                    {"lot_number", number},
                    {"quantity", 2},
                    {"expiration_date", Time::toLocalIso(now.addSecs(hours * 3600))}};
    };
    store.writeTable(StockLotService::kTable,
                     {lot(1, "LOT-A23", 23), lot(2, "LOT-B36", 36), lot(3, "lot-c5d", 5 * 24),
                      lot(4, "LOT-D10", 10 * 24 + 3), lot(5, "LOT-E40", 40 * 24 + 3), lot(6, "LOT-OLD", -30)});
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading(); }, 10000));

    struct Case {
        const char* number;
        const char* status;
        QColor color;
    };
    const std::vector<Case> cases{
        {"LOT-A23", "Expires Today", InventoryReportLook::kOrange},
        {"LOT-B36", "Expires Tomorrow", InventoryReportLook::kOrange},
        {"lot-c5d", "5 days left", InventoryReportLook::kOrange},
        {"LOT-D10", "10 days left", InventoryReportLook::kAmber},
        {"LOT-E40", "40 days left", InventoryReportLook::kGreen},
        {"LOT-OLD", "EXPIRED", InventoryReportLook::kRed},
    };
    // Read from the service, not from the screen, because LOT-E40 lies outside the 30-day window
    // the screen starts with.
    std::vector<StockLot> all = graph.stockLots.getAllLots();
    for (const Case& c : cases) {
        const auto it =
            std::find_if(all.begin(), all.end(), [&](const StockLot& l) { return l.lotNumber == c.number; });
        ASSERT_NE(it, all.end());
        EXPECT_EQ(screen->statusText(*it, now), c.status) << c.number;
        EXPECT_EQ(ExpirationReportScreen::statusColor(*it, now), c.color) << c.number;
    }

    // LOT-E40 is 40 days off and LOT-OLD belongs to the expired list, which leaves four of the
    // six.
    EXPECT_EQ(screen->expiringLots().size(), 4u) << "30 days";
    EXPECT_EQ(screen->cards().size(), 4);
    screen->windowBox()->setCurrentIndex(static_cast<int>(ExpirationReportScreen::dayWindows().indexOf(60)));
    // QComboBox sends activated for a user's choice and not for setCurrentIndex(), so the signal
    // is sent by hand to stand for that choice.
    Q_EMIT screen->windowBox()->activated(screen->windowBox()->currentIndex());
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isLoading(); }, 10000));
    EXPECT_EQ(screen->expiringLots().size(), 5u);
    EXPECT_EQ(screen->expiredLots().size(), 1u) << "the same for every window";

    // The lot stored as lot-c5d matches, so case is ignored. The tabs' numbers follow the search
    // at once, with no load to wait for, while the summary does not.
    QTest::keyClicks(screen->searchField(), "LOT-C");
    EXPECT_EQ(screen->tabs()->tabText(0), "Expiring Soon (1)");
    EXPECT_EQ(screen->tabs()->tabText(1), "Expired (0)");
    EXPECT_EQ(screen->expiringCount()->text(), "5") << "the summary counts the whole lists";
    EXPECT_EQ(screen->cards().size(), 1);
}

// Alerts come lowest first: Shirt L at -2, Pen at 1, Ink at 3. The quantity to order is the
// maximum less the stock: 8 - (-2) = 10 for Shirt L, at 2.5 each a total of 25, and 10 - 3 = 7 for
// Ink; Pen has no maximum. The vendor row belongs to template 1, so its variant Shirt L gets a
// whole draft bill, Ink a single line.
TEST_F(ReportScreens, CreatePoOpensTheBillFormWithTheDraftOrTheLineAlone)
{
    store.writeTable(
        "products",
        {Json{{"id", 1}, {"name", "Shirt"}, {"type", "product"}},
         Json{{"id", 2}, {"name", "Ink"}, {"type", "product"}, {"qty_available", 3}, {"min_qty", 5}, {"max_qty", 10}},
         Json{{"id", 3}, {"name", "Pen"}, {"type", "product"}, {"qty_available", 1}, {"min_qty", 5}}});
    store.writeTable("product_variants", {Json{{"id", 10},
                                               {"product_tmpl_id", 1},
                                               {"name", "Shirt L"},
                                               {"qty_available", -2},
                                               {"min_qty", 5},
                                               {"max_qty", 8}}});
    store.writeTable("partners", {Json{{"id", 7}, {"name", "Nile Traders"}, {"is_supplier", 1}}});
    store.writeTable("purchase_orders", {Json{{"id", 4}, {"name", "BILL/004"}, {"state", "received"}}});
    graph.legacyDatabase.saveProductSupplierInfo(
        Json{{"product_tmpl_id", 1}, {"partner_id", 7}, {"partner_name", "Old name"}, {"price", 2.5}});

    // Has to be opened before registerBillForm(), or its rows would have the button.
    InventoryDashboardScreen* hidden = openDashboard();
    ASSERT_EQ(hidden->alerts().size(), 3u);
    EXPECT_EQ(hidden->createButton(0), nullptr) << "no bill form registered: no Create PO";
    navigator.pop();

    registerBillForm();
    InventoryDashboardScreen* screen = openDashboard();
    ASSERT_EQ(screen->alertsTable()->rowCount(), 3);
    EXPECT_EQ(screen->alertsTable()->item(0, 0)->text(), "Shirt L");

    // A variant with a vendor row of its template: the draft bill.
    ASSERT_NE(screen->createButton(0), nullptr);
    QTest::mouseClick(screen->createButton(0), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return billRequest.has_value(); }, 10000));
    ASSERT_TRUE(billRequest->draftBill.has_value());
    // A reference into billRequest, so it must not be used after the reset() further down.
    const Json& bill = *billRequest->draftBill;
    EXPECT_EQ(bill["name"], "BILL/005");
    EXPECT_EQ(bill["partner_id"], 7);
    EXPECT_EQ(bill["partner_name"], "Nile Traders") << "the partner's own name";
    EXPECT_EQ(bill["state"], "draft");
    EXPECT_EQ(bill["payment_state"], "not_paid");
    EXPECT_DOUBLE_EQ(bill["amount_total"].get<double>(), 25);
    const Json& line = bill["lines"][0];
    EXPECT_EQ(line["product_id"], 1);
    EXPECT_EQ(line["variant_id"], 10);
    EXPECT_EQ(line["variant_name"], "Shirt L");
    EXPECT_DOUBLE_EQ(line["quantity"].get<double>(), 10);
    EXPECT_DOUBLE_EQ(line["price_unit"].get<double>(), 2.5);
    auto* page = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "Purchase Orders");
    EXPECT_EQ(page->applicationId(), "inventory_app");

    // Closing the form reads the dashboard again.
    store.appendRecords("products", {Json{{"id", 4}, {"name", "Zinc"}, {"type", "product"}, {"min_qty", 2}}});
    navigator.pop();
    // Zinc was stored while the form was open, so a fourth alert shows that the dashboard was read
    // again; the wait after it lets that load finish.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->alerts().size() == 4; }, 10000));
    ASSERT_TRUE(waitForDashboard(screen));

    // A template without a vendor row: the line alone, at price 0.
    billRequest.reset();
    ASSERT_EQ(screen->alerts()[3].name, "Ink");
    QTest::mouseClick(screen->createButton(3), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return billRequest.has_value(); }, 10000));
    EXPECT_FALSE(billRequest->draftBill.has_value());
    EXPECT_EQ(billRequest->initialLine["product_id"], 2);
    EXPECT_TRUE(billRequest->initialLine["variant_id"].is_null());
    EXPECT_DOUBLE_EQ(billRequest->initialLine["quantity"].get<double>(), 7);
    EXPECT_DOUBLE_EQ(billRequest->initialLine["price_total"].get<double>(), 0);
    navigator.pop();
    ASSERT_TRUE(waitForDashboard(screen));

    // Without a maximum nothing is needed.
    billRequest.reset();
    ASSERT_EQ(screen->alerts()[2].name, "Pen");
    QTest::mouseClick(screen->createButton(2), Qt::LeftButton);
    EXPECT_EQ(snack(), "No quantity needed for Pen");
    EXPECT_FALSE(billRequest.has_value());
}

// The stock value is 4 × 2.5 = 10, formatted for the chosen country. Units sold are cut to a whole
// number, 2.7 showing as 2 and not 3, while the amount keeps the fraction: 2.7 × 5 = 13.5.
TEST_F(ReportScreens, DashboardAmountsFollowTheCurrencyFormat)
{
    graph.settings.setCountry(*CountriesData::findByCountryCode(QStringLiteral("SA")));
    store.writeTable("products", {Json{{"id", 1},
                                       {"name", "Cap"},
                                       {"type", "product"},
                                       {"qty_available", 4},
                                       {"standard_price", 2.5},
                                       {"min_qty", 5}}});
    store.writeTable("pos_orders",
                     {Json{{"id", 1},
                           {"state", "paid"},
                           {"lines", Json::array({Json{{"product_name", "Cap"}, {"qty", 2.7}, {"price_unit", 5}}})}}});
    InventoryDashboardScreen* screen = openDashboard();
    const QString value = BidiText::withoutMarks(screen->figureValue("stockValue")->text());
    EXPECT_EQ(value, graph.currencyFormat.format(10));
    EXPECT_FALSE(value.contains(QStringLiteral("EGP")));
    ASSERT_EQ(screen->sellingRows().size(), 1);
    const auto* units = screen->sellingRows()[0]->findChild<QLabel*>(QStringLiteral("topUnits"));
    EXPECT_EQ(units->text(), "Sold: 2 units");
    const auto* amount = screen->sellingRows()[0]->findChild<QLabel*>(QStringLiteral("topAmount"));
    EXPECT_EQ(BidiText::withoutMarks(amount->text()), graph.currencyFormat.format(13.5));
    EXPECT_EQ(screen->statusText(screen->alerts()[0]), "Below Min");
}

}  // namespace
