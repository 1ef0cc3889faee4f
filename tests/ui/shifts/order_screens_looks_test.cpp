/*
 * Walks the order screens through their states and saves a picture at each stop. The class takes
 * its look from the test parameter, and the suffix keeps the pictures of different looks apart.
 * The few checks are there to make sure that a state was reached before it is pictured. The order
 * of steps matters, since the filters and the window size set for one picture still hold for the
 * next.
 */
#include "order_screens_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"

#include <QDialog>
#include <QToolButton>

// Renders the order history (its cards, the category box, a chosen day, the
// barcode dialog and the date picker) and the details of a delivered sale, in
// English and Arabic, light and dark. The pictures are written when
// VAXEL_SCREENSHOTS names a folder.
namespace {

// Puts the look's set-up around the order fixture, so the screens are opened with the language and
// theme already in place.
class OrderScreenLooks : public LooksOf<OrderScreensFixture> {
protected:
    void SetUp() override
    {
        LooksOf::SetUp();
        signInManager();
    }
};

TEST_P(OrderScreenLooks, TheHistoryAndItsDialogs)
{
    // Opened before an order is stored, since the empty state needs an empty table. The page is
    // popped again so that the next history is read anew.
    PosOrdersScreen* empty = openHistory();
    ASSERT_TRUE(empty->showsEmptyState());
    saveScreenshot(navigator, QStringLiteral("order_history_empty") + suffix);
    navigator.pop();

    // One name is English and one Arabic, so both scripts appear whatever the language of the
    // look.
    store.writeTable("product_categories", {Json{{"id", 1}, {"name", "Drinks"}}, Json{{"id", 2}, {"name", "حلويات"}}});
    const QDateTime morning(QDate(2025, 3, 4), QTime(9, 7));
    historyOrder("T1-20250304-0001", "paid", morning, {{"Tea", 1}, {"Kunafa", 2}}, 3, QStringLiteral("Laila Hassan"));
    historyOrder("T1-20250304-0002", "draft", morning.addSecs(600), {{"Coffee", 1}});
    // Filled in by hand because historyOrder() has no way to set the delivery flag or the delivery
    // man.
    PosOrder delivery;
    delivery.name = QStringLiteral("T1-20250304-0003");
    delivery.sessionId = 1;
    delivery.dateOrder = morning.addSecs(1200);
    delivery.state = QStringLiteral("for_delivery");
    delivery.forDelivery = true;
    delivery.partnerName = QStringLiteral("محمد علي");
    delivery.deliveryManName = QStringLiteral("Samir");
    delivery.lines = {ShiftsTest::line(1, QStringLiteral("Shawarma"), 2, 48.5)};
    delivery.amountTotal = 48.5;
    orders.createOrder(delivery);
    historyOrder("T1-20250304-0004", "cancelled", morning.addSecs(1800));
    historyOrder("T1-20250304-0005", "done", morning.addSecs(2400), {{"Water", std::nullopt}});

    PosOrdersScreen* screen = openHistory();
    // Three orders from historyOrder() after the draft and paid ones would be too many; the five
    // are those two, the delivery, the cancelled and the done one.
    ASSERT_EQ(screen->model()->rowCount(), 5);
    saveScreenshot(navigator, QStringLiteral("order_history") + suffix);

    QTest::mouseClick(screen->startDateChip(), Qt::LeftButton);
    ASSERT_NE(screen->dateDialog(), nullptr);
    showAndSaveScreenshot(*screen->dateDialog(), QStringLiteral("order_history_date_picker") + suffix);
    // Accepts the picker with the day it opened on. Accepting sets a filter and reads the list
    // again, so the picture has to wait for that read.
    waitForList(screen, [&] { screen->dateDialog()->accept(); });
    saveScreenshot(navigator, QStringLiteral("order_history_start_day") + suffix);

    QTest::mouseClick(screen->scanButton(), Qt::LeftButton);
    ASSERT_NE(screen->barcodeDialog(), nullptr);
    showAndSaveScreenshot(*screen->barcodeDialog(), QStringLiteral("order_history_barcode_dialog") + suffix);
    // Rejecting leaves without a code, so no search runs and there is no read to wait for.
    screen->barcodeDialog()->reject();

    navigator.resize(700, 700);
    // Gives the layout time to follow the new size before the picture is taken.
    QTest::qWait(20);
    saveScreenshot(navigator, QStringLiteral("order_history_narrow") + suffix);
}

TEST_P(OrderScreenLooks, TheDetailsOfADeliveredSale)
{
    PosOrder o;
    o.name = QStringLiteral("T1-20250305-0007");
    o.sessionId = 1;
    o.dateOrder = kNow;
    o.state = QStringLiteral("paid");
    o.partnerName = QStringLiteral("ليلى حسن");
    o.forDelivery = true;
    o.deliveryAddress = QStringLiteral("12 Palm Street, Riyadh");
    o.deliveryManName = QStringLiteral("Samir");
    o.note = QStringLiteral("Ring twice");
    PosOrderLine tea = ShiftsTest::line(1, QStringLiteral("Tea"), 0.25, 15);
    // 0.25 x 60 = 15, and below 2.5 x 40 = 100, so the quantities and prices shown agree with the
    // line totals and with the 115.
    tea.priceUnit = 60;
    PosOrderLine cake = ShiftsTest::line(2, QStringLiteral("كيك"), 2.5, 100);
    cake.priceUnit = 40;
    cake.discount = 10;
    o.lines = {tea, cake};
    o.amountTotal = 115;
    o.amountTax = 15;
    o.amountPaid = 200;
    o.amountReturn = 75;
    PosPaymentLine cash;
    cash.paymentMethod = QStringLiteral("Cash");
    cash.amount = 200;
    PosPaymentLine card;
    card.paymentMethod = QStringLiteral("card");
    // A tender of zero beside the real one, so the picture shows how the payments card deals with
    // it.
    card.amount = 0;
    o.payments = {cash, card};
    // The stored copy is opened, so the picture includes what storage adds to an order, such as
    // its barcode.
    const PosOrder stored = *orders.getOrderById(orders.createOrder(o));
    openOrderDetails(stored);
    saveScreenshot(navigator, QStringLiteral("order_details") + suffix);
}

// Runs both tests once for each value of everyLook(); lookName turns the value into the test's
// name.
INSTANTIATE_TEST_SUITE_P(Languages, OrderScreenLooks, everyLook(), lookName);

}  // namespace
