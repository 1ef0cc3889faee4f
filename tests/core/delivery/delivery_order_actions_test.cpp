/*
 * Runs the board's actions on stored orders: collecting, cancelling, editing, assigning and
 * listing the payment methods. An action takes an order's id and works on the stored order, so the
 * tests change the order or the user between reading and acting. Success is followed into the
 * order, the product moves, the journal, the payments and the bill for the delivery fee. A refusal
 * must give its exact message and leave the order's row as it was. The assignment tests come last
 * and reuse the same helpers.
 */
#include "core/accounting/journal_entry_service.h"
#include "core/common/pos_error.h"
#include "core/inventory/product_move_service.h"
#include "core/payments/payment.h"
#include "core/payments/payment_service.h"
#include "core/settings/settings_service.h"
#include "delivery_fixture.h"

#include <map>
#include <string>

namespace {

// Adds to the fixture a way to see whether a completion wrote anything, an order ready to collect,
// and the message of a refusal.
class DeliveryActionsTest : public DeliveryFixtureOf<> {
public:
    // The row counts of every table a completion writes.
    std::map<std::string, std::size_t> completionCounts()
    {
        std::map<std::string, std::size_t> out;
        for (const char* t :
             {"product_moves", "journal_entries", "payments", "payment_reconciliations", "purchase_orders"}) {
            out[t] = store.countRecords(t);
        }
        return out;
    }
    // The default man is the second Sami, id 10, because a search by name would meet id 9 first.
    // With the fee of 15 the order has 38 due.
    PosOrder assigned(double fee = 15, long long man = 10)
    {
        return stored(Made{.deliveryManId = man, .deliveryManName = "Sami", .fee = fee});
    }
    // Turns a refusal into its message, so that one comparison covers both the refused and the
    // accepted cases. Only a PosError is caught; another exception passes through and fails the
    // test.
    std::string refusalOf(const std::function<void()>& act)
    {
        try {
            act();
        } catch (const PosError& e) {
            return e.what();
        }
        return "no refusal";
    }
};

// One collection must complete the whole sale: the order paid, one product move for its one line,
// journal entries, one payment of 38 and one bill for the fee of 15.
TEST_F(DeliveryActionsTest, ACollectionLeavesTheOrderPaidWithItsSaleAndOnePaymentOfWhatWasCollected)
{
    const PosOrder order = assigned();
    actions.collectPayment(*order.id, QStringLiteral("Cash"), 38);

    const PosOrder paid = *orders.getOrderById(*order.id);
    EXPECT_EQ(paid.state, QStringLiteral("paid"));
    // The amount paid takes in the fee, so it is 38 although the lines come to 23.
    EXPECT_DOUBLE_EQ(paid.amountPaid, 38);
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_DOUBLE_EQ(paid.payments[0].amount, 38);
    EXPECT_EQ(store.findRecords(ProductMoveService::kTable, "reference_id", *order.id).size(), 1u);
    EXPECT_FALSE(graph.journalEntries.getEntriesByReference(*order.id).empty());
    const auto payments = graph.payments.getPaymentsByReference(QStringLiteral("pos_order"), *order.id);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_DOUBLE_EQ(payments[0].amount, 38);
    const auto bills = store.readTable("purchase_orders");
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_DOUBLE_EQ(bills[0]["amount_total"].get<double>(), 15);
}

// 38.00 is due (23.00 and a fee of 15.00): less is refused, naming the amount
// due, unless a user who may collect debts records the shortfall, which the
// delivery man then owes on the ledger.
TEST_F(DeliveryActionsTest, LessThanTheAmountDueIsRefusedUnlessTheShortfallIsRecordedAsOwed)
{
    // One attempt at collecting. A null refusal means that it goes through, and owed is then what
    // stays with the delivery man.
    struct Case {
        const char* what;
        double collected;
        bool record;
        const char* right;    // besides the board's own
        const char* refusal;  // none: paid
        double owed;          // by the delivery man
    };
    // A shortfall needs both the record flag and a debts or financial right: the right alone is
    // refused, and so is the flag alone. 37.996 is 0.004 short of 38, less than half a cent, and
    // passes with nothing owed. Recording 20 collected leaves 18 owed.
    const std::vector<Case> cases{
        {"nothing collected", 0, false, nullptr, "Collected 0.00, less than the amount due of 38.00", 0},
        {"part collected", 20, false, "pos.financial.debts", "Collected 20.00, less than the amount due of 38.00", 0},
        {"recorded without the right", 20, true, nullptr, DeliveryOrderActions::kNoShortfallRight, 0},
        {"half a cent short", 37.996, false, nullptr, nullptr, 0},
        {"more than due", 40, false, nullptr, nullptr, 0},
        {"recorded with the debts right", 20, true, "pos.financial.debts", nullptr, 18},
        {"nothing collected, recorded with the financial right", 0, true, "pos.financial.all", nullptr, 38},
    };
    // What the order's entries and payments leave on the receivable of a partner.
    const auto receivableOf = [&](const PosOrder& order, long long partner) {
        // Gathers the entries booked under the order, then follows each payment to its own entry
        // through journalEntryId. Both are needed: the sale raises the receivable and the payment
        // lowers it.
        std::vector<JournalEntry> booked = graph.journalEntries.getEntriesByReference(*order.id);
        for (const Payment& p : graph.payments.getPaymentsByReference(QStringLiteral("pos_order"), *order.id))
            booked.push_back(*graph.journalEntries.getEntryById(*p.journalEntryId));
        double net = 0;
        for (const JournalEntry& e : booked) {
            // Debits less credits on the receivable for the given partner: above zero he still
            // owes, and zero means settled.
            for (const JournalLine& l : e.lines)
                if (l.accountCode == QLatin1String("1100") && l.partnerId == partner) net += l.debit - l.credit;
        }
        return net;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList rights{QStringLiteral("pos.access")};
        if (c.right) rights << QString::fromLatin1(c.right);
        signIn(rights);
        // A new order for each case, since a collected one can no longer be collected.
        const PosOrder order = assigned(15);
        const Json before = *store.findRecord("pos_orders", *order.id);
        // The store is shared by the cases and fills up as they succeed, so the counts are taken
        // afresh just before each attempt.
        const auto counts = completionCounts();
        const std::string refusal =
            refusalOf([&] { actions.collectPayment(*order.id, QStringLiteral("Cash"), c.collected, c.record); });
        // A refused collection must leave the order's row and the completion tables as they were,
        // with no half-written sale.
        if (c.refusal) {
            EXPECT_EQ(refusal, c.refusal);
            EXPECT_EQ(*store.findRecord("pos_orders", *order.id), before);
            EXPECT_EQ(completionCounts(), counts);
            continue;
        }
        EXPECT_EQ(refusal, "no refusal");
        const PosOrder paid = *orders.getOrderById(*order.id);
        EXPECT_EQ(paid.state, QStringLiteral("paid"));
        // The shortfall is kept on the order too, and is 0 when the amount was met or passed.
        EXPECT_DOUBLE_EQ(paid.deliveryShortfall, c.owed);
        // When nothing is collected no payment is written, not even one of zero, although the
        // order ends up paid.
        EXPECT_EQ(graph.payments.getPaymentsByReference(QStringLiteral("pos_order"), *order.id).size(),
                  c.collected > 0 ? 1u : 0u);
        // Compared with a small tolerance because the net is a sum of doubles.
        EXPECT_NEAR(receivableOf(paid, 10), c.owed, 1e-9) << "Sami owes the shortfall";
        if (c.owed > 0) {
            // The customer's debt moves to the delivery man: she nets to zero even when he handed
            // in less than she owed.
            EXPECT_NEAR(receivableOf(paid, 5), 0, 1e-9) << "Mona paid him all of it";
        }
    }
}

// Both men are called Sami, so a lookup by name would give the two bills to the same partner. The
// bill is taken from the end of the table, where the latest collection put it.
TEST_F(DeliveryActionsTest, TheFeeGoesToTheContractorTheOrderNamesNotTheFirstOfHisName)
{
    for (const long long man : {10LL, 9LL}) {
        const PosOrder order = assigned(15, man);
        actions.collectPayment(*order.id, QStringLiteral("Cash"), 38);
        const auto bills = store.readTable("purchase_orders");
        EXPECT_EQ(bills.back()["partner_id"].get<long long>(), man);
    }
}

// Collecting, cancelling and editing must each look at the stored state again, because the board
// may show an order that has since been paid or cancelled.
TEST_F(DeliveryActionsTest, AStaleBoardIsRefusedAndWritesNothing)
{
    struct Case {
        const char* storedState;
        const char* action;
    };
    for (const Case& c :
         {Case{"cancelled", "collect"}, Case{"paid", "cancel"}, Case{"cancelled", "edit"}, Case{"paid", "collect"}}) {
        // The board read the order pending and assigned; since then another till or board moved it on.
        const PosOrder onBoard = stored(Made{.deliveryManId = 9, .deliveryManName = "Sami", .fee = 15});
        // The order is moved on by the real actions and not by writing a state, so a paid one
        // already has its moves, entries and payment when the stale action comes.
        if (QLatin1String(c.storedState) == QLatin1String("paid")) {
            actions.collectPayment(*onBoard.id, QStringLiteral("Card"), 38);
        } else {
            actions.cancelOrder(*onBoard.id, QString());
        }
        // Taken after the order was moved on, so a difference below can come only from the refused
        // action.
        const Json before = *store.findRecord("pos_orders", *onBoard.id);
        const auto counts = completionCounts();
        const std::string refusal = refusalOf([&] {
            if (QLatin1String(c.action) == QLatin1String("collect")) {
                actions.collectPayment(*onBoard.id, QStringLiteral("Cash"), 38);
            } else if (QLatin1String(c.action) == QLatin1String("cancel")) {
                actions.cancelOrder(*onBoard.id, QStringLiteral("late"));
            } else {
                actions.editOrder(*onBoard.id, QStringLiteral("elsewhere"), {QStringLiteral("5")});
            }
        });
        EXPECT_EQ(refusal, DeliveryOrderActions::kNotPending) << c.storedState << " " << c.action;
        EXPECT_EQ(*store.findRecord("pos_orders", *onBoard.id), before) << c.storedState << " " << c.action;
        EXPECT_EQ(completionCounts(), counts) << c.storedState << " " << c.action;
    }
}

// The unassigned order has no fee, so 23 is its full amount and the refusal comes from the missing
// delivery man. The assigned one refuses the edit and keeps its quantity of 2. An id without an
// order gives the message for an order that was not updated.
TEST_F(DeliveryActionsTest, AnOrderAssignedSinceTheBoardReadItIsNotEditedAndAnUnassignedOneNotCollected)
{
    const PosOrder unassigned = stored(Made{});
    EXPECT_EQ(refusalOf([&] { actions.collectPayment(*unassigned.id, QStringLiteral("Cash"), 23); }),
              DeliveryOrderActions::kNotAssigned);
    const PosOrder order = assigned();
    EXPECT_EQ(refusalOf([&] { actions.editOrder(*order.id, QString(), {QStringLiteral("9")}); }),
              DeliveryOrderActions::kAssignedNotEdited);
    EXPECT_DOUBLE_EQ(orders.getOrderById(*order.id)->lines[0].qty, 2);
    EXPECT_EQ(refusalOf([&] { actions.editOrder(404, QString(), {}); }), DeliveryOrderActions::kNotUpdated);
}

TEST_F(DeliveryActionsTest, EachActionWritesOnlyItsOwnFieldsOverTheStoredOrder)
{
    const PosOrder order = stored(Made{});
    // Written after the board read the order: a note and a key of another writer.
    store.mergeRecord("pos_orders", *order.id, Json{{"note", "Ring twice"}, {"zatca_qr", "QR"}});

    // The quantities come as text, one for each line. Three wraps at 10 make 30, and 34.5 with the
    // 15 percent, so the total is worked out again with the edit.
    actions.editOrder(*order.id, QStringLiteral("4 Tahrir Square"), {QStringLiteral("3")});
    PosOrder edited = *orders.getOrderById(*order.id);
    EXPECT_EQ(edited.deliveryAddress, QStringLiteral("4 Tahrir Square"));
    EXPECT_DOUBLE_EQ(edited.lines[0].qty, 3);
    EXPECT_DOUBLE_EQ(edited.amountTotal, 34.5);
    // The note was stored after the order was read. It survives because the edit starts from the
    // stored order and not from the board's copy.
    EXPECT_EQ(edited.note, QStringLiteral("Ring twice"));
    EXPECT_EQ(edited.state, QStringLiteral("for_delivery"));

    actions.cancelOrder(*order.id, QStringLiteral("Customer left"));
    const Json row = *store.findRecord("pos_orders", *order.id);
    EXPECT_EQ(row["state"], "cancelled");
    // The reason for cancelling is added to the existing note on a new line and does not replace
    // it.
    EXPECT_EQ(row["note"], "Ring twice\nCustomer left");
    EXPECT_EQ(row["zatca_qr"], "QR");
    EXPECT_EQ(row["delivery_address"], "4 Tahrir Square");
}

// Rights are read from the signed-in user at the time of the call. Access to the till is enough to
// open the board but not to cancel, which has its own message. A user without rights and no user
// at all are both told they have no access.
TEST_F(DeliveryActionsTest, EachActionChecksItsRightsAsItRuns)
{
    const PosOrder order = assigned();
    signIn({QStringLiteral("pos.access")});
    EXPECT_EQ(refusalOf([&] { actions.cancelOrder(*order.id, QString()); }), DeliveryOrderActions::kNoCancelRight);
    signIn({});
    EXPECT_EQ(refusalOf([&] { actions.collectPayment(*order.id, QStringLiteral("Cash"), 38); }),
              DeliveryOrderActions::kNoAccess);
    EXPECT_EQ(refusalOf([&] { actions.editOrder(*order.id, QString(), {}); }), DeliveryOrderActions::kNoAccess);
    graph.signedInUser.clear();
    EXPECT_EQ(refusalOf([&] { actions.cancelOrder(*order.id, QString()); }), DeliveryOrderActions::kNoAccess);
    EXPECT_EQ(orders.getOrderById(*order.id)->state, QStringLiteral("for_delivery"));
    EXPECT_EQ(store.countRecords("payments"), 0u);
}

// A method without a list of configurations, or with an empty one, is offered on every till; a
// filled list must hold this till's number. With 5 set, Card with 4 and 5 is offered and Bank with
// 7 is not. At first the inactive Cheque is left out.
TEST_F(DeliveryActionsTest, OffersTheActiveMethodsOfThisTillsConfiguration)
{
    const auto names = [this] {
        QStringList out;
        for (const auto& method : actions.offeredPaymentMethods()) out << method.name;
        return out;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Cash"), QStringLiteral("Card")}));
    store.writeTable(
        "payment_methods",
        {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}, {"config_ids", Json::array()}},
         Json{{"id", 2}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}, {"config_ids", {4, 5}}},
         Json{{"id", 3}, {"name", "Bank"}, {"type", "bank"}, {"is_active", 1}, {"config_ids", {7}}},
         Json{{"id", 4}, {"name", "Wallet"}, {"type", "other"}, {"is_active", 1}}});
    graph.settings.setBranchPosConfigId(5);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("Wallet")}));
}

}  // namespace

namespace {

// Keeps the helpers of the actions tests and adds a man built by hand, so a test can pass a name
// that differs from the one in partners.
class DeliveryAssignmentTest : public DeliveryActionsTest {
public:
    static DeliveryMan man(long long id, const QString& name)
    {
        DeliveryMan m;
        m.id = id;
        m.name = name;
        m.isActive = true;
        return m;
    }
};

// Partner 10 is stored as Sami but passed as Sami B, and the order takes the name that was passed.
// State, lines, total and address must come out as they were stored.
TEST_F(DeliveryAssignmentTest, AnAssignmentWritesOnlyTheDeliveryMansIdAndNameAndAReassignmentReplacesThem)
{
    const PosOrder order = stored({});
    const PosOrder first = actions.assignDeliveryMan(*order.id, man(9, "Sami"));
    EXPECT_EQ(first.deliveryManId, 9);
    const PosOrder again = actions.assignDeliveryMan(*order.id, man(10, "Sami B"));
    const PosOrder now = *orders.getOrderById(*order.id);
    EXPECT_EQ(now.deliveryManId, 10);
    EXPECT_EQ(now.deliveryManName, QStringLiteral("Sami B"));
    EXPECT_EQ(now.state, order.state);
    EXPECT_EQ(now.lines.size(), order.lines.size());
    EXPECT_DOUBLE_EQ(now.amountTotal, order.amountTotal);
    EXPECT_EQ(now.deliveryAddress, order.deliveryAddress);
    EXPECT_EQ(again.name, order.name);
}

// Three refusals, each with its own message: an order already cancelled, an id with no order, and
// a user without rights. The right is taken away last, since the first two need it to reach their
// own checks. Neither order may end up with a delivery man.
TEST_F(DeliveryAssignmentTest, AnAssignmentIsRefusedOnAnOrderNoLongerPendingGoneOrWithoutTheRight)
{
    const PosOrder cancelled = stored({.state = QStringLiteral("cancelled")});
    const PosOrder pending = stored({});
    EXPECT_EQ(refusalOf([&] { actions.assignDeliveryMan(*cancelled.id, man(9, "Sami")); }),
              DeliveryOrderActions::kNotPending);
    EXPECT_EQ(refusalOf([&] { actions.assignDeliveryMan(4040, man(9, "Sami")); }), DeliveryOrderActions::kNotUpdated);
    signIn({});
    EXPECT_EQ(refusalOf([&] { actions.assignDeliveryMan(*pending.id, man(9, "Sami")); }),
              DeliveryOrderActions::kNoAccess);
    EXPECT_FALSE(orders.getOrderById(*pending.id)->deliveryManId.has_value());
    EXPECT_FALSE(orders.getOrderById(*cancelled.id)->deliveryManId.has_value());
}

// Orders that cannot be assigned are passed over without an error: the paid one and the id 4040
// that does not exist. A draft can be assigned like a pending order. The result holds the assigned
// orders in the order they were given.
TEST_F(DeliveryAssignmentTest, ABatchAssignsEachOrderItCanAndSkipsTheOthers)
{
    const PosOrder a = stored({});
    const PosOrder paid = stored({.state = QStringLiteral("paid")});
    const PosOrder b = stored({.state = QStringLiteral("draft")});
    const auto assigned = actions.assignDeliveryMen({*a.id, *paid.id, 4040, *b.id}, man(9, "Sami"));
    EXPECT_EQ(idsOf(assigned), (std::vector<long long>{*a.id, *b.id}));
    EXPECT_EQ(orders.getOrderById(*a.id)->deliveryManId, 9);
    EXPECT_EQ(orders.getOrderById(*b.id)->deliveryManId, 9);
    EXPECT_FALSE(orders.getOrderById(*paid.id)->deliveryManId.has_value());
    // A missing right is not skipped like an unfit order: it refuses the whole batch, and the
    // first order keeps man 9.
    signIn({});
    EXPECT_EQ(refusalOf([&] { actions.assignDeliveryMen({*a.id}, man(10, "Sami B")); }),
              DeliveryOrderActions::kNoAccess);
    EXPECT_EQ(orders.getOrderById(*a.id)->deliveryManId, 9);
}

}  // namespace
