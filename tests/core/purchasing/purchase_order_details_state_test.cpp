/*
 * Tests the state object behind the bill details: which buttons it offers, what remains to be paid
 * and how its steps run. A step such as receive, pay or cancel reports its end through a callback,
 * and the payment data is then read again, which the loaded signal announces. The helpers loaded
 * and stepped wait for that signal, so a test looks at the state once it has settled. The tests of
 * buttons and remaining amounts use bills made in memory and do not load; the others store a draft
 * and run the real actions.
 */
#include "core/purchasing/purchase_order_details_state.h"
#include "bill_actions_fixture.h"
#include "core/partners/partner_store.h"
#include "support/branch_scale.h"
#include "support/step_end.h"

#include <QSignalSpy>
#include <optional>

namespace {

class BillDetailsStateTest : public BillActionsFixture {
protected:
    using Outcome = DocumentScreenState::Outcome;
    using Why = PurchaseOrderDetailsState::CancelRefusal::Why;

    // Can use the store here because the base class's members are constructed first; the tables
    // are filled later, in SetUp.
    PartnerStore partners{store};

    // Without an argument makePdf is empty, and the state then does not offer sharing.
    PurchaseOrderDetailsState::Services services(PurchaseOrderDetailsState::MakePdf makePdf = {})
    {
        return {actions, bills, partners, std::move(makePdf)};
    }

    static void loaded(PurchaseOrderDetailsState& state)
    {
        // Created before load, so that the signal cannot be missed. wait runs the event loop and
        // gives up after 5000 milliseconds.
        QSignalSpy done(&state, &DocumentScreenState::loaded);
        state.load();
        EXPECT_TRUE(done.wait(5000));
    }

    // Waits for a step and for the payment data read after it.
    template <typename Start>
    static Outcome stepped(PurchaseOrderDetailsState& state, Start&& start)
    {
        QSignalSpy done(&state, &DocumentScreenState::loaded);
        // A step without a reported outcome is turned into a refused one, so the caller's check on
        // ok() fails instead of reading an empty optional.
        const Outcome outcome = stepEnd<Outcome>(std::forward<Start>(start)).value_or(Outcome::refused());
        // The signal may already have come while stepEnd was waiting. count() is asked first
        // because wait only notices signals emitted after it is called.
        EXPECT_TRUE(done.count() > 0 || done.wait(5000));
        return outcome;
    }

    // The bill is not stored and has no id, so it suits only questions that are answered from its
    // own fields.
    static PurchaseOrder billIn(const char* state, const char* payment, double total = 10, double paid = 0)
    {
        PurchaseOrder b;
        b.state = QString::fromLatin1(state);
        b.paymentState = QString::fromLatin1(payment);
        b.amountTotal = total;
        b.amountPaid = paid;
        return b;
    }
};

}  // namespace

// The state is not loaded here, so the answers come from the bill alone. Cancel is offered on a
// received bill that is not fully paid, even though the action refuses it; cancelRefusal supplies
// the reason.
TEST_F(BillDetailsStateTest, TheButtonsFollowTheBill)
{
    struct Case {
        const char* state;
        const char* payment;
        double paid;
        bool edit, receive, pay, cancel, paymentState, paidRows;
    };
    const Case cases[] = {
        {PurchaseOrder::kDraft, PurchaseOrder::kNotPaid, 0, true, true, false, true, false, false},
        {PurchaseOrder::kReceived, PurchaseOrder::kNotPaid, 0, false, false, true, true, true, false},
        {PurchaseOrder::kReceived, PurchaseOrder::kPartial, 4, false, false, true, true, true, true},
        {PurchaseOrder::kReceived, PurchaseOrder::kPaid, 10, false, false, false, false, true, true},
        {PurchaseOrder::kCancel, PurchaseOrder::kNotPaid, 0, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const PurchaseOrderDetailsState state(billIn(c.state, c.payment, 10, c.paid), services());
        const std::string at = std::string(c.state) + " " + c.payment;
        EXPECT_EQ(state.offersEdit(), c.edit) << at;
        EXPECT_EQ(state.canReceive(), c.receive) << at;
        EXPECT_EQ(state.canPay(), c.pay) << at;
        EXPECT_EQ(state.offersCancel(), c.cancel) << at;
        EXPECT_EQ(state.showsPaymentState(), c.paymentState) << at;
        EXPECT_EQ(state.showsPaidRows(), c.paidRows) << at;
        // The bill totals 10, so a partial payment of 4 leaves 6; drafts and cancelled bills
        // report the full 10.
        EXPECT_DOUBLE_EQ(state.remaining(), 10 - c.paid) << at;
        EXPECT_FALSE(state.offersShare());
    }
}

TEST_F(BillDetailsStateTest, WhatRemainsAfterAPartialPaymentIsWholeUnitsOfTheCurrency)
{
    struct Case {
        int decimals;
        double total, paid, remaining;
    };
    // 33.333 paid of 100 leaves 66.67 at two decimals, not 66.667.
    const Case cases[] = {
        {2, 100, 33.333, 66.67},   {2, 0.3, 0.1 + 0.2, 0},    {2, 24.55, 24, 0.55},
        {3, 12.345, 4.002, 8.343}, {3, 100, 33.3333, 66.667}, {3, 1.0005, 1, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.paid << " of " << c.total);
        // Declared ahead of the state, so the decimals are set before an amount is worked out.
        const BranchScale scale(c.decimals);
        const PurchaseOrderDetailsState state(
            billIn(PurchaseOrder::kReceived, PurchaseOrder::kPartial, c.total, c.paid), services());
        // Compared exactly. In plain doubles 24.55 - 24 leaves a tail after 0.55, and 0.1 + 0.2 is
        // slightly more than 0.3, yet the results must be 0.55 and 0. At three decimals, the
        // 0.0005 left of 1.0005 becomes 0.001.
        EXPECT_EQ(state.remaining(), c.remaining);
    }
}

// One state object goes through the whole course, so its own bill has to be brought up to date by
// the steps.
TEST_F(BillDetailsStateTest, ADraftIsReceivedAndPaidAndThenNoLongerCancelled)
{
    PurchaseOrderDetailsState state(storedDraft({line(kOil, "Olive oil", 2, 10)}), services());
    loaded(state);
    EXPECT_FALSE(state.cancelRefusal());  // a draft without payments
    EXPECT_TRUE(stepped(state, [&](auto ended) { state.receive(ended); }).ok());
    EXPECT_TRUE(state.isReceived());
    const auto received = state.cancelRefusal();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->why, Why::received);

    // Pays 5 of 20, so the bill stays payable.
    EXPECT_TRUE(stepped(state, [&](auto ended) { state.pay(method(), 5, ended); }).ok());
    EXPECT_DOUBLE_EQ(state.bill().amountPaid, 5);
    EXPECT_TRUE(state.canPay());
    // The bill is now both received and partly paid; the posted payments are given as the reason
    // ahead of the received state.
    const auto posted = state.cancelRefusal();
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->why, Why::postedPayments);
    EXPECT_EQ(posted->count, 1u);
    EXPECT_DOUBLE_EQ(posted->sum, 5);
}

// receive returns before its step has ended, so the flags read right after it show the step still
// running. The event loop turns only in the wait further down.
TEST_F(BillDetailsStateTest, WhileADraftsStepRunsReceiveWaitsAndNothingElseStarts)
{
    PurchaseOrderDetailsState state(storedDraft({line(kOil, "Olive oil", 2, 10)}), services());
    loaded(state);
    EXPECT_FALSE(state.receiveWaits());
    QSignalSpy done(&state, &DocumentScreenState::loaded);
    std::optional<Outcome> received;
    state.receive([&](const Outcome& outcome) { received = outcome; });
    EXPECT_TRUE(state.receiveWaits());
    EXPECT_FALSE(state.canReceive());
    // Stays 0 to the end: a step that is turned away because another one runs does not call its
    // callback.
    int second = 0;
    state.cancel([&](const Outcome&) { ++second; });  // refused while the first runs
    ASSERT_TRUE(done.wait(5000));
    ASSERT_TRUE(received && received->ok());
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(state.receiveWaits());  // received: no longer a draft
    EXPECT_TRUE(state.canPay());
}

// A failed cancel must leave the object usable: the bill is still a draft, the payments are read
// again, and once the table is mended the same object cancels it.
TEST_F(BillDetailsStateTest, ADraftIsCancelledAndAFailedCancelReadsThePaymentsAgain)
{
    PurchaseOrderDetailsState state(storedDraft({line(kOil, "Olive oil", 1, 10)}), services());
    loaded(state);
    // Set after the draft is stored and loaded. Only updates are blocked, so the reading that
    // follows the failure still works.
    failWrites("purchase_orders", "UPDATE");
    QSignalSpy done(&state, &DocumentScreenState::loaded);
    const Outcome failed = stepEnd<Outcome>([&](auto ended) { state.cancel(ended); }).value_or(Outcome::refused());
    // failed is told apart from refused: the step did start and broke on the write.
    EXPECT_EQ(failed.kind, Outcome::Kind::failed);
    EXPECT_TRUE(done.count() > 0 || done.wait(5000));  // read again all the same
    EXPECT_TRUE(state.isDraft());
    mendWrites("purchase_orders");
    EXPECT_TRUE(stepped(state, [&](auto ended) { state.cancel(ended); }).ok());
    EXPECT_EQ(state.bill().state, PurchaseOrder::kCancel);
    EXPECT_FALSE(state.offersCancel());
}

TEST_F(BillDetailsStateTest, TheBillIsReadAgainAndItsPdfMade)
{
    PurchaseOrder draft = storedDraft({line(kOil, "Olive oil", 1, 10)});
    // Puts the number of lines into the path, so bill-1.pdf in the result shows that the maker was
    // given the bill's single line.
    PurchaseOrderDetailsState state(draft, services([](const Json& lines, const Json&) {
                                        return QStringLiteral("/tmp/bill-%1.pdf").arg(lines.size());
                                    }));
    EXPECT_TRUE(state.offersShare());
    draft.notes = QStringLiteral("from the form");
    // Changes the stored bill past the state object, which has to call reload to see the new
    // notes.
    ASSERT_TRUE(bills.updateOrder(*draft.id, draft));
    QSignalSpy done(&state, &DocumentScreenState::loaded);
    state.reload();
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(state.bill().notes, QStringLiteral("from the form"));
    // The path returned by the maker comes back as the message of the outcome.
    const auto pdf = stepEnd<Outcome>([&](auto ended) { state.makePdf(ended); });
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->message, "/tmp/bill-1.pdf");
}
