/*
 * Drives the refund screen through its widgets, over orders kept in the fixture's store. A test
 * stores its sales, opens the screen, chooses an order and sets refund quantities per line.
 * Confirm then either leaves refund lines in result() and emits finished, or shows a snack bar and
 * leaves result() empty. The screen holds the same order store and signed-in user as the test, so
 * the test can check ids against the store and change the user while the screen is open. Choosing
 * an order completes later, so tests wait for it before they touch its lines.
 */
#include "ui/shifts/refund_orders_screen.h"
#include "core/checkout/refund_lines.h"
#include "core/checkout/refundable_orders.h"
#include "core/shifts/shifts_fixture.h"
#include "core/users/signed_in_user.h"
#include "support/screenshots.h"
#include "support/tab_order.h"
#include "ui/widgets/snack_bar.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

class RefundOrdersScreenTest : public ShiftsTest {
protected:
    RefundableOrders refundable{store, orders};
    SignedInUser rights;

    // Tests start with a cashier who holds the refund right, as confirm refuses without it. A test
    // about the missing right puts another user into rights itself.
    void SetUp() override
    {
        ShiftsTest::SetUp();
        User cashier = signedIn(5, "Mona");
        cashier.accessRights.set(QStringLiteral("pos.operations.refund"), true);
        rights.set(cashier);
    }

    // Both amounts are for the whole line, not for one unit: a Tea line of 4 with 40 and 46 gives
    // -20 and -23 when 2 are refunded.
    static PosOrderLine soldLine(const QString& product, double qty, double subtotal, double incl)
    {
        PosOrderLine l = line(7, product, qty, subtotal);
        l.priceSubtotalIncl = incl;
        return l;
    }

    // One cash payment covers the whole total. The total is not summed from the lines, so a test
    // that searches by amount must pass its own.
    long long sale(const QString& state, std::vector<PosOrderLine> lines, double total = 40)
    {
        return storeOrder(1, state, total, {{"Cash", total}}, std::move(lines));
    }

    // Orders have to be stored before this call, because the tests do not refresh the list
    // afterwards. The size and show() matter to checks such as isVisible(), which is false for a
    // child of a hidden window.
    std::unique_ptr<RefundOrdersScreen> openScreen()
    {
        auto screen = std::make_unique<RefundOrdersScreen>(refundable, orders, rights, graph.currencyFormat);
        screen->resize(1100, 650);
        screen->show();
        return screen;
    }

    // Gives the position in the filtered list, which is what selectOrder takes, or -1 when the
    // order is not shown.
    static int shownIndexOf(const RefundOrdersScreen& screen, long long id)
    {
        const auto& shown = screen.shownOrders();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].id == id) return static_cast<int>(i);
        }
        return -1;
    }

    // Without a snack bar the text is empty, so a missing message fails the comparison instead of
    // crashing the test.
    static QString snack(QWidget* host)
    {
        SnackBar* bar = SnackBar::current(host);
        return bar ? bar->text() : QString();
    }

    // Selects the order and waits until it is shown with its refund history.
    static bool choose(RefundOrdersScreen& screen, long long id)
    {
        screen.selectOrder(shownIndexOf(screen, id));
        return QTest::qWaitFor([&] { return screen.selectedOrder() && screen.selectedOrder()->id == id; }, 5000);
    }

    // The refund quantity controls of the line row.
    static QToolButton* control(RefundOrdersScreen& screen, int row, const char* name)
    {
        // The quantity controls sit in a cell widget in column 3. A line with nothing left to
        // refund has a cell without these buttons, so null is an expected answer here.
        QWidget* cell = screen.lineTable()->cellWidget(row, 3);
        return cell ? cell->findChild<QToolButton*>(name) : nullptr;
    }
};

}  // namespace

TEST_F(RefundOrdersScreenTest, ListsCompletedOrdersNewestFirstAndFilters)
{
    // The clock is moved so that the two sales get times an hour apart; with equal times the
    // newest-first order would prove nothing. It is back at kNow before the second sale.
    Clock::setFixed(kNow.addSecs(-3600));
    const long long older = sale("paid", {soldLine("Tea", 1, 12.5, 12.5)}, 12.5);
    Clock::setFixed(kNow);
    const long long newer = sale("done", {soldLine("Cake", 2, 20, 20)}, 20);
    // sale() takes no partner, so the name is added by reading the stored order and writing it
    // back. The older sale keeps none and shows as the walk-in customer.
    PosOrder withPartner = *orders.getOrderById(newer);
    withPartner.partnerName = QStringLiteral("Omar Hassan");
    orders.updateOrder(newer, withPartner);
    // The draft must stay out of the list, which is why the counts below are 2 and not 3.
    sale("draft", {soldLine("Juice", 1, 5, 5)}, 5);
    auto screen = openScreen();

    ASSERT_EQ(screen->shownOrders().size(), 2u);
    EXPECT_EQ(screen->shownOrders()[0].id, newer);
    EXPECT_EQ(screen->shownOrders()[1].id, older);
    EXPECT_EQ(screen->orderList()->count(), 2);
    // Each card tells when: the older sale at 08:07, with its hours and minutes in two digits.
    QStringList card;
    for (QLabel* label : screen->orderList()->itemWidget(screen->orderList()->item(1))->findChildren<QLabel*>())
        card << label->text();
    EXPECT_TRUE(card.contains(QStringLiteral("Walk-in Customer · 5/3 08:07"))) << card.join('|').toStdString();
    // Day and month are written without a leading zero, as in 5/3, while 2:08 becomes 02:08.
    EXPECT_EQ(RefundOrdersScreen::cardTime(QDateTime(QDate(2026, 12, 17), QTime(2, 8))), "17/12 02:08");

    // The search finds an order by its amount as well as by its partner. A part of the name in
    // lower case is enough: "omar h" finds Omar Hassan.
    screen->searchField()->setText("12.5");
    ASSERT_EQ(screen->shownOrders().size(), 1u);
    EXPECT_EQ(screen->shownOrders()[0].id, older);
    screen->searchField()->setText("omar h");
    ASSERT_EQ(screen->shownOrders().size(), 1u);
    EXPECT_EQ(screen->shownOrders()[0].id, newer);
    screen->searchField()->clear();

    // Both sales fall on the day of kNow, so the day before is empty. Passing nullopt further down
    // takes the day filter away again.
    screen->selectDay(kNow.date().addDays(-1));
    EXPECT_TRUE(screen->shownOrders().empty());
    EXPECT_EQ(screen->dateButton()->text(), QStringLiteral("%1/%2/%3")
                                                .arg(kNow.date().addDays(-1).day())
                                                .arg(kNow.date().addDays(-1).month())
                                                .arg(kNow.date().addDays(-1).year()));
    screen->selectDay(kNow.date());
    EXPECT_EQ(screen->shownOrders().size(), 2u);
    screen->selectDay(std::nullopt);
    EXPECT_EQ(screen->dateButton()->text(), "Date: All");
}

TEST_F(RefundOrdersScreenTest, TabGoesThroughTheOrdersSideThenTheChosenOrdersLines)
{
    const long long id = sale("paid", {soldLine("Tea", 1, 12.5, 12.5)}, 12.5);
    auto screen = openScreen();
    EXPECT_EQ(tabOrderOf(screen.get()),
              (QStringList{"searchField", "dateButton", "orderList", "backButton", "refreshButton"}));
    // A chosen day brings the clear button into the tab order, right after the date button. A
    // chosen order adds the line table, cancel and confirm, and its quantity buttons come at the
    // very end.
    screen->selectDay(kNow.date());
    ASSERT_TRUE(choose(*screen, id));
    EXPECT_EQ(tabOrderOf(screen.get()), (QStringList{"searchField", "dateButton", "clearDayButton", "orderList",
                                                     "lineTable", "cancelButton", "confirmButton", "backButton",
                                                     "refreshButton", "minusButton", "quantityButton", "plusButton"}));
}

TEST_F(RefundOrdersScreenTest, PagesOfOlderOrdersComeOnDemand)
{
    // Ten orders more than a page make exactly two loads: a full page at opening, then the
    // remaining 10. The older orders are added to those already loaded, and the button hides once
    // none are left.
    for (int i = 0; i < RefundableOrders::kPageSize + 10; ++i) sale("paid", {soldLine("Tea", 1, 10, 10)}, 10);
    auto screen = openScreen();
    EXPECT_EQ(screen->loadedOrders().size(), static_cast<std::size_t>(RefundableOrders::kPageSize));
    EXPECT_TRUE(screen->hasOlderOrders());
    EXPECT_TRUE(screen->olderButton()->isVisible());
    QTest::mouseClick(screen->olderButton(), Qt::LeftButton);
    EXPECT_EQ(screen->loadedOrders().size(), static_cast<std::size_t>(RefundableOrders::kPageSize + 10));
    EXPECT_FALSE(screen->hasOlderOrders());
    EXPECT_FALSE(screen->olderButton()->isVisible());
}

TEST_F(RefundOrdersScreenTest, RemainingQuantitiesStopThePlusButton)
{
    const long long id = sale("paid", {soldLine("Tea", 3, 30, 30), soldLine("Scale cheese", 0.5, 10, 10)});
    // The order is read back from the store so that the refund line is built from the stored line
    // and counts against it. With 1 of 3 Teas refunded, 2 remain.
    const PosOrder sold = *orders.getOrderById(id);
    PosOrder earlier;
    earlier.name = "R-1";
    earlier.sessionId = 1;
    earlier.dateOrder = kNow;
    earlier.state = "paid";
    earlier.lines = {RefundLines::refundLine(sold, sold.lines[0], 1, kNow)};
    orders.createOrder(earlier);

    auto screen = openScreen();
    ASSERT_TRUE(choose(*screen, id));
    ASSERT_TRUE(screen->selectedOrder());
    auto* already = screen->lineTable()->cellWidget(0, 0)->findChild<QLabel*>("alreadyRefunded");
    ASSERT_NE(already, nullptr);
    EXPECT_EQ(already->text(), "Already refunded: 1.00");
    EXPECT_EQ(screen->lineTable()->item(0, 2)->text(), "2");

    // Two clicks use up the remaining 2. The third would make 3, so it is refused with a message
    // and the quantity stays at 2.
    QTest::mouseClick(control(*screen, 0, "plusButton"), Qt::LeftButton);
    QTest::mouseClick(control(*screen, 0, "plusButton"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(screen->refundQuantity(0), 2);
    QTest::mouseClick(control(*screen, 0, "plusButton"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(screen->refundQuantity(0), 2);
    EXPECT_EQ(snack(screen.get()), "Cannot refund more than remaining quantity (2.000)");

    // The weighed line: 1 is more than 0.5; typing 0,5 sets it.
    QTest::mouseClick(control(*screen, 1, "plusButton"), Qt::LeftButton);
    // The step is refused as a whole and not cut down to the 0.5 that is left, so a part quantity
    // has to be typed in the dialog.
    EXPECT_DOUBLE_EQ(screen->refundQuantity(1), 0);
    QTest::mouseClick(control(*screen, 1, "quantityButton"), Qt::LeftButton);
    ASSERT_NE(screen->quantityDialog(), nullptr);
    auto* field = screen->quantityDialog()->findChild<QLineEdit*>("quantityField");
    field->setText("abc");
    QTest::mouseClick(screen->quantityDialog()->findChild<QPushButton*>("setButton"), Qt::LeftButton);
    ASSERT_NE(screen->quantityDialog(), nullptr);  // stays open on a text that is no number
    field->setText("0,5");
    QTest::mouseClick(screen->quantityDialog()->findChild<QPushButton*>("setButton"), Qt::LeftButton);
    // The dialog may go away a little after the click, hence the wait. The field belongs to it and
    // must not be used from here on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->quantityDialog() == nullptr; }, 5000));
    EXPECT_DOUBLE_EQ(screen->refundQuantity(1), 0.5);

    // The minus at 0 changes nothing.
    screen->updateRefundQuantity(0, 0);
    QTest::mouseClick(control(*screen, 0, "minusButton"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(screen->refundQuantity(0), 0);
    saveScreenshot(*screen, QStringLiteral("refund_orders_en"));
}

TEST_F(RefundOrdersScreenTest, ConfirmHandsBackRefundLinesInLineOrder)
{
    const long long id =
        sale("paid", {soldLine("Tea", 4, 40, 46), soldLine("Cake", 1, 10, 10), soldLine("Juice", 2, 8, 8)});
    auto screen = openScreen();
    ASSERT_TRUE(choose(*screen, id));
    screen->updateRefundQuantity(2, 1);
    screen->updateRefundQuantity(0, 2);
    bool finished = false;
    QObject::connect(screen.get(), &RefundOrdersScreen::finished, [&] { finished = true; });
    QTest::mouseClick(screen->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(finished);
    ASSERT_TRUE(screen->result());
    const auto& lines = *screen->result();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].productName, "Tea");
    EXPECT_DOUBLE_EQ(lines[0].qty, -2);
    EXPECT_DOUBLE_EQ(lines[0].priceSubtotal, -20);
    EXPECT_DOUBLE_EQ(lines[0].priceSubtotalIncl, -23);
    // The refund line points at the id of the stored line it takes back, and its quantity and
    // amounts are negative.
    EXPECT_EQ(lines[0].refundedOrderLineId, orders.getOrderById(id)->lines[0].id);
    EXPECT_EQ(lines[1].productName, "Juice");
}

TEST_F(RefundOrdersScreenTest, ChoosingTheOrderAgainStartsItsQuantitiesAfresh)
{
    const long long id = sale("paid", {soldLine("Tea", 4, 40, 46)});
    auto screen = openScreen();
    ASSERT_TRUE(choose(*screen, id));
    screen->updateRefundQuantity(0, 2);
    // choose() would return at once here, because this order is already the selected one. Only the
    // signal tells that the second selection has completed and the 2 entered before is gone.
    QSignalSpy shown(screen.get(), &RefundOrdersScreen::orderSelected);
    screen->selectOrder(shownIndexOf(*screen, id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1; }, 5000));
    EXPECT_DOUBLE_EQ(screen->refundQuantity(0), 0);
}

TEST_F(RefundOrdersScreenTest, NothingChosenOrNoRightHandsNothingBack)
{
    const long long id = sale("paid", {soldLine("Tea", 2, 20, 20)});
    auto screen = openScreen();
    ASSERT_TRUE(choose(*screen, id));
    // The cashier holds the right but every quantity is still 0, so this refusal is about the
    // empty choice alone.
    QTest::mouseClick(screen->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(snack(screen.get()), "Please select at least one item to refund");
    EXPECT_FALSE(screen->result());

    User plain = ShiftsTest::signedIn(6, "Sara");
    // The user changes while the screen is open, and the next confirm follows the new rights. They
    // are thus looked at when confirming, not just when the screen is built.
    rights.set(plain);
    // A quantity is set first, so that the message about an empty choice cannot come up in place
    // of the one about permission.
    screen->updateRefundQuantity(0, 1);
    QTest::mouseClick(screen->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(snack(screen.get()), "⛔ You do not have permission to process refunds\nContact your manager");
    EXPECT_FALSE(screen->result());

    rights.clear();
    QTest::mouseClick(screen->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->result());

    // Cancel emits finished just as a confirmed refund does. A caller has to look at result() to
    // tell the two apart.
    bool finished = false;
    QObject::connect(screen.get(), &RefundOrdersScreen::finished, [&] { finished = true; });
    QTest::mouseClick(screen->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(screen->result());
}

TEST_F(RefundOrdersScreenTest, FullyRefundedLinesCannotBeChosen)
{
    // A line sold with quantity -1 is itself a return, so nothing on it can be refunded. It shows
    // the same label as a line refunded in full.
    PosOrderLine returned = soldLine("Returned", -1, -10, -10);
    const long long id = sale("paid", {soldLine("Tea", 1, 10, 10), returned});
    auto screen = openScreen();
    ASSERT_TRUE(choose(*screen, id));
    EXPECT_EQ(control(*screen, 1, "plusButton"), nullptr);
    QStringList texts;
    for (auto* label : screen->lineTable()->cellWidget(1, 3)->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Fully Refunded"));
    // The limit also holds for a direct call that goes past the missing buttons: the quantity
    // stays 0.
    screen->updateRefundQuantity(1, 1);
    EXPECT_DOUBLE_EQ(screen->refundQuantity(1), 0);
}
