/*
 * Drives a PaymentDialogState through a payment with no dialog on screen: a sale goes in, the
 * methods load or fail, beginCompletion checks and starts the save, and completed or
 * completionFailed ends it. showReceipt then switches the same object from paying to the receipt,
 * which changes what the keys, the split and leaving do. The order of calls matters, because the
 * selected method, the typed amount and the processing flag stay in the state from one call to the
 * next.
 */
#include "core/checkout/payment_dialog_state.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

using Refusal = CheckoutPayment::Refusal;
using Step = PaymentDialogState::KeyStep;
using Leave = PaymentDialogState::Leave;

// Raw rows go through offeredMethods, so the tests get the methods as that function builds them.
// Cash stands first, and the tests rely on it being the method selected after loading.
std::vector<PaymentMethod> cashAndCard()
{
    return CheckoutPayment::offeredMethods({Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}},
                                            Json{{"id", 2}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}}},
                                           std::nullopt);
}

// A sale of 50 with an order (stored or not), or none.
CheckoutSale saleOf(bool hasOrder, bool stored = true)
{
    CheckoutSale sale;
    sale.total = 50;
    sale.orderName = QStringLiteral("Order 00007");
    // Without an order currentOrder stays empty, which leads to the noOrder refusal. An order
    // without an id is a different case: it is not refused, but reported as notStored.
    if (hasOrder) {
        PosOrder order;
        if (stored) order.id = 7;
        order.state = QStringLiteral("draft");
        order.amountTotal = 50;
        sale.currentOrder = order;
    }
    return sale;
}

TEST(PaymentDialogState, OffersTheWayToTheMethodsOnlyOnceLoadedWithoutAny)
{
    PaymentDialogState loading(saleOf(true));
    EXPECT_TRUE(loading.isLoading());
    EXPECT_FALSE(loading.offersMethodsHelp());

    PaymentDialogState none(saleOf(true));
    none.methodsLoaded({});
    EXPECT_FALSE(none.isLoading());
    EXPECT_TRUE(none.offersMethodsHelp());

    PaymentDialogState failed(saleOf(true));
    // A failed load ends the loading just as an empty list does, so the user is not left waiting
    // and gets the same help.
    failed.methodsFailed();
    EXPECT_FALSE(failed.isLoading());
    EXPECT_TRUE(failed.offersMethodsHelp());

    PaymentDialogState offered(saleOf(true));
    offered.methodsLoaded(cashAndCard());
    EXPECT_FALSE(offered.offersMethodsHelp());
    // Nothing was selected by hand: loading alone picks the first offered method.
    ASSERT_TRUE(offered.payment().selectedMethod());
    EXPECT_EQ(offered.payment().selectedMethod()->name, QStringLiteral("Cash"));
}

// What a completion's checks find, and whether it then goes on saving.
TEST(PaymentDialogState, ACompletionGoesOnOnlyWithAMethodAndAStoredOrder)
{
    const struct {
        const char* what;
        bool methods;
        bool hasOrder;
        bool stored;
        Refusal refusal;
        bool notStored;
    } cases[] = {
        {"a stored order paid in cash", true, true, true, Refusal::none, false},
        {"no method", false, true, true, Refusal::methodRequired, false},
        {"no order", true, false, true, Refusal::noOrder, false},
        {"an order never stored", true, true, false, Refusal::none, true},
    };
    for (const auto& c : cases) {
        PaymentDialogState state(saleOf(c.hasOrder, c.stored));
        state.methodsLoaded(c.methods ? cashAndCard() : std::vector<PaymentMethod>{});
        // mayComplete is true even for the cases that fail below. It does not look at the method
        // or the order; beginCompletion does.
        ASSERT_TRUE(state.mayComplete()) << c.what;
        const PaymentDialogState::Check check = state.beginCompletion();
        EXPECT_EQ(check.refusal, c.refusal) << c.what;
        EXPECT_EQ(check.notStored, c.notStored) << c.what;
        // Both conditions are needed: the never stored order has Refusal::none and still must not
        // go on. When the check stops, the state is not processing, so the user can correct the
        // sale and try again.
        const bool goesOn = c.refusal == Refusal::none && !c.notStored;
        EXPECT_EQ(check.passes(), goesOn) << c.what;
        EXPECT_EQ(state.isProcessing(), goesOn) << c.what;
        EXPECT_EQ(state.mayComplete(), !goesOn) << c.what;
    }
}

TEST(PaymentDialogState, ASavedSaleHoldsItsPaidOrderAndAFailedSaveMayBeTriedAgain)
{
    PaymentDialogState state(saleOf(true));
    state.methodsLoaded(cashAndCard());
    state.payment().setAmountText(QStringLiteral("60"));
    ASSERT_TRUE(state.beginCompletion().passes());
    // While the save runs the dialog may not be left. After the failure, leaving means reject,
    // since nothing was paid.
    EXPECT_EQ(state.leave(), Leave::stay);
    state.completionFailed();
    EXPECT_TRUE(state.mayComplete());
    EXPECT_EQ(state.leave(), Leave::reject);

    // The typed 60 survives the failed save, so the second attempt needs no new input.
    ASSERT_TRUE(state.beginCompletion().passes());
    EXPECT_EQ(state.orderId(), 7);
    const PosOrder paid = state.paidOrder(QDateTime(QDate(2026, 3, 2), QTime(12, 30)));
    EXPECT_EQ(paid.state, QStringLiteral("paid"));
    // 60 was handed over for a sale of 50: the order records 50 as paid and 60 - 50 = 10 as
    // returned, not the 60 that was typed.
    EXPECT_DOUBLE_EQ(paid.amountPaid, 50);
    EXPECT_DOUBLE_EQ(paid.amountReturn, 10);
    state.completed(paid);
    EXPECT_FALSE(state.isProcessing());
    EXPECT_EQ(state.sale().currentOrder->state, QStringLiteral("paid"));

    state.showReceipt();
    EXPECT_FALSE(state.mayComplete());
    EXPECT_FALSE(state.maySplit());
    EXPECT_EQ(state.leave(), Leave::accept);
}

TEST(PaymentDialogState, TheKeysCompleteOrCancelThePaymentAndCloseTheReceipt)
{
    const struct {
        // One key is tried twice on the same state, first while paying and then on the receipt. F2
        // and Escape lose their meaning there, so only Return and Enter close the receipt.
        int key;
        Step paying;
        Step receipt;
    } cases[] = {
        {Qt::Key_Return, Step::complete, Step::accept},
        {Qt::Key_Enter, Step::complete, Step::accept},
        {Qt::Key_F2, Step::complete, Step::pass},
        {Qt::Key_Escape, Step::cancel, Step::pass},
        {Qt::Key_A, Step::pass, Step::pass},
    };
    for (const auto& c : cases) {
        PaymentDialogState state(saleOf(true));
        EXPECT_EQ(state.stepFor(c.key), c.paying) << c.key;
        EXPECT_TRUE(state.maySplit());
        state.showReceipt();
        EXPECT_EQ(state.stepFor(c.key), c.receipt) << c.key;
    }
}

}  // namespace
