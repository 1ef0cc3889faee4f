/*
 * Checks the home dashboard from the outside: which cards and buttons a user gets, which figures
 * they show and which pages they open. Each test stores its data or rights first, opens the
 * dashboard through the navigator and then clicks, pops or resizes. Loading runs asynchronously,
 * so tests wait for a loading flag or for a signal before they read a value. Snapshot events are
 * counted because a full load writes one and a return from another page must not.
 */
#include "ui/dashboard/pos_dashboard_screen.h"
#include "home_dashboard_fixture.h"
#include "ui/catalog/product_screens.h"
#include "ui/dashboard/bottom_section.h"
#include "ui/dashboard/charts_section.h"
#include "ui/dashboard/company_info_panel.h"
#include "ui/dashboard/kpi_card.h"
#include "ui/dashboard/kpi_cards_row.h"
#include "ui/dashboard/setup_card.h"
#include "ui/dashboard/start_sell_bar.h"
#include "ui/dashboard/stock_alert_panel.h"
#include "ui/dashboard/top_selling_products_panel.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/snack_bar.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>

namespace {

// An upper limit in milliseconds; a wait ends as soon as its condition holds.
constexpr int kDashboardWait = 10000;

// Keeps the order of the widgets, so comparing the result with a list also checks the order of the
// cards.
QStringList namesOf(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (QWidget* w : widgets) names << w->objectName();
    return names;
}

class PosDashboardTest : public HomeDashboardTest {
protected:
    // Waits for the row of cards alone. Tests that read the stock alerts or the best sellers have
    // to wait for those panels themselves.
    PosDashboardScreen* openDashboard()
    {
        auto* screen = show(new PosDashboardScreen(services()));
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->kpiRow()->isLoading(); }, kDashboardWait));
        return screen;
    }
    // A till with a method, a customer owing 250, a supplier owed 300 and 500 sold today.
    void storeBooks()
    {
        store.appendRecords("payment_methods", {Json{{"id", 1}, {"name", "Cash"}}});
        partner(5, {{"is_customer", 1}});
        partner(9, {{"is_customer", 0}, {"is_supplier", 1}});
        const QDateTime today = kNow.addSecs(-kHour);
        // Account 1100 ends at 500 - 250 = 250 owed by customer 5, and account 1000 holds the 250
        // received. Account 2000 owes supplier 9 the 300 of four days ago, and 4000 earns 500
        // today. These are the amounts that the tests expect on the cards.
        post(today, {{"1100", 500, 0, 5}, {"4000", 0, 500, {}}});
        post(today, {{"1000", 250, 0, {}}, {"1100", 0, 250, 5}});
        post(today.addDays(-4), {{"1500", 300, 0, {}}, {"2000", 0, 300, 9}});
    }
};

TEST_F(PosDashboardTest, TheFiguresShowAndOneSnapshotIsWrittenPerOpening)
{
    storeBooks();
    PosDashboardScreen* screen = openDashboard();
    KpiCardsRow* row = screen->kpiRow();
    EXPECT_EQ(row->card("cashCard")->value(), QStringLiteral("SAR 250"));
    EXPECT_EQ(row->card("customerDebitCard")->value(), QStringLiteral("SAR 250"));
    EXPECT_EQ(row->card("vendorCreditCard")->value(), QStringLiteral("SAR 300"));
    EXPECT_EQ(row->card("todayRevenueCard")->value(), QStringLiteral("SAR 500"));
    std::vector<Json> events = snapshotEvents();
    ASSERT_EQ(events.size(), 1u);
    // The payload is parsed first, so the values are compared rather than the text.
    EXPECT_EQ(Json::parse(events[0]["payload"].get<std::string>()), (Json{{"snapshot_date", "2026-03-10"},
                                                                          {"cash_balance", 250.0},
                                                                          {"today_revenue", 500.0},
                                                                          {"customer_debit", 250.0},
                                                                          {"vendor_credit", 300.0}}));
    // The cash drawer's return reads the cash balance alone and writes no event.
    post(kNow, {{"1000", 40, 0, {}}, {"4000", 0, 40, {}}});
    // The card's action button opens another page than a click on the card itself: here the cash
    // drawer, there the unreconciled payments.
    QTest::mouseClick(row->card("cashCard")->actionButton(), Qt::LeftButton);
    ASSERT_EQ(topScreen(), QStringLiteral("CashDrawerScreen"));
    // Pages opened through the action button come inside a frame, unlike those opened by the card.
    ASSERT_NE(qobject_cast<OdooScaffold*>(navigator->top()), nullptr);
    // The spy must exist before the pop, because the return itself starts the reload.
    QSignalSpy reloaded(row, &KpiCardsRow::reloaded);
    navigator->pop();
    ASSERT_TRUE(reloaded.wait(kDashboardWait));
    // The 250 from before plus the 40 posted while the dashboard was open.
    EXPECT_EQ(row->card("cashCard")->value(), QStringLiteral("SAR 290"));
    // The 40 was also booked to account 4000, so a full reload would show 540. The unchanged 500
    // proves that the return refreshed the cash card alone.
    EXPECT_EQ(row->card("todayRevenueCard")->value(), QStringLiteral("SAR 500"));
    EXPECT_EQ(snapshotEvents().size(), 1u);
    // A second opening is a second load.
    navigator->pop();
    openDashboard();
    EXPECT_EQ(snapshotEvents().size(), 2u);
}

// A load whose cash balance cannot be read writes no snapshot: its 0 is no figure.
TEST_F(PosDashboardTest, NoSnapshotWhenAFigureFailed)
{
    // Without accounts the cash balance cannot be read, although the rest of the store is intact.
    store.writeTable("account_account", {});
    PosDashboardScreen* screen = openDashboard();
    // The card falls back to 0 on a failed read, so its text alone does not tell a failure from an
    // empty till.
    EXPECT_EQ(screen->kpiRow()->card("cashCard")->value(), QStringLiteral("SAR 0"));
    EXPECT_TRUE(snapshotEvents().empty());
}

// Two rules meet here. The user's rights choose among the four cards, and missing payment methods,
// customers or suppliers put a set-up card in the place of the figure. Today's revenue has no
// set-up card, so it stays even in a new till.
TEST_F(PosDashboardTest, TheRightsDecideTheCardsAndTheSetUpReplacesThem)
{
    struct Case {
        const char* name;
        std::vector<const char*> rights;
        // Whether storeBooks() runs, that is, whether the till counts as set up.
        bool books;
        QStringList shown;
    };
    const std::vector<Case> cases = {
        {"all four",
         {"pos.financial.all"},
         true,
         {"cashCard", "customerDebitCard", "vendorCreditCard", "todayRevenueCard"}},
        {"each its own",
         {"pos.financial.debts", "pos.financial.revenue"},
         true,
         {"customerDebitCard", "todayRevenueCard"}},
        {"cash alone", {"pos.financial.cash"}, true, {"cashCard"}},
        {"none", {"pos.dashboard"}, true, {}},
        {"a new till",
         {"pos.financial.all"},
         false,
         {"setupPaymentMethodsCard", "setupCustomersCard", "setupSuppliersCard", "todayRevenueCard"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one store, so the records that decide about the set-up cards are removed
        // before each. The journal entries stay and add up from case to case, which does no harm
        // because the amounts are not checked here.
        store.writeTable("payment_methods", {});
        store.writeTable("partners", {});
        if (c.books) storeBooks();
        // Must come before the dashboard is opened, since the cards are chosen by the rights of
        // the user signed in then.
        signInWith(c.rights);
        PosDashboardScreen* screen = openDashboard();
        EXPECT_EQ(namesOf(screen->kpiRow()->shownCards()), c.shown);
        // A card on the list could still be hidden by a parent; isVisible() covers that as well.
        for (QWidget* card : screen->kpiRow()->shownCards())
            EXPECT_TRUE(card->isVisible()) << card->objectName().toStdString();
        // Leaves the navigator empty for the next case.
        navigator->pop();
    }
}

// Contractors count in the credit but are no suppliers for the set-up card.
TEST_F(PosDashboardTest, ASetUpCardOpensItsPageAndTheCheckRunsAgainOnReturn)
{
    // A method and a customer exist, so the suppliers are the one thing left to set up.
    store.appendRecords("payment_methods", {Json{{"id", 1}, {"name", "Cash"}}});
    partner(5, {{"is_customer", 1}});
    partner(11, {{"is_customer", 0}, {"is_contractor", 1}});
    // Credits 70 to the contractor. The snapshot has to include it even though the set-up card
    // says that there are no suppliers.
    post(kNow.addSecs(-kHour), {{"1500", 70, 0, {}}, {"2000", 0, 70, 11}});
    PosDashboardScreen* screen = openDashboard();
    KpiCardsRow* row = screen->kpiRow();
    EXPECT_TRUE(namesOf(row->shownCards()).contains(QStringLiteral("setupSuppliersCard")));
    EXPECT_EQ(Json::parse(snapshotEvents().at(0)["payload"].get<std::string>())["vendor_credit"], 70.0);
    SetupCard* card = row->setupCard(QStringLiteral("setupSuppliersCard"));
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("No suppliers yet"));
    EXPECT_EQ(card->linkLabel()->text(), QStringLiteral("Setup Now"));
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_EQ(topScreen(), QStringLiteral("SuppliersScreen"));
    // Stored while the suppliers page is open, as if the user had just created the supplier there.
    partner(9, {{"is_customer", 0}, {"is_supplier", 1}});
    QSignalSpy reloaded(row, &KpiCardsRow::reloaded);
    // Goes back by the frame's own button instead of calling pop(), so the button's wiring is
    // tested too.
    QTest::mouseClick(navigator->top()->findChild<QToolButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    ASSERT_TRUE(reloaded.wait(kDashboardWait));
    EXPECT_EQ(navigator->top(), screen);
    // The check ran again and found supplier 9, so the figure has replaced the set-up card.
    EXPECT_TRUE(namesOf(row->shownCards()).contains(QStringLiteral("vendorCreditCard")));
    // Still the one event of the opening: the repeated check writes no snapshot.
    EXPECT_EQ(snapshotEvents().size(), 1u);
}

TEST_F(PosDashboardTest, ACardOpensItsPageOfItsOwn)
{
    storeBooks();
    PosDashboardScreen* screen = openDashboard();
    const std::vector<std::pair<const char*, const char*>> taps = {{"cashCard", "UnreconciledPaymentsScreen"},
                                                                   {"customerDebitCard", "CustomerStatementScreen"},
                                                                   {"vendorCreditCard", "SupplierStatementScreen"},
                                                                   {"todayRevenueCard", "ProfitLossScreen"}};
    // Each page is popped again, so every click starts from the same dashboard.
    for (const auto& [card, page] : taps) {
        QTest::mouseClick(screen->kpiRow()->card(QString::fromLatin1(card)), Qt::LeftButton);
        EXPECT_EQ(topScreen(), QString::fromLatin1(page)) << card;
        EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator->top()), nullptr) << card;  // no frame
        navigator->pop();
    }
    // A screen that is not registered is not offered.
    MenuScreens::registerScreen(QStringLiteral("ProfitLossScreen"), {});
    // The registration was removed while this dashboard was open, so a new one is opened to see
    // the effect.
    navigator->pop();
    screen = openDashboard();
    // Only the card whose page is gone stops reacting; the cash card still has its page.
    EXPECT_FALSE(screen->kpiRow()->card("todayRevenueCard")->reactsToTaps());
    EXPECT_TRUE(screen->kpiRow()->card("cashCard")->reactsToTaps());
}

TEST_F(PosDashboardTest, TheCardsFollowTheWidth)
{
    storeBooks();
    PosDashboardScreen* screen = openDashboard();
    // The row's own width decides: 1 column below 600, 2 below 900, else 4; the panels side by side from 800.
    for (const int width : {1280, 1000, 860, 700, 560}) {
        window.resize(width, 720);
        QCoreApplication::processEvents();
        // The row is measured rather than the window, because margins or a scroll bar may make it
        // narrower. The expected count follows from this width: 700 would give 2 columns, 599
        // would give 1.
        const int inner = screen->kpiRow()->width();
        EXPECT_EQ(screen->kpiRow()->columns(), inner < 600 ? 1 : inner < 900 ? 2 : 4) << width;
        EXPECT_EQ(screen->bottom()->isWide(), screen->bottom()->width() >= 800) << width;
    }
    // The small window of the screenshots must still fit two columns, which needs a row at least
    // 600 wide.
    window.resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->kpiRow()->columns(), 2);
    window.resize(3000, 900);
    QCoreApplication::processEvents();
    // On a very wide window the content stops growing at kMaxWidth.
    EXPECT_LE(screen->kpiRow()->width(), PosDashboardScreen::kMaxWidth);
}

TEST_F(PosDashboardTest, TheWizardOpensOnlyWhileDue)
{
    wizardDue = false;
    auto* screen = new PosDashboardScreen(services());
    // openDashboard() is not used here, because the spy has to be attached before the screen is
    // shown or the signal might be missed.
    QSignalSpy checked(screen, &PosDashboardScreen::wizardChecked);
    show(screen);
    // show() already runs the event loop while it waits for the window, so the check may be over
    // by now. wait() reacts just to a new signal, hence the look at the count first.
    ASSERT_TRUE(checked.count() > 0 || checked.wait(kDashboardWait));
    EXPECT_EQ(wizardsMade, 0);
    EXPECT_EQ(navigator->top(), screen);
    navigator->pop();

    // The second dashboard asks again and now gets yes; the first one is already popped.
    wizardDue = true;
    screen = new PosDashboardScreen(services());
    QSignalSpy again(screen, &PosDashboardScreen::wizardChecked);
    show(screen);
    ASSERT_TRUE(again.count() > 0 || again.wait(kDashboardWait));
    EXPECT_EQ(wizardsMade, 1);
    // The wizard lies on top of the dashboard as a page of its own, with the dashboard still
    // beneath it.
    EXPECT_EQ(navigator->top()->objectName(), QStringLiteral("wizardPage"));
    // Finished or skipped, the wizard goes and the dashboard is shown again.
    lastWizardClose();
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator->top(), screen);
}

TEST_F(PosDashboardTest, TheStockAlertsAndCreatePo)
{
    // Tea is below its minimum, 4 against 10, and Sugar is exactly at it, 3 against 3. Both count
    // as alerts, but with different labels.
    store.appendRecords("products", {Json{{"id", 1},
                                          {"name", "Tea"},
                                          {"type", "product"},
                                          {"min_qty", 10},
                                          {"qty_available", 4},
                                          {"standard_price", 2.5}},
                                     Json{{"id", 2},
                                          {"name", "Sugar"},
                                          {"type", "product"},
                                          {"min_qty", 3},
                                          {"qty_available", 3},
                                          {"max_qty", 12}}});
    // Stays empty until the bill form is requested, so has_value() shows whether the click reached
    // the factory.
    std::optional<Json> opened;
    ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kVendorBill),
                                   [&opened](const ProductScreens::Request& request) {
                                       opened = request.initialLine;
                                       auto* form = new QLabel(QStringLiteral("bill form"));
                                       form->setObjectName(QStringLiteral("billForm"));
                                       return form;
                                   });
    PosDashboardScreen* screen = openDashboard();
    StockAlertPanel* panel = screen->bottom()->stockAlerts();
    // The panel loads apart from the cards that openDashboard() has waited for.
    ASSERT_TRUE(QTest::qWaitFor([panel] { return !panel->isLoading(); }, kDashboardWait));
    QTableWidget* table = panel->table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Tea"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("4.0"));
    // The state is a label widget set into the cell, not a table item, so it is read through
    // cellWidget().
    EXPECT_EQ(qobject_cast<QLabel*>(table->cellWidget(0, 4))->text(), QStringLiteral("Below Min"));
    EXPECT_EQ(qobject_cast<QLabel*>(table->cellWidget(1, 4))->text(), QStringLiteral("Low Stock"));
    QTest::mouseClick(panel->createButton(0), Qt::LeftButton);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ((*opened)["quantity"], 7.0);
    // The ordered quantity times the standard price: 7 x 2.5 = 17.5.
    EXPECT_EQ((*opened)["price_total"], 17.5);
    // The form is wrapped in a frame that belongs to the purchases application, although it was
    // opened from the dashboard.
    auto* frame = qobject_cast<OdooScaffold*>(navigator->top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->applicationId(), QStringLiteral("purchases_app"));
    EXPECT_EQ(frame->title(), QStringLiteral("Create Vendor Bill"));
    // The bill closed, the list is read again.
    store.mergeRecord("products", 1, Json{{"qty_available", 40}});
    // Attached before the pop, which starts the reload. The same spy serves again below, where
    // wait() looks for the next signal.
    QSignalSpy loaded(panel, &StockAlertPanel::loaded);
    navigator->pop();
    ASSERT_TRUE(loaded.wait(kDashboardWait));
    EXPECT_EQ(table->rowCount(), 1);
    ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kVendorBill), {});
    // Without the form, no Create PO.
    panel->reload();
    ASSERT_TRUE(loaded.wait(kDashboardWait));
    // Sugar is still in row 0, so the row exists and just its button is missing.
    EXPECT_EQ(panel->createButton(0), nullptr);
}

TEST_F(PosDashboardTest, TheFiveBestSellers)
{
    long long id = 1;
    // One order per product, not sorted by quantity, so the panel has to do the sorting. By
    // quantity the order is 1, 3, 4, 5, 2, 6, and product 6 with its single piece drops out.
    for (const auto& [product, qty] :
         std::vector<std::pair<int, double>>{{1, 9}, {2, 2.5}, {3, 7}, {4, 6}, {5, 5}, {6, 1}}) {
        store.appendRecords("pos_orders",
                            {Json{{"id", id},
                                  {"name", "Order " + std::to_string(id)},
                                  {"session_id", 1},
                                  {"date_order", Time::toLocalIso(kNow).toStdString()},
                                  {"state", "paid"},
                                  {"amount_total", qty * 10},
                                  {"lines", Json::array({{{"product_id", product},
                                                          {"product_name", "Product " + std::to_string(product)},
                                                          {"qty", qty},
                                                          {"price_subtotal_incl", qty * 10.25}}})}}});
        ++id;
    }
    PosDashboardScreen* screen = openDashboard();
    TopSellingProductsPanel* panel = screen->bottom()->topSellers();
    ASSERT_TRUE(QTest::qWaitFor([panel] { return !panel->isLoading(); }, kDashboardWait));
    QTableWidget* table = panel->table();
    ASSERT_EQ(table->rowCount(), 5);  // the sixth is not shown
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Product 1"));
    // 9 x 10.25 = 92.25, so the amount is taken from the order's line and not from its total of
    // 90.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("92.25"));
    // With 2.5 pieces product 2 comes last of the five, although it was stored second.
    EXPECT_EQ(table->item(4, 0)->text(), QStringLiteral("Product 2"));
    EXPECT_EQ(table->item(4, 1)->text(), QStringLiteral("3"));  // 2.5, half away from zero
}

TEST_F(PosDashboardTest, TheCompanyPanel)
{
    graph.settings.setBusinessAddress(QStringLiteral("12 Nile Street, Cairo"));
    // Names a file that does not exist, to see that the panel manages without a picture.
    graph.settings.setCompanyLogo(graph.home.path() + QStringLiteral("/deleted.png"));
    PosDashboardScreen* screen = openDashboard();
    CompanyInfoPanel* company = screen->bottom()->company();
    // The panel reads its data after the dashboard has opened. The address is empty until then, so
    // its text marks the end of the read.
    ASSERT_TRUE(QTest::qWaitFor([company] { return !company->addressLabel()->text().isEmpty(); }, kDashboardWait));
    // No business name was stored, so this is the name the panel falls back to.
    EXPECT_EQ(company->nameLabel()->text(), QStringLiteral("Vaxel POS"));
    // A stored path is not enough: the panel shows a logo just when there is an image to show.
    EXPECT_FALSE(company->showsLogo());
    EXPECT_EQ(company->addressLabel()->text(), QStringLiteral("12 Nile Street, Cairo"));
    EXPECT_FALSE(company->currencyLabel()->text().isEmpty());
}

// The cash drawer and the offers appear in every case. Creating products, adding customers and
// adjusting stock each hang on a right of their own, and an administrator gets them all without
// listing any.
TEST_F(PosDashboardTest, TheStartBarOffersWhatTheUserMayOpen)
{
    struct Case {
        const char* name;
        std::vector<const char*> rights;
        bool admin;
        QStringList shown;
    };
    const std::vector<Case> cases = {
        {"an administrator", {}, true, {"createProduct", "addCustomer", "cashDrawer", "addOffer", "makeAdjustment"}},
        {"a cashier", {"pos.dashboard"}, false, {"cashDrawer", "addOffer"}},
        {"with the create rights",
         {"products.create", "partners.customers"},
         false,
         {"createProduct", "addCustomer", "cashDrawer", "addOffer"}},
        {"with the inventory", {"inventory.access"}, false, {"cashDrawer", "addOffer", "makeAdjustment"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Signed in before the dashboard opens, so that the bar is built for this user.
        signInWith(c.rights, c.admin);
        PosDashboardScreen* screen = openDashboard();
        QStringList shown;
        // The names are in the order of the expected lists, so both can be compared as they are.
        for (const char* name : {"createProduct", "addCustomer", "cashDrawer", "addOffer", "makeAdjustment"}) {
            QPushButton* button = screen->startBar()->button(QString::fromLatin1(name));
            // A button the user may not use still exists and is merely hidden, so a null pointer
            // here means a wrong name and not a missing right.
            ASSERT_NE(button, nullptr) << name;
            // Visible on the real screen, which also requires its parents to be shown.
            if (button->isVisible()) shown << QString::fromLatin1(name);
        }
        EXPECT_EQ(shown, c.shown);
        navigator->pop();
    }
}

// Runs as the administrator from SetUp, so all the buttons can be clicked.
TEST_F(PosDashboardTest, TheStartBarOpensItsScreensAndStartSellingEndsTheDashboard)
{
    PosDashboardScreen* screen = openDashboard();
    StartSellBar* bar = screen->startBar();
    // Button, page and the application whose frame surrounds the page. The frame differs by page:
    // two belong to the inventory and two to the till.
    const std::vector<std::tuple<const char*, const char*, const char*>> opens = {
        {"createProduct", "ProductTemplateFormScreen", "inventory_app"},
        {"addCustomer", "CustomerFormScreen", "pos_app"},
        {"cashDrawer", "CashDrawerScreen", "pos_app"},
        {"makeAdjustment", "StockAdjustmentScreen", "inventory_app"}};
    for (const auto& [button, page, application] : opens) {
        QTest::mouseClick(bar->button(QString::fromLatin1(button)), Qt::LeftButton);
        EXPECT_EQ(topScreen(), QString::fromLatin1(page)) << button;
        auto* frame = qobject_cast<OdooScaffold*>(navigator->top());
        ASSERT_NE(frame, nullptr) << button;
        EXPECT_EQ(frame->applicationId(), QString::fromLatin1(application));
        navigator->pop();
        // After each page the same dashboard is on top again, so these pages were put over it and
        // did not replace it.
        EXPECT_EQ(navigator->top(), screen);
    }
    QTest::mouseClick(bar->button(QStringLiteral("addOffer")), Qt::LeftButton);
    // The offers have no page: the click shows a message and leaves the navigator as it was.
    ASSERT_NE(SnackBar::current(screen), nullptr);
    EXPECT_EQ(SnackBar::current(screen)->text(), QStringLiteral("Offers feature coming soon!"));
    EXPECT_EQ(navigator->top(), screen);

    // Taken before the click, to tell a replaced page from an added one.
    const int depth = navigator->depth();
    QTest::mouseClick(bar->button(QStringLiteral("startSelling")), Qt::LeftButton);
    // The session page takes the dashboard's place, so the depth is unchanged; a push would make
    // it one more.
    EXPECT_EQ(navigator->depth(), depth);
    EXPECT_EQ(topScreen(), QStringLiteral("SessionSelectionScreen"));
    // Looks for the pointer without using what it points to, so the check works even if the
    // dashboard has been deleted.
    EXPECT_FALSE(navigator->pages().contains(screen));
}

}  // namespace
