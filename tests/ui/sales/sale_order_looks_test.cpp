/*
 * Sets up four orders and takes pictures of the order list, the form, its leave question and the
 * details of a quotation and of an invoiced order. The orders are stored in a fixed sequence in
 * SetUp(), and the test relies on it when it fetches orders by id and counts the cards. Each
 * screen has to finish loading before its picture is taken, or the picture would show it half
 * filled.
 */
#include "sale_order_screens_fixture.h"
#include "ui/sales/sale_order_details_screen.h"
#include "ui/sales/sale_order_form_screen.h"
#include "ui/sales/sale_orders_screen.h"

#include <QDialog>
#include <QPlainTextEdit>

namespace {

// Pictures of the sale order screens and the form's question in both
// languages and themes (written when VAXEL_SCREENSHOTS names a folder).
class SaleOrderLooks : public LooksOf<SaleOrderScreensFixture> {
protected:
    void SetUp() override
    {
        LooksOf::SetUp();
        SaleOrder quotation = storedOrder(
            {orderLine(kWrap, "Falafel wrap", 2, 7.5, 15), orderLine(kMug, "Blue mug with a rather long name", 12, 20)},
            "quotation", now.addDays(-1));
        storedOrder({orderLine(kWrap, "Falafel wrap", 4, 25)}, "order", now.addDays(-2));
        const SaleOrder invoiced = storedOrder({orderLine(kMug, "Blue mug", 1, 20)}, "order", now.addDays(-3));
        // Invoices the third order through the service, so that the last picture shows an order
        // with a real invoice behind it.
        orders.createInvoiceFromOrder(*invoiced.id);
        storedOrder({orderLine(kWrap, "Falafel wrap", 1, 7.5)}, "quotation", now);
    }
};

}  // namespace

TEST_P(SaleOrderLooks, TheScreensAndTheQuestion)
{
    auto* list = framed(new SaleOrdersScreen(orderServices()), QStringLiteral("Sale Orders"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 5000));
    // The list opens on the quotations, which are the first and the fourth order; the other two
    // are on another tab.
    EXPECT_EQ(list->cards().size(), 2);
    saveScreenshot(navigator, QStringLiteral("sale_orders") + suffix);

    auto* form = framed(new SaleOrderFormScreen(orderServices()), QStringLiteral("New Sale Order"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
    form->customerChooser()->choose(0);
    form->addItems({pickItem(kWrap, "Falafel wrap", 7.5, 10), pickItem(kMug, "Blue mug", 20, 0, true)});
    form->setDeliveryDate(now.date().addDays(7));
    form->notesField()->setPlainText(QStringLiteral("Deliver after 5 pm"));
    // Lets the event loop run for a moment, so that layout and painting catch up with the new
    // lines before the picture.
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("sale_order_form") + suffix);
    form->leave();
    ASSERT_TRUE(form->leaveQuestion());
    showAndSaveScreenshot(*form->leaveQuestion(), QStringLiteral("sale_order_unsaved") + suffix);
    // Closes the question without saving or discarding, so that it does not stand over the screens
    // that follow.
    form->leaveQuestion()->reject();

    auto* quotation =
        framed(new SaleOrderDetailsScreen(*orders.getOrderById(1), orderServices()), QStringLiteral("SO/2026/001"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quotation->isLoading(); }, 5000));
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("sale_order_quotation") + suffix);

    auto* invoiced =
        framed(new SaleOrderDetailsScreen(*orders.getOrderById(3), orderServices()), QStringLiteral("SO/2026/003"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !invoiced->isLoading(); }, 5000));
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("sale_order_invoiced") + suffix);
}

// A TEST_P runs only through such an instantiation: once for each value of everyLook(), with
// lookName naming the run.
INSTANTIATE_TEST_SUITE_P(Looks, SaleOrderLooks, everyLook(), lookName);
