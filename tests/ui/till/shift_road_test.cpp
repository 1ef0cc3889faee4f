// One shift from its opening to its close, through the till's own widgets:
// open with 100, sell two items for 50 in cash through the payment dialog,
// refund one of them (20) through the refund picker into a draft that the
// payment dialog pays back, cash out 10 through the cash dialog (its
// voucher reaches the network printer), and close with a count of 120
// (119.98 is refused).
#include "till_cash_fixture.h"

namespace {
using ShiftRoadTest = TillCashTest;
}  // namespace

TEST_F(ShiftRoadTest, OpenSellRefundCashOutAndCloseWithAMatchingCount)
{
    // Open with 100.
    const long long shift = sessions->createSession(newShift(100));

    // Sell two items for 50 in cash.
    PosOrder sale;
    sale.name = QStringLiteral("Sale-1");
    sale.sessionId = shift;
    sale.dateOrder = Clock::now();
    sale.lines = {item(1, "Burger", 30), item(2, "Juice", 20)};
    sale.amountTotal = 50;
    const long long saleId = orders.createOrder(sale);
    payInCash(saleId);

    // Refund the juice (20) through the picker into the current draft, then pay it back.
    TillActionsMenu* actions = actionsFor(shift);
    RefundOrdersScreen* picker = pickRefund(*actions, saleId, 1);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(navigator.depth(), 3);
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.top() == till; }, 5000));
    ASSERT_TRUE(draftId);
    EXPECT_EQ(SnackBar::current(till)->text(), "Added 1 refund item to cart");
    EXPECT_EQ(reloads, 1);
    const PosOrder refund = *orders.getOrderById(*draftId);
    ASSERT_EQ(refund.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(refund.lines[0].qty, -1);
    EXPECT_DOUBLE_EQ(refund.amountTotal, -20);
    EXPECT_EQ(refund.lines[0].note, "Refund from Sale-1");
    payInCash(*draftId);

    // A second draft picked from the same sale before the first was paid
    // cannot return the juice again when it is completed.
    draftId.reset();
    PosOrder second = *currentDraft(shift);
    second.lines = {
        RefundLines::refundLine(*orders.getOrderById(saleId), orders.getOrderById(saleId)->lines[1], 1, Clock::now())};
    second.amountTotal = -20;
    ASSERT_TRUE(orders.updateOrder(*second.id, second));
    PosOrder paying = *orders.getOrderById(*second.id);
    paying.state = QStringLiteral("paid");
    paying.payments = {[] {
        PosPaymentLine p;
        p.paymentMethod = QStringLiteral("Cash");
        p.amount = -20;
        return p;
    }()};
    EXPECT_THROW(orders.updateOrder(*second.id, paying), PosError);
    orders.deleteOrder(*second.id);

    // Cash out 10: its voucher goes to the network printer.
    actions->handle(TillActions::Entry::CashOut);
    CashMovementDialog* dialog = actions->cashDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
    dialog->amountField()->setText("10");
    dialog->noteField()->setPlainText("change for the safe");
    QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->movement());
    EXPECT_EQ(dialog->movement()->reference, "COUT/00001");
    ASSERT_TRUE(printQueue.waitForIdle(20000));
    ASSERT_TRUE(networkPrinter.waitForEnded(1, 10s));
    ASSERT_EQ(networkPrinter.connections().size(), 1u);
    EXPECT_TRUE(networkPrinter.connections()[0].bytes.startsWith(QByteArray::fromHex("1b40")));

    // Close: 119.98 is refused, 120.00 closes the shift.
    auto* flow = new CloseShiftFlow(till, *sessions, orders, frameServices(), currency);
    bool closed = false;
    QObject::connect(flow, &CloseShiftFlow::closed, [&] { closed = true; });
    flow->start();
    CloseSessionDialog* close = flow->closeDialog();
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !close->isLoading(); }, 5000));
    EXPECT_DOUBLE_EQ(close->expectedCash().toReal(), 120);
    close->closingCashField()->setText("119.98");
    QTest::mouseClick(close->closeButton(), Qt::LeftButton);
    ASSERT_NE(close->mismatchBox(), nullptr);
    EXPECT_TRUE(close->mismatchBox()->text().contains("Difference: -0.02 EGP"));
    close->mismatchBox()->buttons().front()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return close->mismatchBox() == nullptr; }, 5000));
    EXPECT_TRUE(sessions->getSessionById(shift)->isOpen());

    close->closingCashField()->setText("120.00");
    QTest::mouseClick(close->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 20000));
    const PosSession done = *sessions->getSessionById(shift);
    EXPECT_EQ(done.state, "closed");
    EXPECT_EQ(done.cashRegisterBalanceEnd, 120.0);
    EXPECT_EQ(done.cashRegisterDifference, 0.0);
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Sessions");
}
