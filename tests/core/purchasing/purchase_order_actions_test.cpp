/*
 * Runs the purchase order actions against real tables: receiving, cancelling, paying, settling and
 * listing bills. A draft can be received or cancelled, and takes payments through pay only once
 * received; the tests follow that path and try refused steps too. They read rows back through the
 * store and the services, so they check what was stored and not just what was returned. Where a
 * write is made to fail, equal row counts before and after show that the action is one unit. Steps
 * inside a test build on the same tables, so their order matters.
 */
#include "bill_actions_fixture.h"
#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_entry_service.h"
#include "core/inventory/product_move_service.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "support/branch_scale.h"
#include "support/money_sums.h"

#include <cmath>
#include <functional>

namespace {

using BillActionsTest = BillActionsFixture;

// One line carries tax and needs a conversion from dozens into the product's unit; the other is
// already in that unit and names a variant. The oil's final 24 rather than 29 shows that the 5
// seeded without a move is replaced, not added to.
TEST_F(BillActionsTest, ReceivingMovesEveryLineInItsUnitAndPostsTheBillsEntry)
{
    const auto draft = storedDraft(
        {line(kOil, "Olive oil", 2, 60, 18, kDozen), line(kShirt, "T-shirt (L)", 3, 20, 0, kUnit, kShirtLarge)});
    const auto received = actions.receive(*draft.id);
    EXPECT_EQ(received.state, "received");
    // Asserted before the dereference below. The date can be compared for equality because the
    // fixture holds the clock still.
    ASSERT_TRUE(received.billReceivedDate.has_value());
    EXPECT_EQ(*received.billReceivedDate, now);
    EXPECT_EQ(received.paymentState, "not_paid");

    // The indexes below expect the moves in the order of the bill's lines.
    const auto moves = store.findRecords(ProductMoveService::kTable, "reference_id", *draft.id);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0]["move_type"], "purchase");
    EXPECT_EQ(moves[0]["quantity"], 24.0);  // two dozen in the oil's units
    EXPECT_EQ(moves[0]["notes"], "Vendor Bill: Nile Foods");
    EXPECT_EQ(moves[0]["reference_name"], draft.name.toStdString());
    EXPECT_EQ(moves[1]["variant_id"], kShirtLarge);
    EXPECT_EQ(moves[1]["quantity"], 3.0);
    // The on-hand quantity is rebuilt from the moves once the unit has committed.
    EXPECT_EQ(store.findRecord("products", kOil)->at("qty_available"), 24.0);

    const auto entries = graph.journalEntries.getAllEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].referenceId, draft.id);
    EXPECT_EQ(entries[0].referenceName, draft.name);
    double debit = 0;
    double credit = 0;
    // Only the sums of both sides are compared, so the test does not depend on which accounts the
    // lines use.
    for (const auto& l : entries[0].lines) {
        debit += l.debit;
        credit += l.credit;
    }
    EXPECT_NEAR(debit, 198, 1e-9);  // 120 + 18 + 60
    EXPECT_NEAR(credit, 198, 1e-9);

    // Received once: a second press finds no draft and writes nothing.
    EXPECT_EQ(failureOf([&] { actions.receive(*draft.id); }), PurchaseOrderActions::kNotDraft);
    EXPECT_EQ(store.countRecords(ProductMoveService::kTable), 2u);

    // A bill without lines moves nothing and still posts its totals.
    const auto empty = storedDraft({});
    // The entry count goes from 1 to 2 here, while the move count stays at the 2 of the first
    // bill.
    EXPECT_EQ(actions.receive(*empty.id).state, "received");
    EXPECT_EQ(graph.journalEntries.getAllEntries().size(), 2u);
    EXPECT_EQ(store.countRecords(ProductMoveService::kTable), 2u);
}

// The cases break the receipt at different points: on the second line's move, on the insert of a
// move, on the insert of the entry and on the update of the bill itself. What was written before
// that point must be undone, so row counts, state and received date are all checked.
TEST_F(BillActionsTest, AFailureAtEachStepOfTheReceiptLeavesADraftAndNothingElse)
{
    const struct {
        const char* what;
        std::vector<PurchaseOrderLine> lines;
        // Null for the refused move, which fails on its own data: 999 is not a seeded variant. Its
        // first line is valid, so the check also shows that no move for the oil stays behind.
        const char* table;  // whose writes fail, or none
        const char* event;
    } cases[] = {
        {"a refused move",
         {line(kOil, "Olive oil", 1, 10), line(kShirt, "Gone", 1, 5, 0, kUnit, 999)},
         nullptr,
         nullptr},
        {"the moves' table", {line(kOil, "Olive oil", 1, 10)}, "product_moves", "INSERT"},
        {"the entry's table", {line(kOil, "Olive oil", 1, 10)}, "journal_entries", "INSERT"},
        {"the bill's table", {line(kOil, "Olive oil", 1, 10)}, "purchase_orders", "UPDATE"},
    };
    // The oil's stock builds up over the loop. Three cases name a table and are received after
    // mending with one oil each; the first is never received, hence 3 at the end.
    for (const auto& c : cases) {
        const auto draft = storedDraft(c.lines);
        // Taken after the draft is stored and before the trigger is set, so that the failed
        // receipt is all that lies between the two counts.
        const auto before = counts();
        if (c.table) failWrites(c.table, c.event);
        EXPECT_FALSE(failureOf([&] { actions.receive(*draft.id); }).isEmpty()) << c.what;
        // Has to come before the second receipt below, which writes to the same table.
        if (c.table) mendWrites(c.table);
        EXPECT_EQ(counts(), before) << c.what;
        const auto stored = bills.getOrderById(*draft.id);
        EXPECT_EQ(stored->state, "draft") << c.what;
        EXPECT_FALSE(stored->billReceivedDate.has_value()) << c.what;
        // Mended, the same bill is received in full.
        if (c.table) {
            EXPECT_EQ(actions.receive(*draft.id).state, "received") << c.what;
        }
    }
    // The three mended receipts, rebuilt from their moves.
    EXPECT_EQ(store.findRecord("products", kOil)->at("qty_available"), 3.0);
}

// The right is checked ahead of the bill's state: for a permitted user, pay on a draft answers
// kNotPayable, yet here the answer is kNoRight.
TEST_F(BillActionsTest, ReceivingCancellingAndPayingNeedTheRightAsTheyRun)
{
    const auto draft = storedDraft({line(kOil, "Olive oil", 1, 10)});
    User clerk;
    clerk.id = 2;
    clerk.username = QStringLiteral("clerk");
    // The right to create orders covers none of the three actions below.
    clerk.accessRights.set(QStringLiteral("purchasing.create_po"), true);
    graph.signedInUser.set(clerk);
    const QString refused = PurchaseOrderActions::kNoRight;
    EXPECT_EQ(failureOf([&] { actions.receive(*draft.id); }), refused);
    EXPECT_EQ(failureOf([&] { actions.cancel(*draft.id); }), refused);
    EXPECT_EQ(failureOf([&] { actions.pay(*draft.id, method(), 1); }), refused);
    EXPECT_EQ(store.countRecords(ProductMoveService::kTable), 0u);
    // The refusals left the bill a draft, so the same one can be received once the clerk holds
    // purchasing.confirm_po.
    clerk.accessRights.set(QStringLiteral("purchasing.confirm_po"), true);
    graph.signedInUser.set(clerk);
    EXPECT_EQ(actions.receive(*draft.id).state, "received");
}

// The answer depends on the bill's state and on the payments that name the bill as their
// reference. Posted and draft payments give different messages, and the posted one also states the
// sum.
TEST_F(BillActionsTest, CancelTakesOnlyADraftWithoutPaymentsMadeFromIt)
{
    // Stores the payment directly through the payment service, since pay refuses a bill that is
    // still a draft. The reference type and id are what tie the payment to the bill.
    const auto withPayment = [&](const char* state, double amount) {
        const auto draft = storedDraft({line(kOil, "Olive oil", 1, 200)});
        Payment p;
        p.name = payments.generatePaymentNumber("outbound");
        p.paymentType = QString::fromLatin1(Payment::kOutbound);
        p.partnerType = QStringLiteral("supplier");
        p.partnerId = 7;
        p.amount = amount;
        p.state = QString::fromLatin1(state);
        p.referenceType = QStringLiteral("purchase_order");
        p.referenceId = *draft.id;
        payments.createPayment(p);
        return draft;
    };
    const struct {
        const char* what;
        // A function rather than a bill, so that a bill is created only when its case runs. The
        // lambdas capture locals by reference and must be called before the test returns.
        std::function<PurchaseOrder()> bill;
        QString refusal;  // empty: cancelled
    } cases[] = {
        {"a plain draft", [&] { return storedDraft({line(kOil, "Olive oil", 1, 10)}); }, {}},
        {"a posted payment", [&] { return withPayment("posted", 150); },
         QStringLiteral("This bill has 1 posted payment(s) totaling 150.00.\n\n"
                        "Please cancel all payments first before canceling the bill.")},
        {"a draft payment", [&] { return withPayment("draft", 20); },
         QStringLiteral("This bill has 1 draft payment(s).\n\n"
                        "Please cancel all draft payments first before canceling the bill.")},
        // Its stock and payable stay booked: a supplier return takes goods back.
        {"a received bill", [&] { return receivedBill(30); }, PurchaseOrderActions::kReceivedNotCancelled},
        {"a cancelled bill",
         [&] {
             // Cancelled once here, so the cancel in the loop is the second one.
             const auto d = storedDraft({line(kOil, "Olive oil", 1, 10)});
             return actions.cancel(*d.id);
         },
         PurchaseOrderActions::kAlreadyCancelled},
    };
    for (const auto& c : cases) {
        const auto bill = c.bill();
        // Read before the attempt, because a refusal must leave the state as it was, be it draft,
        // received or cancel.
        const QString before = bills.getOrderById(*bill.id)->state;
        const QString failure = failureOf([&] { actions.cancel(*bill.id); });
        EXPECT_EQ(failure, c.refusal) << c.what;
        EXPECT_EQ(bills.getOrderById(*bill.id)->state, c.refusal.isEmpty() ? QStringLiteral("cancel") : before)
            << c.what;
    }
}

// Needs no fixture: cancelStop is static and works on the list it is given. BranchScale sets the
// number of decimals for the case before the amounts are added up.
TEST(BillCancelStop, ThePostedPaymentsAddUpInUnitsOfTheCurrency)
{
    for (const MoneySum& c : moneySums()) {
        const BranchScale scale(c.decimals);
        std::vector<Payment> payments;
        for (const double amount : c.amounts) {
            Payment p;
            p.amount = amount;
            p.state = QString::fromLatin1(Payment::kPosted);
            payments.push_back(p);
        }
        // A draft payment of 5 is mixed in and must reach neither the posted count nor the posted
        // sum.
        Payment draft;
        draft.amount = 5;
        draft.state = QString::fromLatin1(Payment::kDraft);
        payments.push_back(draft);
        const auto stop = PurchaseOrderActions::cancelStop(payments);
        EXPECT_EQ(stop.posted, c.amounts.size());
        // Compared without a tolerance. Adding plain doubles can leave a tail, as 0.1 + 0.2 does,
        // and that would fail here.
        EXPECT_EQ(stop.postedSum, c.sum) << c.sum << " at " << c.decimals;
    }
}

// The amounts run in turn against one bill of 100. The first four are refused: zero, negative, a
// cent too much and not a number. Then 40 leaves 60, and 60.004 is accepted because it exceeds the
// rest by less than half a cent, and it closes the bill.
TEST_F(BillActionsTest, APaymentIsPostedSettledAndTheBillPaidInOneUnit)
{
    const auto bill = receivedBill(100);
    const struct {
        double amount;
        bool accepted;
    } amounts[] = {{0, false}, {-5, false}, {100.01, false}, {std::nan(""), false}, {40, true}, {60.004, true}};
    for (const auto& a : amounts) {
        const QString failure = failureOf([&] { actions.pay(*bill.id, method(2), a.amount); });
        EXPECT_EQ(failure.isEmpty(), a.accepted) << a.amount << ": " << failure.toStdString();
        if (!a.accepted) {
            EXPECT_EQ(failure, PurchaseOrderActions::kInvalidAmount) << a.amount;
        }
    }
    const auto stored = *bills.getOrderById(*bill.id);
    EXPECT_EQ(stored.paymentState, "paid");
    const auto made = payments.getPaymentsByReference("purchase_order", *bill.id);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].paymentType, "outbound");
    EXPECT_EQ(made[0].partnerType, "supplier");
    EXPECT_EQ(made[0].partnerId, 7);
    EXPECT_EQ(made[0].state, "posted");
    // The first number is still free after four refused attempts, so a refused payment does not
    // use one up.
    EXPECT_EQ(made[0].name, "PAY/00001");
    EXPECT_EQ(made[0].paymentMethodName, "Bank");  // an inactive method pays like an active one
    EXPECT_EQ(made[0].memo, QStringLiteral("Payment for vendor bill ") + bill.name);
    EXPECT_TRUE(made[0].journalEntryId.has_value());
    EXPECT_EQ(reconciliations.getReconciliationsByInvoice("purchase_order", *bill.id).size(), 2u);
    // A bill already paid is refused for its state, with kNotPayable, and not for the amount.
    EXPECT_EQ(failureOf([&] { actions.pay(*bill.id, method(), 1); }), PurchaseOrderActions::kNotPayable);

    // A draft takes no payment; a failure at the settlement stores neither the payment nor its entry.
    const auto draft = storedDraft({line(kOil, "Olive oil", 1, 10)});
    EXPECT_EQ(failureOf([&] { actions.pay(*draft.id, method(), 1); }), PurchaseOrderActions::kNotPayable);
    const auto second = receivedBill(50);
    // Covers payments, journal entries and settlements together, so one comparison shows that the
    // whole unit was undone.
    const auto before = counts();
    // Not mended again, as the steps after the failed payment only read.
    failWrites("payment_reconciliations");
    EXPECT_FALSE(failureOf([&] { actions.pay(*second.id, method(), 10); }).isEmpty());
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(bills.getOrderById(*second.id)->paymentState, "not_paid");
}

// The paid amount has two sources: live settlement rows, and posted payments that reference the
// bill but never had such a row. A payment whose row was cancelled belongs to neither: 30 made
// here and unreconciled counts as 0, whereas 25 stored directly counts as 25.
TEST_F(BillActionsTest, ThePaidStateFollowsLiveRowsAndPaymentsThatNeverHadOne)
{
    // Each case: on a received bill of 100, payments made here (settled),
    // payments made from the bill that never had a row (direct), then the
    // settlements of the made-here ones cancelled.
    const struct {
        const char* what;
        std::vector<double> madeHere;
        std::vector<double> direct;
        std::vector<std::size_t> unreconciled;
        double paid;
        const char* state;
    } cases[] = {
        {"equal", {100}, {}, {}, 100, "paid"},
        {"a cent short", {99.99}, {}, {}, 99.99, "partial"},
        {"zero", {}, {}, {}, 0, "not_paid"},
        {"direct", {}, {25}, {}, 25, "partial"},
        {"settled and direct", {60}, {40}, {}, 100, "paid"},
        {"unreconciled lowers it", {30, 20}, {}, {0}, 20, "partial"},
        {"every one unreconciled", {30}, {}, {0}, 0, "not_paid"},
    };
    for (const auto& c : cases) {
        const auto bill = receivedBill(100);
        std::vector<long long> paid;
        // pay returns the id of the payment. The ids keep the order of madeHere, which is what the
        // indexes in unreconciled refer to.
        for (double amount : c.madeHere) paid.push_back(actions.pay(*bill.id, method(), amount));
        for (double amount : c.direct) {
            Payment p;
            p.name = payments.generatePaymentNumber("outbound");
            p.paymentType = QString::fromLatin1(Payment::kOutbound);
            p.partnerType = QStringLiteral("supplier");
            p.partnerId = 7;
            p.amount = amount;
            p.state = QString::fromLatin1(Payment::kPosted);
            p.referenceType = QStringLiteral("purchase_order");
            p.referenceId = *bill.id;
            payments.createPayment(p);
        }
        // With 30 and 20 paid and index 0, the settlement of the 30 is cancelled and 20 remains.
        // front() relies on the settlement that pay made.
        for (std::size_t i : c.unreconciled)
            ASSERT_TRUE(actions.unreconcile(*reconciliations.getReconciliationsByPayment(paid[i]).front().id));
        // The bill is read again first, as the one returned by receivedBill predates the payments.
        const auto details = actions.details(*bills.getOrderById(*bill.id));
        EXPECT_NEAR(details.bill.amountPaid, c.paid, 1e-9) << c.what;
        EXPECT_EQ(details.bill.paymentState, c.state) << c.what;
        // The stored bill has to agree too, not only the copy inside the details.
        EXPECT_NEAR(bills.getOrderById(*bill.id)->amountPaid, c.paid, 1e-9) << c.what;
        // Unreconciling keeps the payment itself: this list does not shrink, while the list of
        // settlements below does.
        EXPECT_EQ(details.payments.size(), c.madeHere.size() + c.direct.size()) << c.what;
        EXPECT_EQ(details.reconciliations.size(), c.madeHere.size() - c.unreconciled.size()) << c.what;
        // Both seeded methods are listed, the inactive Bank included.
        EXPECT_EQ(details.methods.size(), 2u) << c.what;
    }
}

// The bills are created in the order a, b, c, d, while their dates give b (9th), c (5th), a (3rd),
// d (1st), so sorting by id in either direction would not pass.
TEST_F(BillActionsTest, TheListPagesNewestFirstByStateAndSearch)
{
    // Stores a bill directly in the wanted state, without lines and without going through the
    // actions.
    const auto make = [&](const char* partner, int day, const char* state) {
        PurchaseOrder b;
        b.name = bills.generateOrderNumber();
        b.partnerId = 7;
        b.partnerName = QString::fromUtf8(partner);
        b.orderDate = QDateTime(QDate(2026, 1, day), QTime(9, 0));
        b.state = QString::fromLatin1(state);
        return bills.createOrder(b);
    };
    const long long a = make("Nile Foods", 3, "draft");
    const long long b = make("Delta Oils", 9, "received");
    const long long c = make("nile foods", 5, "received");
    const long long d = make("Cairo Paper", 1, "cancel");
    // Walks the list two bills at a time, passing page.next back as after, and joins the ids. A
    // bill skipped or repeated where two pages meet would show in the result.
    const auto ids = [&](const PurchaseOrderService::ListQuery& q) {
        std::vector<long long> out;
        PurchaseOrderService::ListQuery walk = q;
        walk.limit = 2;
        // Caps the walk, so that a cursor that never runs out fails the comparison instead of
        // hanging the test.
        for (int guard = 0; guard < 10; ++guard) {
            const auto page = bills.listPage(walk);
            for (const auto& bill : page.bills) out.push_back(*bill.id);
            if (!page.next) break;
            walk.after = page.next;
        }
        return out;
    };
    const auto query = [](const char* state, const char* search) {
        PurchaseOrderService::ListQuery q;
        q.state = QString::fromLatin1(state);
        q.search = QString::fromUtf8(search);
        return q;
    };
    // The search ignores case and keeps blanks: "nile " matches because a blank follows Nile
    // inside the name, while "foods " finds nothing, as the names end there. The percent sign is
    // an ordinary character and not a wildcard. A state that no bill has gives an empty list.
    const struct {
        const char* state;
        const char* search;
        std::vector<long long> expected;
    } cases[] = {
        {"all", "", {b, c, a, d}}, {"received", "", {b, c}},         {"complete", "", {}},
        {"all", "NILE", {c, a}},   {"all", "bill/00", {b, c, a, d}}, {"all", "nile ", {c, a}},
        {"all", "foods ", {}},     {"draft", "nile", {a}},           {"all", "%", {}},
    };
    for (const auto& k : cases) EXPECT_EQ(ids(query(k.state, k.search)), k.expected) << k.state << " " << k.search;
}

}  // namespace
