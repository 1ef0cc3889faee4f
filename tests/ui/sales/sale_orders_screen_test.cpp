/*
 * Checks the list of sale orders: its three tabs, its search, and its refresh after a page opened
 * from it closes. The list loads in the background, so a test makes a change, waits for the loaded
 * signal or for the loading state to end, and then reads the orders shown. Orders are put in
 * through the fixture before the list is opened, and their dates fix the sequence in which they
 * appear.
 */
#include "ui/sales/sale_orders_screen.h"
#include "sale_order_screens_fixture.h"
#include "ui/documents/document_look.h"
#include "ui/sales/sale_order_details_screen.h"
#include "ui/sales/sale_order_form_screen.h"
#include "ui/widgets/bidi_text.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace {

class SaleOrdersScreenTest : public SaleOrderScreensFixture {
protected:
    SaleOrdersScreen* open()
    {
        auto* list = framed(new SaleOrdersScreen(orderServices()), QStringLiteral("Sale Orders"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 5000));
        return list;
    }

    // Call this right after the action that starts a load. The spy is made here, after that
    // action, so it sees the signal only if the load ends later in the event loop; a load already
    // finished would make it wait 5 seconds and return false.
    static bool settle(SaleOrdersScreen* list)
    {
        QSignalSpy loaded(list, &SaleOrdersScreen::loaded);
        return loaded.wait(5000);
    }

    // The numbers shown, in list order and joined by spaces, so that one comparison checks both
    // content and sequence.
    static QString names(const SaleOrdersScreen* list)
    {
        QStringList out;
        for (const auto& o : list->shownOrders()) out << o.name;
        return out.join(QLatin1Char(' '));
    }
};

}  // namespace

TEST_F(SaleOrdersScreenTest, AnEmptyTableShowsNoOrdersOnEveryTab)
{
    auto* list = open();
    for (int tab = 0; tab < 3; ++tab) {
        list->tabBar()->setCurrentIndex(tab);
        // Waits on the loading state and not with settle(): on the first pass the tab is already
        // the current one, so no change is signalled and no load may start.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 5000));
        ASSERT_TRUE(list->emptyState()) << tab;
    }
    EXPECT_EQ(list->emptyState()->findChildren<QLabel*>().last()->text(), "No orders found");
}

TEST_F(SaleOrdersScreenTest, TabsKeepTheSearchAndCancelledOrdersHaveTheirOwn)
{
    storedOrder({orderLine(kWrap, "Falafel wrap", 1, 7.5)}, "quotation", now.addDays(-3));  // 001
    storedOrder({orderLine(kWrap, "Falafel wrap", 2, 7.5)}, "order", now.addDays(-2));      // 002
    storedOrder({orderLine(kMug, "Blue mug", 1, 20)}, "invoice_created", now.addDays(-1));  // 003
    storedOrder({orderLine(kMug, "Blue mug", 1, 20)}, "cancelled", now);                    // 004
    auto* list = open();
    EXPECT_EQ(names(list), "SO/2026/001");
    list->chooseTab(SaleOrderService::Tab::Orders);
    ASSERT_TRUE(settle(list));
    // Newest first: 003 is from yesterday and 002 from the day before. An order with its invoice
    // made stays on this tab, and the cancelled 004 is missing.
    EXPECT_EQ(names(list), "SO/2026/003 SO/2026/002");
    auto* stage = list->cards().at(0)->findChild<QLabel*>(QStringLiteral("orderStage"));
    EXPECT_EQ(stage->text(), "Invoice Created");
    EXPECT_TRUE(stage->styleSheet().contains(DocumentLook::kGreen.name()));

    // Typed in small letters on purpose, as the search has to find SO/2026/002 whatever the case.
    list->searchField()->setText(QStringLiteral("so/2026/002"));
    list->applySearch();
    ASSERT_TRUE(settle(list));
    EXPECT_EQ(names(list), "SO/2026/002");
    list->chooseTab(SaleOrderService::Tab::Quotations);
    ASSERT_TRUE(settle(list));
    // The search for 002 still holds on this tab, and the one quotation is 001, so nothing
    // matches.
    EXPECT_TRUE(list->emptyState());
    // Clearing the field is enough to start a new load; applySearch() is not called this time.
    list->searchField()->clear();
    ASSERT_TRUE(settle(list));
    list->tabBar()->setCurrentIndex(2);
    ASSERT_TRUE(settle(list));
    EXPECT_EQ(names(list), "SO/2026/004");
}

TEST_F(SaleOrdersScreenTest, ThePagesItOpensReloadItWhenTheyClose)
{
    storedOrder({orderLine(kWrap, "Falafel wrap", 1, 7.5)});
    auto* list = open();
    ASSERT_EQ(list->cards().size(), 1);
    QTest::mouseClick(list->cards().at(0), Qt::LeftButton);
    auto* details = navigator.currentWidget()->findChild<SaleOrderDetailsScreen*>();
    ASSERT_TRUE(details);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !details->isLoading(); }, 5000));
    // Confirmed through the service and not through the page, so the list can learn of it only by
    // loading again.
    ASSERT_TRUE(orders.confirmOrder(*details->order().id));
    QTest::mouseClick(details->backButton(), Qt::LeftButton);
    ASSERT_TRUE(settle(list));
    EXPECT_TRUE(list->emptyState());  // the quotation became an order

    QTest::mouseClick(list->newButton(), Qt::LeftButton);
    auto* form = navigator.currentWidget()->findChild<SaleOrderFormScreen*>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
    // Nothing was entered, so the form closes without asking. The list reloads even though no
    // order was saved.
    QTest::mouseClick(form->discardButton(), Qt::LeftButton);
    EXPECT_TRUE(settle(list));
}
