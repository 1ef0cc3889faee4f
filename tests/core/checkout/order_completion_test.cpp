/*
 * Runs orders through updateOrder and deleteOrder and checks what a change of state writes: stock
 * moves, ledger entries, payments, reconciliations, bills and the cloud log. The usual path is to
 * store a draft, build its paid copy with tenders, save that copy and read the tables back; a
 * refusal is shown by comparing counts() from before and after the save. Later tests make single
 * writes fail, plant the rows of a half-done completion or save stale copies, to show that a sale
 * is completed once and then kept. The steps of a test share the store, the clock, the log and the
 * enrolment flag, so their order matters.
 */
#include "completion_fixture.h"
#include "core/checkout/checkout_payment.h"
#include "core/checkout/line_tax.h"
#include "core/checkout/order_transition.h"
#include "core/common/pos_error.h"
#include "core/purchasing/purchase_order_service.h"

#include <functional>

namespace {

using Cloud = OrderTransition::Cloud;

// Adds short reads to the fixture, so that the tests compare stored rows and not the objects they
// passed in.
class OrderCompletionTest : public CompletionFixture {
protected:
    // One line of two wraps at 10 (23.00 with tax), stored as a draft.
    PosOrder wraps(const QString& state = "draft") { return storedDraft({line(kWrap, "Falafel wrap", 2, 10)}, state); }

    // Throws when there is no such entry, which ends the test there instead of comparing an empty
    // row.
    Json entryRow(long long id) { return store.findRecord(JournalEntryService::kTable, id).value(); }

    // The entries that a payment or a delivery fee posts are not among these: a paid delivery is
    // expected to yield exactly one.
    std::vector<JournalEntry> saleEntriesOf(long long orderId) { return entries.getEntriesByReference(orderId); }

    std::vector<Json> cloudLog() { return rowsOf(CloudOperations::kLogTable); }
};

// ---------------------------------------------------------------------------
// What each move of state sets off.

struct TransitionCase {
    // One move of state with its expected outcome, used twice: against the bare rule in
    // OrderTransition and against a stored order.
    const char* from;
    const char* to;
    bool refused;
    // True when the move must write the stock moves, the sale's entry and the payments.
    bool completes;
    const char* cloudOp;  // nullptr: none
};

TEST_F(OrderCompletionTest, TheStateTransitionTable)
{
    // The completing rows start from a state that is not yet completed, "cancelled" included.
    // "done" to "paid" completes nothing, since the sale was completed on reaching "done", but it
    // still names the paid operation. Leaving "paid" or "done" for any of the other three states
    // is refused.
    const TransitionCase cases[] = {
        {"draft", "paid", false, true, "pos.order.paid"},
        {"for_delivery", "paid", false, true, "pos.order.paid"},
        {"draft", "done", false, true, "pos.order.paid"},
        {"for_delivery", "done", false, true, "pos.order.paid"},
        {"cancelled", "paid", false, true, "pos.order.paid"},
        {"done", "paid", false, false, "pos.order.paid"},
        {"paid", "paid", false, false, nullptr},
        {"paid", "done", false, false, nullptr},
        {"done", "done", false, false, nullptr},
        {"draft", "cancelled", false, false, "pos.order.voided"},
        {"for_delivery", "cancelled", false, false, "pos.order.voided"},
        {"cancelled", "cancelled", false, false, nullptr},
        {"paid", "cancelled", true, false, nullptr},
        {"done", "cancelled", true, false, nullptr},
        {"draft", "draft", false, false, nullptr},
        {"draft", "for_delivery", false, false, nullptr},
        {"paid", "draft", true, false, nullptr},
        {"done", "draft", true, false, nullptr},
        {"paid", "for_delivery", true, false, nullptr},
        {"done", "for_delivery", true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const OrderTransition t = OrderTransition::of(c.from, c.to);
        EXPECT_EQ(t.refused, c.refused);
        EXPECT_EQ(t.completes, c.completes);
        // Turns the expected name into the enum: no name means none, the paid name means paid, and
        // the one name left in the table means voided.
        EXPECT_EQ(t.cloud, !c.cloudOp                                   ? Cloud::none
                           : std::string(c.cloudOp) == "pos.order.paid" ? Cloud::paid
                                                                        : Cloud::voided);

        // The same through the order store, on an order stored in the old state.
        const PosOrder stored = wraps(c.from);
        // Taken after the order is stored, so its own row is not counted as a change.
        const auto before = counts();
        // A completed order keeps its lines and tenders: only its state moves.
        PosOrder next = paid(stored, {tender("Cash", 23)}, c.to);
        // With a new tender the save could be refused as a rewrite of the sale, which would hide
        // the outcome of the move of state.
        if (OrderTransition::isCompleted(c.from)) {
            next = stored;
            next.state = c.to;
        }
        if (c.refused) {
            EXPECT_THROW(orders.updateOrder(*stored.id, next), PosError);
            EXPECT_EQ(orders.getOrderById(*stored.id)->state, c.from);
            // A refusal must leave the tables as they were, not merely throw.
            EXPECT_EQ(counts(), before);
            continue;
        }
        ASSERT_TRUE(orders.updateOrder(*stored.id, next));
        EXPECT_EQ(orders.getOrderById(*stored.id)->state, c.to);
        // One line and one tender give one move, one entry and one payment; without a completion
        // each number stays 0.
        EXPECT_EQ(movesOf(*stored.id).size(), c.completes ? 1u : 0u);
        EXPECT_EQ(saleEntriesOf(*stored.id).size(), c.completes ? 1u : 0u);
        EXPECT_EQ(paymentsOf(*stored.id).size(), c.completes ? 1u : 0u);
        const auto log = cloudLog();
        // The log keeps the rows of the earlier cases, so a new row shows only against the count
        // from before this save.
        const bool recorded = log.size() > before.at("pos_cloud_outbox");
        EXPECT_EQ(recorded, c.cloudOp != nullptr);
        // The check above does not stop the test when it fails, so the name is tested again before
        // it is compared; it may be null.
        if (recorded && c.cloudOp) {
            EXPECT_EQ(log.back()["op_type"], c.cloudOp);
        }
    }
}

TEST_F(OrderCompletionTest, NoOrderOfThatIdWritesNothing)
{
    PosOrder o = paid(wraps(), {tender("Cash", 23)});
    const auto before = counts();
    // An unknown id gives false, not an exception, and the order passed in is not inserted under
    // it.
    EXPECT_FALSE(orders.updateOrder(99, o));
    EXPECT_EQ(counts(), before);
}

// ---------------------------------------------------------------------------
// The completion of a sale, a refund, a delivery and a split.

TEST_F(OrderCompletionTest, ASaleGetsItsMovesItsEntryAPaymentReconciledAndItsCloudOperation)
{
    // Two wraps, and a dozen T-shirts in size L, which count in pieces.
    PosOrder o = storedDraft({line(kWrap, "Falafel wrap", 2, 10), line(kShirtLarge, "T-shirt (L)", 1, 100, dozen)});
    // Set on the copy in memory after the draft was stored; the customer reaches the store with
    // the paid save.
    o.partnerId = 5;
    o.partnerName = QStringLiteral("Mona");
    // Two wraps at 10 and the shirts at 100 make 120, and 15 percent of tax adds 18: 138 in all.
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 138)})));

    const auto moved = movesOf(*o.id);
    // Stops the test on a wrong count, because the rows are read by index below.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0]["product_id"], kWrap);
    // Stock leaving the shop is negative: the line's 2 becomes -2.
    EXPECT_EQ(moved[0]["quantity"], -2.0);
    EXPECT_EQ(moved[0]["move_type"], "sale");
    EXPECT_EQ(moved[0]["notes"], "POS Sale: Mona");
    EXPECT_EQ(moved[0]["reference_name"], o.name.toStdString());
    // The line names only the variant's id. The move carries the shirt it belongs to as the
    // product and the variant beside it.
    EXPECT_EQ(moved[1]["product_id"], kShirt);
    EXPECT_EQ(moved[1]["variant_id"], kShirtLarge);
    EXPECT_EQ(moved[1]["variant_name"], "T-shirt (L)");
    // Moves are kept in the product's own unit: one dozen sold is 12 pieces out.
    EXPECT_EQ(moved[1]["quantity"], -12.0);
    // The on-hand quantities follow once the sale is stored.
    EXPECT_EQ(store.findRecord("products", kWrap).value()["qty_available"], -2.0);
    EXPECT_EQ(store.findRecord("product_variants", kShirtLarge).value()["qty_available"], -12.0);

    const auto sale = saleEntriesOf(*o.id);
    ASSERT_EQ(sale.size(), 1u);
    EXPECT_EQ(sale[0].state, "posted");
    EXPECT_EQ(sale[0].referenceName, o.name);
    EXPECT_NEAR(sale[0].totalDebit(), 138, 1e-9);
    EXPECT_TRUE(sale[0].isBalanced());
    // Receivable 138; sales 20 and 100; tax 18.
    ASSERT_EQ(sale[0].lines.size(), 4u);
    // Lines are read by position: the receivable first, then one line for each product sold, the
    // tax last.
    EXPECT_EQ(sale[0].lines[0].accountCode, "1100");
    EXPECT_NEAR(sale[0].lines[1].credit, 20, 1e-9);
    EXPECT_NEAR(sale[0].lines[2].credit, 100, 1e-9);
    EXPECT_EQ(sale[0].lines[3].accountCode, "2200");
    EXPECT_NEAR(sale[0].lines[3].credit, 18, 1e-9);

    const auto paidWith = paymentsOf(*o.id);
    ASSERT_EQ(paidWith.size(), 1u);
    const Payment& p = paidWith[0];
    EXPECT_EQ(p.name, "RCV/00001");
    EXPECT_EQ(p.paymentType, "inbound");
    EXPECT_EQ(p.partnerId, 5);
    EXPECT_EQ(p.partnerName, "Mona");
    EXPECT_EQ(p.amount, 138);
    EXPECT_EQ(p.paymentMethodId, 1);
    EXPECT_EQ(p.state, "posted");
    EXPECT_EQ(p.memo, "POS Payment for " + o.name);
    EXPECT_TRUE(p.postedDate.isValid());
    // The payment posts an entry of its own, apart from the sale's, and points to it by this id.
    ASSERT_TRUE(p.journalEntryId);
    EXPECT_EQ(entryRow(*p.journalEntryId)["state"], "posted");
    const auto settled = reconciliations.getReconciliationsByPayment(*p.id);
    ASSERT_EQ(settled.size(), 1u);
    // Type and id are checked together, since an order and a customer invoice may carry the same
    // number.
    EXPECT_EQ(settled[0].invoiceType, "pos_order");
    EXPECT_EQ(settled[0].invoiceId, *o.id);
    EXPECT_EQ(settled[0].allocatedAmount, 138);

    const auto logRows = cloudLog();
    ASSERT_EQ(logRows.size(), 1u);
    EXPECT_EQ(logRows[0]["op_type"], "pos.order.paid");
    // The key is worked out again from the stored row, so the recorded one has to agree with the
    // order as it was saved.
    EXPECT_EQ(logRows[0]["client_op_id"],
              OrderCompletion::cloudKey("pos.order.paid", *store.findRecord(PosOrderService::kTable, *o.id), *o.id)
                  .toStdString());
    EXPECT_EQ(logRows[0]["payload"]["order"]["state"], "paid");
    // Goes up with a recorded operation; it stays 0 in the test where the recording fails.
    EXPECT_EQ(deliveries, 1);
    EXPECT_NEAR(ledgerImbalance(), 0, 1e-6);

    // The Part's log lines, in their order.
    const QStringList lines = log.lines();
    // Finds the first log line holding the text, so the order of the steps can be compared by
    // index.
    const auto at = [&](const char* text) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(QString::fromUtf8(text))) return i;
        }
        // The cast is needed: both returns of the lambda must have the type of i, and a plain -1
        // is an int.
        return qsizetype(-1);
    };
    EXPECT_LT(at("Finished creating inventory moves"), at("Starting accounting integration for order"));
    EXPECT_LT(at("Sales Invoice JE created (Refund: false) - Total: 138.0"),
              at("Creating payment records - Total: 138.0"));
    EXPECT_LT(at("Payment auto-reconciled with POS order"), at("Payment Records created (triggering JEs)"));
}

// A refund is an order with negative quantities and takes the same path as a sale. -3 at 10 is
// -30, and with -4.5 of tax the total is -34.5.
TEST_F(OrderCompletionTest, ARefundMovesStockBackPostsARefundAndPaysOut)
{
    PosOrderLine back = line(kWrap, "Falafel wrap", -3, 10);
    PosOrder o = storedDraft({back});
    ASSERT_DOUBLE_EQ(o.amountTotal, -34.5);
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", -34.5)})));

    const auto moved = movesOf(*o.id);
    ASSERT_EQ(moved.size(), 1u);
    // The move is the line's quantity with its sign turned, so -3 on the order puts 3 back into
    // stock.
    EXPECT_EQ(moved[0]["quantity"], 3.0);
    // Without a customer name the note ends here; with one it reads like "POS Sale: Mona".
    EXPECT_EQ(moved[0]["notes"], "POS Sale");

    const auto refund = saleEntriesOf(*o.id);
    ASSERT_EQ(refund.size(), 1u);
    // Receivable credited 34.5, sales debited 30, tax debited 4.5.
    EXPECT_NEAR(refund[0].totalCredit(), 34.5, 1e-9);
    EXPECT_EQ(refund[0].lines[0].accountCode, "1100");
    EXPECT_NEAR(refund[0].lines[0].credit, 34.5, 1e-9);
    EXPECT_NEAR(refund[0].lines[1].debit, 30, 1e-9);
    EXPECT_NEAR(refund[0].lines[2].debit, 4.5, 1e-9);

    const auto paidOut = paymentsOf(*o.id);
    ASSERT_EQ(paidOut.size(), 1u);
    // Money paid out is numbered in a series of its own, beside the RCV numbers of money received.
    EXPECT_EQ(paidOut[0].name, "PAY/00001");
    EXPECT_EQ(paidOut[0].paymentType, "outbound");
    // The amount is stored without its sign; "outbound" tells the direction.
    EXPECT_EQ(paidOut[0].amount, 34.5);
    EXPECT_EQ(paidOut[0].memo, "POS Refund for " + o.name);
    // The order names no customer, and the payment gets this name in its place.
    EXPECT_EQ(paidOut[0].partnerName, "Walk-in Customer");
    // OrderTransition is given two states and can't tell a refund from a sale, so this name has to
    // come from the order itself.
    EXPECT_EQ(cloudLog().at(0)["op_type"], "pos.order.refunded");
    EXPECT_NEAR(ledgerImbalance(), 0, 1e-6);
}

TEST_F(OrderCompletionTest, ADeliveryWithAFeeBooksTheDeliveryMansPayableAndABill)
{
    struct Case {
        const char* deliveryMan;
        // The partner expected on the payable and the bill. 0 stands for a delivery man without a
        // partner record, who is then known by name alone.
        long long partnerId;
    };
    for (const Case c : {Case{"Khaled", 0}, Case{"Sami", 9}}) {
        SCOPED_TRACE(c.deliveryMan);
        PosOrder o = wraps("for_delivery");
        o.forDelivery = true;
        o.deliveryFee = 10;
        o.deliveryManName = QString::fromUtf8(c.deliveryMan);
        // The tender covers the order with tax and the fee: 23 + 10 = 33.
        ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 33)})));

        const auto sale = saleEntriesOf(*o.id);
        ASSERT_EQ(sale.size(), 1u);
        EXPECT_NEAR(sale[0].totalDebit(), 33, 1e-9);
        // Third line of the entry, after the receivable and the single product line.
        const JournalLine& feeLine = sale[0].lines[2];
        EXPECT_EQ(feeLine.label, "Delivery Fee - Walk-in Customer");
        EXPECT_NEAR(feeLine.credit, 10, 1e-9);

        // Relies on the payable being written directly after the sale's entry, and so having the
        // next id.
        const Json payable = entryRow(sale[0].id.value() + 1);
        EXPECT_EQ(payable["reference_type"], "purchase_order");
        EXPECT_EQ(payable["reference_name"], ("Delivery Fee - " + o.name).toStdString());
        const JournalEntry bookedFee = JournalEntry::fromMap(payable);
        // The two sides of the fee: owed to the delivery man on 2000, a cost of 10 on 6200. The
        // customer's 10 is income in the sale's own entry.
        EXPECT_EQ(bookedFee.lines[0].accountCode, "2000");
        EXPECT_EQ(bookedFee.lines[0].partnerId, c.partnerId);
        EXPECT_EQ(bookedFee.lines[0].partnerName, c.deliveryMan);
        EXPECT_EQ(bookedFee.lines[1].accountCode, "6200");
        EXPECT_NEAR(bookedFee.lines[1].debit, 10, 1e-9);

        const Json bill = rowsOf(PurchaseOrderService::kTable).back();
        // The number depends on the order of the cases: Khaled's delivery is booked first and
        // takes 001, Sami's takes 002.
        EXPECT_EQ(bill["name"], c.partnerId ? "BILL/002" : "BILL/001");
        EXPECT_EQ(bill["partner_id"], c.partnerId);
        EXPECT_EQ(bill["partner_name"], c.deliveryMan);
        EXPECT_EQ(bill["state"], "received");
        // Taking the money from the customer does not pay the delivery man; his bill stays open.
        EXPECT_EQ(bill["payment_state"], "not_paid");
        EXPECT_EQ(bill["amount_total"], 10.0);
        EXPECT_EQ(bill["notes"], ("Delivery service for order " + o.name).toStdString());
        EXPECT_EQ(bill["lines"][0]["product_name"], "Delivery Service");
        EXPECT_EQ(bill["lines"][0]["price_total"], 10.0);

        const auto paidWith = paymentsOf(*o.id);
        ASSERT_EQ(paidWith.size(), 1u);
        const auto settled = reconciliations.getReconciliationsByPayment(*paidWith[0].id);
        ASSERT_EQ(settled.size(), 1u);
        // The payment is allocated in full, fee included, and not merely up to the 23 of the
        // goods.
        EXPECT_EQ(settled[0].allocatedAmount, 33);
    }
    EXPECT_TRUE(log.contains("Added delivery fee line: 10.0 (Service Item ID: 3)"));
    EXPECT_NEAR(ledgerImbalance(), 0, 1e-6);
}

TEST_F(OrderCompletionTest, ASplitWithADeferredTenderPaysOnlyWhatWasSettled)
{
    // 100 in all, sold without tax: 60 cash, 40 on Mona's account.
    PosOrderLine untaxed = line(kWrap, "Falafel wrap", 1, 100);
    // Rate and subtotals have to change together, because the entry is built from the amounts on
    // the lines.
    untaxed.taxRate = 0;
    untaxed.priceSubtotal = untaxed.priceSubtotalIncl = 100;
    PosOrder o = storedDraft({untaxed});
    // A customer is needed for the second tender: a deferred amount with nobody to owe it is
    // refused, as the next test shows.
    o.partnerId = 5;
    o.partnerName = QStringLiteral("Mona");
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 60), tender("Customer Account", 40)})));

    const auto paidWith = paymentsOf(*o.id);
    // Two tenders, one payment: the deferred one gets neither a payment nor a reconciliation.
    ASSERT_EQ(paidWith.size(), 1u);
    EXPECT_EQ(paidWith[0].amount, 60);
    const auto settled = reconciliations.getReconciliationsByPayment(*paidWith[0].id);
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].allocatedAmount, 60);
    EXPECT_TRUE(log.contains("1 pay-later tender line(s) on " + o.name + " left as an open receivable"));
    // The 40 stays on the receivable: 100 debited by the sale, 60 credited by the payment.
    double receivable = 0;
    for (const auto& e : entries.getAllEntries()) {
        for (const auto& l : e.lines) {
            if (l.accountCode == "1100") receivable += l.debit - l.credit;
        }
    }
    EXPECT_NEAR(receivable, 40, 1e-9);
}

// The three names reach the refusal through different spellings, one in lower case and one in
// Arabic. The cash part of 3 must not be booked either: the order is refused whole.
TEST_F(OrderCompletionTest, ADeferredTenderWithoutACustomerIsRefusedWithNothingWritten)
{
    for (const char* method : {"Customer Account", "on account", "آجل"}) {
        SCOPED_TRACE(method);
        const PosOrder o = wraps();
        // Counted anew in each pass, since wraps() has just added a draft.
        const auto before = counts();
        try {
            orders.updateOrder(*o.id, paid(o, {tender("Cash", 3), tender(QString::fromUtf8(method), 20)}));
            // Reached only when the save did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "not refused";
        } catch (const PosError& e) {
            EXPECT_STREQ(e.what(), OrderCompletion::kDeferredWithoutCustomer);
        }
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(orders.getOrderById(*o.id)->state, "draft");
    }
}

TEST_F(OrderCompletionTest, TheEntryTakesTheTaxFromTheLinesNotFromTheSettings)
{
    struct Case {
        const char* what;
        bool taxIncluded;
        double rate;
        double tax;
        double sales;
    };
    // 115 in all, once sold without tax and once with 15 percent included.
    for (const Case c : {Case{"untaxed", false, 0, 0, 115}, Case{"tax included", true, 15, 15, 100}}) {
        SCOPED_TRACE(c.what);
        PosOrderLine l = line(kWrap, "Falafel wrap", 1, 115);
        l.taxRate = c.rate;
        l.taxIncluded = c.taxIncluded;
        // Gives the amounts without and with tax for a quantity of 1 at 115; both go onto the
        // line, as the checkout would store them.
        const auto amounts = LineTax::forLine(c.taxIncluded, 115, 1, c.rate);
        l.priceSubtotal = amounts.excl;
        l.priceSubtotalIncl = amounts.incl;
        PosOrder o = storedDraft({l});
        ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 115)})));
        const auto sale = saleEntriesOf(*o.id);
        ASSERT_EQ(sale.size(), 1u);
        EXPECT_NEAR(sale[0].lines[1].credit, c.sales, 1e-9);
        // Added up over the lines because an untaxed sale may have no tax line at all; the sum is
        // then 0.
        double tax = 0;
        for (const auto& entryLine : sale[0].lines) {
            if (entryLine.accountCode == "2200") tax += entryLine.credit;
        }
        EXPECT_NEAR(tax, c.tax, 1e-9);
    }
}

// Two lines, one move: the service has no stock, and the mug, a variant that belongs to no
// product, is moved under its own id with no variant beside it.
TEST_F(OrderCompletionTest, ServiceLinesMoveNoStockAndAVariantWithoutTemplateMovesItself)
{
    PosOrder o = storedDraft({line(kServiceItem, "Service Item", 1, 5), line(kBlueMug, "Mug (blue)", 2, 8)});
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Card", o.amountTotal)})));
    const auto moved = movesOf(*o.id);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]["product_id"], kBlueMug);
    EXPECT_TRUE(moved[0]["variant_id"].is_null());
    EXPECT_EQ(moved[0]["notes"], "POS Sale (Unlinked Variant)");
    // The method is found by the tender's name: "Card" is 2 here, "Cash" was 1 in the sale above.
    EXPECT_EQ(paymentsOf(*o.id).at(0).paymentMethodId, 2);
}

// A line that names its variant must be resolved through the variant, because products and
// variants are numbered separately and an id can occur in both tables.
TEST_F(OrderCompletionTest, AVariantsLineMovesItsVariantWhateverOtherProductSharesItsId)
{
    // A small T-shirt whose id is the Service Item's.
    std::vector<Json> variants = store.readTable("product_variants");
    // Looked up as a product, this id is the Service Item, which moves no stock; the sale of the
    // shirt would then leave no trace in the inventory.
    variants.push_back(Json{{"id", kServiceItem}, {"name", "T-shirt (S)"}, {"product_tmpl_id", kShirt}});
    store.writeTable("product_variants", variants);
    // Builds a line in the form that names both: the shirt as the product and the variant in its
    // own field. The last case below uses a line without that field.
    const auto variantLine = [](long long variant, const QString& name, double qty) {
        PosOrderLine l = line(kShirt, name, qty, 20);
        l.variantId = variant;
        return l;
    };
    struct Case {
        const char* what;
        PosOrderLine line;
        long long product;
        Json variant;
        double quantity;
    };
    // Expected quantities have the opposite sign of the line's: 2 sold is -2, and 1 returned is 1.
    const Case cases[] = {
        {"a variant sharing the Service Item's id", variantLine(kServiceItem, "T-shirt (S)", 2), kShirt, kServiceItem,
         -2},
        {"its refund", variantLine(kServiceItem, "T-shirt (S)", -1), kShirt, kServiceItem, 1},
        {"a variant of an id no product has", variantLine(kShirtLarge, "T-shirt (L)", 1), kShirt, kShirtLarge, -1},
        // Stored before lines named their variants: the variant's id alone.
        {"an older line of a variant", line(kShirtLarge, "T-shirt (L)", 1, 20), kShirt, kShirtLarge, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PosOrder o = storedDraft({c.line});
        ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Card", o.amountTotal)})));
        const auto moved = movesOf(*o.id);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0]["product_id"], c.product);
        EXPECT_EQ(moved[0]["variant_id"], c.variant);
        EXPECT_EQ(moved[0]["quantity"], c.quantity);
    }
    // The row was added without a quantity, so it counts from 0: -2 for the sale and +1 for its
    // refund leave -1.
    EXPECT_DOUBLE_EQ(store.findRecord("product_variants", kServiceItem).value().value("qty_available", 0.0), -1);
    EXPECT_NEAR(ledgerImbalance(), 0, 1e-6);
}

// The day of a sale decides in which day's list it appears, so the date has to be that of the
// payment and not that of the draft.
TEST_F(OrderCompletionTest, APaidOrderIsDatedWhenItIsPaid)
{
    // A draft opened late in the evening and paid after midnight.
    const QDateTime opened(QDate(2026, 3, 1), QTime(23, 50));
    const QDateTime payment(QDate(2026, 3, 2), QTime(0, 10));
    // Sets the clock before storing, so the draft is created at that time, then saves it once more
    // with the same order date and returns it as the store holds it.
    const auto openedAt = [&](const QDateTime& at) {
        Clock::setFixed(at);
        PosOrder draft = wraps();
        draft.dateOrder = at;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which a lambda
        // that returns an order does not allow.
        EXPECT_TRUE(orders.updateOrder(*draft.id, draft));
        return *orders.getOrderById(*draft.id);
    };
    PosOrder o = openedAt(opened);
    // openedAt leaves the clock at 23:50, so it has to be moved on before the payment.
    Clock::setFixed(payment);
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 23)})));
    const PosOrder stored = *orders.getOrderById(*o.id);
    // The paid copy still carried the opening date; the save replaced it with the clock's 00:10
    // and left the creation time alone.
    EXPECT_EQ(stored.dateOrder, payment);
    EXPECT_EQ(stored.createdAt, opened);
    ASSERT_EQ(orders.getOrdersByDate(payment).size(), 1u);
    EXPECT_TRUE(orders.getOrdersByDate(opened).empty());

    // The payment dialog dates the payment itself, and the store keeps that date.
    PosOrder second = openedAt(opened);
    CheckoutPayment payment2(second.amountTotal, false);
    payment2.setMethods(
        {PaymentMethod::fromMap(Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}})});
    // The dialog's time is 00:10:05 and the store's clock says 00:10:09. The two differ so that
    // the check can tell whose time was stored.
    const QDateTime dialogNow = payment.addSecs(5);
    Clock::setFixed(payment.addSecs(9));
    ASSERT_TRUE(orders.updateOrder(*second.id, payment2.paidOrder(second, dialogNow)));
    EXPECT_EQ(orders.getOrderById(*second.id)->dateOrder, dialogNow);
    // A later edit of the paid order keeps its date.
    PosOrder edited = *orders.getOrderById(*second.id);
    edited.note = QStringLiteral("gift wrap");
    // A day later, so that a date set again by this edit would show.
    Clock::setFixed(payment.addDays(1));
    ASSERT_TRUE(orders.updateOrder(*second.id, edited));
    EXPECT_EQ(orders.getOrderById(*second.id)->dateOrder, dialogNow);
}

TEST_F(OrderCompletionTest, TendersAreBookedAsTheyStandAndTooSmallOnesMakeNoPayment)
{
    PosOrder o = wraps();
    // 22.98 + 0.004 = 22.984 against an order of 23.00. The difference is written to the log but
    // does not stop the sale, the cash is not rounded up to fill it, and the 0.004 is dropped as a
    // payment.
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 22.98), tender("Card", 0.004)})));
    const auto paidWith = paymentsOf(*o.id);
    ASSERT_EQ(paidWith.size(), 1u);
    EXPECT_EQ(paidWith[0].amount, 22.98);
    EXPECT_TRUE(log.contains("Payment lines for " + o.name + " sum to 22.984 but order total incl. delivery is 23.0"));
}

// ---------------------------------------------------------------------------
// Whole or not at all.

struct FailureCase {
    const char* step;
    std::function<void(CompletionFixture&)> inject;
    std::function<void(CompletionFixture&)> heal;
};

TEST_F(OrderCompletionTest, AFailureAtAnyStepLeavesNothingWrittenAndTheRetryCompletesOnce)
{
    // Builds a case for a table, an SQL condition on the row and the kind of write. The condition
    // "1" holds for any row. The lambdas copy the pointers only, which is enough because they
    // point to string literals.
    const auto trigger = [](const char* table, const char* when = "1", const char* event = "INSERT") {
        return FailureCase{table, [=](CompletionFixture& f) { f.failWrites(table, when, event); },
                           [=](CompletionFixture& f) { f.healWrites(table); }};
    };
    // The cases follow the writes of a completion. The journal is listed three times with a
    // different reference type, to hit the sale's entry, the delivery payable and the payment's
    // entry separately. The order's own row exists already, so its write is caught as an UPDATE.
    std::vector<FailureCase> cases{
        trigger("product_moves"),
        trigger("journal_entries", "json_extract(NEW.data, '$.reference_type') = 'pos_order'"),
        trigger("journal_entries", "json_extract(NEW.data, '$.reference_type') = 'purchase_order'"),
        trigger("purchase_orders"),
        trigger("payments"),
        trigger("journal_entries", "json_extract(NEW.data, '$.reference_type') = 'payment'"),
        trigger("payment_reconciliations"),
        trigger("pos_orders", "1", "UPDATE"),
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The number is needed in the trace because three cases share the name "journal_entries".
        SCOPED_TRACE(std::to_string(i) + " " + cases[i].step);
        PosOrder o =
            storedDraft({line(kWrap, "Falafel wrap", 2, 10), line(kShirtLarge, "T-shirt (L)", 1, 20)}, "for_delivery");
        o.deliveryFee = 5;
        o.deliveryManName = QStringLiteral("Sami");
        // The goods are 40 and 6 of tax, so 46; with the fee of 5 the customer pays 51, 30 in cash
        // and 21 by card.
        const PosOrder checkout = paid(o, {tender("Cash", 30), tender("Card", o.amountTotal + 5 - 30)});
        const auto before = counts();
        // Read in each pass, because every retry sells one more shirt and lowers the quantity.
        const double shirtsBefore =
            store.findRecord("product_variants", kShirtLarge).value().value("qty_available", 0.0);

        cases[i].inject(*this);
        // Any exception will do, since the failure starts in the database and not in a rule of the
        // order.
        EXPECT_THROW(orders.updateOrder(*o.id, checkout), std::exception);
        // Lifted before the retry, which would fail at the same write otherwise.
        cases[i].heal(*this);
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(orders.getOrderById(*o.id)->state, "for_delivery");
        // The quantity on hand is kept on the variant's row and not in a row of its own, so
        // counts() would not show a change to it.
        EXPECT_EQ(store.findRecord("product_variants", kShirtLarge).value().value("qty_available", 0.0), shirtsBefore);

        ASSERT_TRUE(orders.updateOrder(*o.id, checkout));
        // The same checkout once more gives two moves for two lines and two payments for two
        // tenders; higher numbers would mean that the failed attempt had left something.
        EXPECT_EQ(movesOf(*o.id).size(), 2u);
        EXPECT_EQ(saleEntriesOf(*o.id).size(), 1u);
        EXPECT_EQ(paymentsOf(*o.id).size(), 2u);
        EXPECT_EQ(store.countRecords(PurchaseOrderService::kTable), before.at("purchase_orders") + 1);
        EXPECT_EQ(cloudLog().size(), before.at("pos_cloud_outbox") + 1);
    }
    EXPECT_NEAR(ledgerImbalance(), 0, 1e-6);
}

TEST_F(OrderCompletionTest, ALineRefusedByItsUnitStopsTheSaleBeforeAnythingIsWritten)
{
    // A wrap is counted in pieces: kilograms of it say nothing about its stock.
    PosOrder o = storedDraft({line(kWrap, "Falafel wrap", 1, 10), line(kWrap, "Falafel wrap", 1, 10, kilogram)});
    const auto before = counts();
    EXPECT_THROW(orders.updateOrder(*o.id, paid(o, {tender("Cash", 23)})), PosError);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(orders.getOrderById(*o.id)->state, "draft");
}

TEST_F(OrderCompletionTest, AFailedCloudOperationLeavesTheSaleStanding)
{
    // Makes the recording itself throw. The cloud comes second to the sale: updateOrder still
    // returns true, and the error goes to the log, not to the cashier.
    cloud.setUnitRecorder([](StoreUnit&, const CloudOperation&) { throw PosError(QStringLiteral("no branch")); });
    const PosOrder o = wraps();
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 23)})));
    EXPECT_EQ(orders.getOrderById(*o.id)->state, "paid");
    EXPECT_EQ(paymentsOf(*o.id).size(), 1u);
    EXPECT_TRUE(cloudLog().empty());
    EXPECT_EQ(deliveries, 0);
    EXPECT_TRUE(log.contains("⚠️ Cloud sync: failed to enqueue order " + o.name + ": no branch"));
}

// ---------------------------------------------------------------------------
// The retry of orders that an earlier version stopped half-way.

TEST_F(OrderCompletionTest, ACustomerInvoicesMovesOfTheSameIdAreNotTheOrders)
{
    PosOrder o = wraps();
    store.appendRecords(ProductMoveService::kTable, {Json{{"id", 902},
                                                          {"product_id", kWrap},
                                                          {"product_name", "Falafel wrap"},
                                                          {"quantity", -1.0},
                                                          {"move_type", "sale"},
                                                          {"reference_id", *o.id},
                                                          {"reference_name", "INV/2026/001"},
                                                          {"move_date", "2026-03-02T11:00:00"}}});
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 23)})));
    const auto moved = movesOf(*o.id);
    // movesOf goes by the number, so it returns the invoice's move as well; the order's own comes
    // second.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1]["reference_name"], o.name.toStdString());
}

TEST_F(OrderCompletionTest, TheRetryWritesOnlyWhatTheOrderMisses)
{
    // Its moves were written.
    PosOrder movedOnly = wraps();
    // This move has no reference name and is accepted as the order's own, unlike the invoice's in
    // the test above.
    store.appendRecords(ProductMoveService::kTable, {Json{{"id", 900},
                                                          {"product_id", kWrap},
                                                          {"product_name", "Falafel wrap"},
                                                          {"quantity", -2.0},
                                                          {"move_type", "sale"},
                                                          {"reference_id", *movedOnly.id},
                                                          {"move_date", "2026-03-02T11:00:00"}}});
    ASSERT_TRUE(orders.updateOrder(*movedOnly.id, paid(movedOnly, {tender("Cash", 23)})));
    EXPECT_EQ(movesOf(*movedOnly.id).size(), 1u);
    EXPECT_EQ(saleEntriesOf(*movedOnly.id).size(), 1u);
    EXPECT_EQ(paymentsOf(*movedOnly.id).size(), 1u);
    EXPECT_TRUE(log.contains("Inventory moves already exist for " + movedOnly.name));

    // Its moves, its entry and the cash payment were written; the card was not.
    PosOrder halfPaid = wraps();
    // The fee brings the order to 23 + 7 = 30, which matches the entry below (27 and 3 of tax) and
    // the tenders of 10 and 20.
    halfPaid.deliveryFee = 7;
    halfPaid.deliveryManName = QStringLiteral("Sami");
    store.appendRecords(ProductMoveService::kTable, {Json{{"id", 901},
                                                          {"product_id", kWrap},
                                                          {"product_name", "Falafel wrap"},
                                                          {"quantity", -2.0},
                                                          {"move_type", "sale"},
                                                          {"reference_id", *halfPaid.id},
                                                          {"move_date", "2026-03-02T11:00:00"}}});
    JournalEntryService::InvoiceOptions options;
    options.referenceId = *halfPaid.id;
    entries.createInvoiceEntry(now, "out_invoice", {Json{{"name", "Falafel wrap"}, {"price_subtotal", 27.0}}}, 0,
                               "Walk-in Customer", 30, 3, halfPaid.name, options);
    // Stands for the first of the two tenders, recorded before the stop; the resumed completion
    // has the second left to do.
    Payment cash;
    cash.name = payments.generatePaymentNumber("inbound");
    cash.amount = 10;
    cash.state = "posted";
    cash.referenceType = QStringLiteral("pos_order");
    cash.referenceId = *halfPaid.id;
    payments.createPayment(cash);
    // Counted after the planted rows, so that only what the retry writes makes a difference.
    const auto before = counts();
    ASSERT_TRUE(orders.updateOrder(*halfPaid.id, paid(halfPaid, {tender("Cash", 10), tender("Card", 20)})));
    EXPECT_TRUE(log.contains("⚠️ Resuming payments for " + halfPaid.name + ": 1/2 already recorded"));
    EXPECT_TRUE(log.contains("Invoice entries already exist for Order " + halfPaid.name));
    EXPECT_EQ(store.countRecords(ProductMoveService::kTable), before.at("product_moves"));
    // No bill appears for the fee of 7: the entry found for the order stands for the accounting
    // step as a whole, its delivery part included.
    EXPECT_EQ(store.countRecords(PurchaseOrderService::kTable), before.at("purchase_orders"));
    const auto paidWith = paymentsOf(*halfPaid.id);
    ASSERT_EQ(paidWith.size(), 2u);
    // The payment added is the card's; a second cash payment here would mean that the retry had
    // started over.
    EXPECT_EQ(paidWith[1].paymentMethodName, "Card");
    const auto settled = reconciliations.getReconciliationsByPayment(*paidWith[1].id);
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].allocatedAmount, 20);

    // Once paid, no later save completes it again.
    const auto after = counts();
    ASSERT_TRUE(orders.updateOrder(*halfPaid.id, paid(halfPaid, {tender("Cash", 10), tender("Card", 20)})));
    EXPECT_EQ(counts(), after);
}

// ---------------------------------------------------------------------------
// Cancelling, "done" and the cloud.

TEST_F(OrderCompletionTest, ACompletedOrderIsNeverCancelled)
{
    const PosOrder o = wraps();
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 23)})));
    const auto before = counts();
    PosOrder cancelled = *orders.getOrderById(*o.id);
    cancelled.state = "cancelled";
    // Changed along with the state, to show that a refused save does not keep the harmless part
    // either.
    cancelled.note = QStringLiteral("customer changed mind");
    try {
        orders.updateOrder(*o.id, cancelled);
        ADD_FAILURE() << "not refused";
    } catch (const PosError& e) {
        EXPECT_STREQ(e.what(), PosOrderService::kCompletedNotCancelled);
    }
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(orders.getOrderById(*o.id)->state, "paid");
    EXPECT_FALSE(orders.getOrderById(*o.id)->note);
}

// A till tab that still holds the cart of a sale paid meanwhile (a stale
// copy) is saved again as a draft, paid again through the checkout, and
// deleted: the sale keeps its one payment, and its moves, entry and payment
// keep their order.
TEST_F(OrderCompletionTest, APaidSaleNeverGoesBackToADraftAndIsNeverDeleted)
{
    const PosOrder draft = wraps();
    CheckoutPayment checkout(23, false);
    checkout.setMethods(
        {PaymentMethod::fromMap(Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}})});
    // Paid through the checkout's own object, which is used again below to repeat exactly the same
    // payment.
    ASSERT_TRUE(orders.updateOrder(*draft.id, checkout.paidOrder(draft, now)));
    const auto sold = counts();
    ASSERT_EQ(paymentsOf(*draft.id).size(), 1u);

    for (const char* state : {"draft", "for_delivery"}) {
        SCOPED_TRACE(state);
        // Read from the store in each pass, so it carries the paid tender and differs from the
        // sale only in the two changes made next.
        PosOrder stale = *orders.getOrderById(*draft.id);  // the paid tender with it
        stale.state = state;
        stale.lines.push_back(line(kWrap, "Falafel wrap", 1, 10));
        try {
            orders.updateOrder(*draft.id, stale);
            ADD_FAILURE() << "not refused";
        } catch (const PosError& e) {
            // The added line would be a forbidden rewrite too; the message shows that the move
            // back to an open state is what gets reported.
            EXPECT_STREQ(e.what(), PosOrderService::kCompletedNotReopened);
        }
        EXPECT_EQ(orders.getOrderById(*draft.id)->state, "paid");
        EXPECT_EQ(orders.getOrderById(*draft.id)->lines.size(), 1u);
    }
    // The tab's copy, as it stood before the payment, paid again: no second payment.
    ASSERT_TRUE(orders.updateOrder(*draft.id, checkout.paidOrder(draft, now)));
    EXPECT_EQ(paymentsOf(*draft.id).size(), 1u);
    EXPECT_EQ(orders.getOrderById(*draft.id)->payments.size(), 1u);
    EXPECT_EQ(counts(), sold);

    // Deleting is refused with a message of its own and by an exception; false is kept for an id
    // that has no order.
    try {
        orders.deleteOrder(*draft.id);
        ADD_FAILURE() << "not refused";
    } catch (const PosError& e) {
        EXPECT_STREQ(e.what(), PosOrderService::kSaleNotDeleted);
    }
    ASSERT_TRUE(orders.getOrderById(*draft.id));
    EXPECT_EQ(movesOf(*draft.id).size(), 1u);
    EXPECT_EQ(saleEntriesOf(*draft.id).size(), 1u);
    EXPECT_EQ(counts(), sold);
}

// What a paid sale was made of stays: a stale copy of its cart paid a second
// time, or any save that changes its lines, tenders or totals, is refused
// against the order as stored when the save's unit runs; its state still
// moves to "done".
TEST_F(OrderCompletionTest, APaidSaleKeepsItsLinesTendersAndTotals)
{
    const PosOrder o = wraps();
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 23)})));
    // The raw row is kept beside the parsed order, so a change to any stored field shows in the
    // comparison, not just to those PosOrder reads.
    const Json storedRow = *store.findRecord(PosOrderService::kTable, *o.id);
    const PosOrder stored = *orders.getOrderById(*o.id);
    const auto sold = counts();
    struct Case {
        const char* what;
        std::function<void(PosOrder&)> change;
    };
    const std::vector<Case> cases{
        {"the cart paid a second time",
         [](PosOrder& p) {
             // Keeps the first tender and adds another 23, as a second checkout of the same cart
             // would: 46 paid on a sale of 23.
             p = paid(p, {p.payments[0], tender("Cash", 23)});
         }},
        {"a second tender, the amount paid kept", [](PosOrder& p) { p.payments.push_back(tender("Cash", 23)); }},
        {"another method", [](PosOrder& p) { p.payments[0].paymentMethod = QStringLiteral("Card"); }},
        {"a line more", [](PosOrder& p) { p.lines.push_back(line(kWrap, "Falafel wrap", 1, 10)); }},
        {"another quantity", [](PosOrder& p) { p.lines[0].qty = 5; }},
        {"another total", [](PosOrder& p) { p.amountTotal = 99; }},
    };
    for (const Case& c : cases) {
        // "done" is a permitted move for a paid sale, so trying both states shows that the changed
        // contents alone cause the refusal.
        for (const char* state : {"paid", "done"}) {
            SCOPED_TRACE(testing::Message() << c.what << ", saved " << state);
            // Starts from the stored sale again, so the changes of the cases do not add up.
            PosOrder changed = stored;
            c.change(changed);
            changed.state = state;
            try {
                orders.updateOrder(*o.id, changed);
                ADD_FAILURE() << "not refused";
            } catch (const PosError& e) {
                EXPECT_STREQ(e.what(), PosOrderService::kCompletedNotRewritten);
            }
            EXPECT_EQ(*store.findRecord(PosOrderService::kTable, *o.id), storedRow);
            EXPECT_EQ(counts(), sold);
        }
    }
    EXPECT_EQ(paymentsOf(*o.id).size(), 1u);

    // The sale as it stands moves on to "done".
    PosOrder done = stored;
    // The same save as the refused ones but without a change to the contents. It must pass and, as
    // the sale is completed already, write no further rows.
    done.state = QStringLiteral("done");
    ASSERT_TRUE(orders.updateOrder(*o.id, done));
    const PosOrder after = *orders.getOrderById(*o.id);
    EXPECT_EQ(after.state, "done");
    ASSERT_EQ(after.payments.size(), 1u);
    EXPECT_DOUBLE_EQ(after.amountPaid, 23);
    EXPECT_EQ(counts(), sold);
}

// A draft is deleted unless something of a sale names it: a move, an entry
// or a payment that an earlier version left on an order still open.
TEST_F(OrderCompletionTest, ADraftIsDeletedUnlessASaleLeftTracesOnIt)
{
    const PosOrder plain = wraps();
    EXPECT_TRUE(orders.deleteOrder(*plain.id));
    EXPECT_FALSE(orders.getOrderById(*plain.id));
    // Deleting again finds no order and gives false; only a refusal throws.
    EXPECT_FALSE(orders.deleteOrder(*plain.id));

    struct Case {
        const char* what;
        // Leaves one row that refers to the given order number, as an unfinished completion or
        // another document would.
        std::function<void(long long)> leave;
        bool refused;
    };
    // The refused cases and the allowed ones differ in a single detail: the reference name or the
    // type of a move, or the reference type of a payment. The number alone must not protect a
    // draft.
    const Case cases[] = {
        {"a sale move",
         [&](long long id) {
             // No reference name is given, and such a sale move counts as the order's own.
             ProductMoveService::MoveOptions o;
             o.referenceId = id;
             moves.createMove("sale", "POS Sale", kWrap, "Falafel wrap", -2, o);
         },
         true},
        {"a customer invoice's sale move with the same number",
         [&](long long id) {
             ProductMoveService::MoveOptions o;
             o.referenceId = id;
             o.referenceName = QStringLiteral("INV/2026/001");
             moves.createMove("sale", "Customer Invoice: Mona", kWrap, "Falafel wrap", -2, o);
         },
         false},
        {"a purchase move with the same number",
         [&](long long id) {
             ProductMoveService::MoveOptions o;
             o.referenceId = id;
             moves.createMove("purchase", "Bill", kWrap, "Falafel wrap", 5, o);
         },
         false},
        {"an entry of the sale",
         [&](long long id) {
             // Written directly as a bare row: its type and number are enough for the check, with
             // no lines or amounts. The next free id keeps it from replacing an entry.
             store.appendRecords(JournalEntryService::kTable,
                                 {Json{{"id", store.largestId(JournalEntryService::kTable) + 1},
                                       {"reference_type", "pos_order"},
                                       {"reference_id", id}}});
         },
         true},
        {"a payment of the sale",
         [&](long long id) {
             store.appendRecords(PaymentService::kTable, {Json{{"id", store.largestId(PaymentService::kTable) + 1},
                                                               {"reference_type", "pos_order"},
                                                               {"reference_id", id}}});
         },
         true},
        {"a payment of an invoice with the same number",
         [&](long long id) {
             store.appendRecords(PaymentService::kTable, {Json{{"id", store.largestId(PaymentService::kTable) + 1},
                                                               {"reference_type", "customer_invoice"},
                                                               {"reference_id", id}}});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new order in each pass, since the allowed cases delete theirs; the trace can be left
        // only once the order has its id.
        const PosOrder o = wraps();
        c.leave(*o.id);
        if (c.refused) {
            EXPECT_THROW(orders.deleteOrder(*o.id), PosError);
            EXPECT_TRUE(orders.getOrderById(*o.id));
        } else {
            EXPECT_TRUE(orders.deleteOrder(*o.id));
        }
    }
}

TEST_F(OrderCompletionTest, ACancelledDraftRecordsItsVoidWithItsNoteOnAnEnrolledTillOnly)
{
    struct Case {
        // A note that is set goes out as the reason just as it stands; an order with no note at
        // all is sent with "cancelled".
        std::optional<QString> note;
        const char* reason;
    };
    for (const Case& c :
         {Case{QStringLiteral("wrong table"), "wrong table"}, Case{QString(), ""}, Case{std::nullopt, "cancelled"}}) {
        SCOPED_TRACE(c.reason);
        PosOrder o = wraps();
        o.state = "cancelled";
        o.note = c.note;
        ASSERT_TRUE(orders.updateOrder(*o.id, o));
        // The log grows with each case, so the newest row is this order's.
        const Json op = cloudLog().back();
        EXPECT_EQ(op["op_type"], "pos.order.voided");
        EXPECT_EQ(op["payload"]["reason"], c.reason);
        EXPECT_EQ(op["payload"]["order"]["id"], *o.id);
        EXPECT_TRUE(movesOf(*o.id).empty());
    }

    // From here on the till is not enrolled: the void and the sale below are still saved, but
    // neither may record an operation.
    enrolled = false;
    const std::size_t recorded = cloudLog().size();
    PosOrder o = wraps();
    o.state = "cancelled";
    ASSERT_TRUE(orders.updateOrder(*o.id, o));
    o = paid(wraps(), {tender("Cash", 23)});
    ASSERT_TRUE(orders.updateOrder(*o.id, o));
    EXPECT_EQ(cloudLog().size(), recorded);
    // One for each of the three voids above, none for the two saves made after the enrolment was
    // switched off.
    EXPECT_EQ(deliveries, 3);
}

TEST_F(OrderCompletionTest, AFirstMoveIntoDoneSendsThePaidOperationOnce)
{
    const PosOrder o = wraps();
    // "done" straight from a draft completes the sale just as "paid" does, with its payment and
    // the paid operation.
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 23)}, "done")));
    ASSERT_EQ(cloudLog().size(), 1u);
    EXPECT_EQ(cloudLog()[0]["op_type"], "pos.order.paid");
    // "done" to "paid" names the same operation: it is not recorded again.
    ASSERT_TRUE(orders.updateOrder(*o.id, paid(*orders.getOrderById(*o.id), {tender("Cash", 23)}, "paid")));
    EXPECT_EQ(cloudLog().size(), 1u);
    EXPECT_EQ(paymentsOf(*o.id).size(), 1u);
}

// ---------------------------------------------------------------------------
// The deferred tender.

TEST(PayLaterTenderTest, TheMethodTableDecidesFirstThenTheName)
{
    // " cash " must match "Cash" with its spaces and case ignored. "Card" is listed twice, and the
    // first row decides, so "CARD " is not deferred. The last row has no name and must not match a
    // tender that names no method.
    const std::vector<Json> methods{Json{{"id", 1}, {"name", " cash "}, {"type", "customer_account"}},
                                    Json{{"id", 2}, {"name", "Card"}, {"type", "card"}},
                                    Json{{"id", 3}, {"name", "Card"}, {"type", "customer_account"}},
                                    Json{{"id", 4}, {"type", "customer_account"}}};
    struct Case {
        const char* method;
        bool payLater;
    };
    for (const Case& c : {Case{"Cash", true}, Case{"CARD ", false}, Case{"Customer Account", true},
                          Case{"customer_account", true}, Case{"Paid on account", true}, Case{"ذمة", true},
                          Case{"اجل", true}, Case{"حساب العميل", true}, Case{"Bank", false}, Case{"", false}}) {
        SCOPED_TRACE(c.method);
        // tender is called on the class because this test runs without the fixture, and so without
        // a store.
        EXPECT_EQ(PosOrderService::isPayLaterTender(CompletionFixture::tender(QString::fromUtf8(c.method), 1), methods),
                  c.payLater);
    }
}

}  // namespace
