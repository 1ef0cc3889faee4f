/*
 * Drives customer invoices through confirming, cancelling and paying, and checks what each step
 * leaves in the store. A draft is stored by the fixture, an action runs on it by id, and the
 * moves, journal entries, payments and settlement rows are then read back through their own
 * services. A refused action throws; failureOf turns that into its message, so an empty text means
 * the action went through. Several tests compare row counts from before and after a failure to
 * show that an action is stored whole or not at all.
 */
#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_entry_service.h"
#include "core/common/pos_error.h"
#include "core/inventory/product_move_service.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "invoice_fixture.h"

#include <cmath>

namespace {

using InvoiceActionsTest = InvoiceFixture;

// Runs fn and gives the message it failed with; empty when it did not fail.
template <typename Fn>
QString failureOf(Fn&& fn)
{
    // Only std::exception and types derived from it are caught; anything else thrown leaves this
    // helper and fails the test.
    try {
        fn();
    } catch (const std::exception& e) {
        return PosError::messageOf(e);
    }
    return {};
}

}  // namespace

TEST_F(InvoiceActionsTest, ConfirmationMovesEveryLineAndPostsABalancedEntry)
{
    const auto draft =
        storedDraft({line(kWrap, "Falafel wrap", 3, 10, 4.5), line(kShirt, "T-shirt (L)", 1, 20, 3, kShirtLarge)});
    const auto confirmed = actions.confirm(*draft.id);
    EXPECT_EQ(confirmed.state, "confirmed");

    const auto moves = store.findRecords(ProductMoveService::kTable, "reference_id", *draft.id);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0]["move_type"], "sale");
    // Goods going out carry a minus. The fixture's stock of 10 is not booked by a move, so the
    // on-hand quantity checked below is the sum of the moves, -3, and not 7.
    EXPECT_EQ(moves[0]["quantity"], -3.0);
    EXPECT_EQ(moves[0]["reference_name"], draft.name.toStdString());
    EXPECT_EQ(moves[0]["notes"], "Customer Invoice: Mona");
    EXPECT_EQ(moves[1]["product_id"], kShirt);
    EXPECT_EQ(moves[1]["variant_id"], kShirtLarge);
    // The on-hand quantity follows the moves once the unit has committed.
    EXPECT_EQ(store.findRecord("products", kWrap)->at("qty_available"), -3.0);

    const auto entries = graph.journalEntries.getAllEntries();
    ASSERT_EQ(entries.size(), 1u);
    double debit = 0;
    double credit = 0;
    // Both sides are summed over all lines, so the check holds however the entry splits its
    // amounts.
    for (const auto& l : entries[0].lines) {
        debit += l.debit;
        credit += l.credit;
    }
    EXPECT_NEAR(debit, 57.5, 1e-9);  // 30 + 4.5 + 20 + 3
    EXPECT_NEAR(credit, 57.5, 1e-9);
    EXPECT_EQ(entries[0].referenceName, draft.name);
    // The entry points to the invoice by name alone, so a search of the journal by reference id
    // would not find it.
    EXPECT_FALSE(entries[0].referenceId.has_value());

    // Confirmed once: a second press finds no draft.
    EXPECT_EQ(failureOf([&] { actions.confirm(*draft.id); }), CustomerInvoiceActions::kNotDraft);
    // Still two: the refused second confirmation booked no further moves.
    EXPECT_EQ(store.countRecords(ProductMoveService::kTable), 2u);
}

TEST_F(InvoiceActionsTest, AFailureAtAMoveTheEntryOrTheStoreLeavesADraftAndNothingElse)
{
    // The draft is stored first and the failure set up after it, so that only the confirmation
    // meets the failure.
    const struct {
        const char* what;
        std::function<void(InvoiceFixture&)> breakIt;
        std::function<CustomerInvoice(InvoiceFixture&)> draft;
    } cases[] = {
        {"a refused move", [](InvoiceFixture&) {},
         [](InvoiceFixture& f) {
             // The first line is sound and the second names variant 999, which is refused. A move
             // made for the first line must therefore be undone too.
             return f.storedDraft({f.line(kWrap, "Falafel wrap", 1, 10), f.line(kShirt, "Gone", 1, 5, 0, 999)});
         }},
        {"an unbalanced entry", [](InvoiceFixture&) {},
         [](InvoiceFixture& f) {
             auto i = f.storedDraft({f.line(kWrap, "Falafel wrap", 1, 10)});
             i.amountTotal = 12;  // two more than the lines
             // Confirming is given only the id, so the wrong total has to be in the store to have
             // an effect.
             f.invoices.updateInvoice(*i.id, i);
             return i;
         }},
        {"the entry's table", [](InvoiceFixture& f) { f.failWrites("journal_entries"); },
         [](InvoiceFixture& f) { return f.storedDraft({f.line(kWrap, "Falafel wrap", 1, 10)}); }},
        {"the invoice's table", [](InvoiceFixture& f) { f.failWrites("customer_invoices", "UPDATE"); },
         [](InvoiceFixture& f) { return f.storedDraft({f.line(kWrap, "Falafel wrap", 1, 10)}); }},
    };
    for (const auto& c : cases) {
        const auto draft = c.draft(*this);
        const auto before = counts();
        c.breakIt(*this);
        EXPECT_FALSE(failureOf([&] { actions.confirm(*draft.id); }).isEmpty()) << c.what;
        // Both triggers are dropped whichever case ran, hence IF EXISTS. One left behind would
        // make the next case fail for the wrong reason.
        store.appDb().sql().exec("DROP TRIGGER IF EXISTS fail_journal_entries");
        store.appDb().sql().exec("DROP TRIGGER IF EXISTS fail_customer_invoices");
        EXPECT_EQ(counts(), before) << c.what;
        EXPECT_EQ(invoices.getInvoiceById(*draft.id)->state, "draft") << c.what;
    }
    // The fixture's stock stands: with no move committed, on hand was not worked out again from
    // the moves.
    EXPECT_EQ(store.findRecord("products", kWrap)->at("qty_available"), 10);
}

TEST_F(InvoiceActionsTest, ChangesNeedTheRightAsTheyRun)
{
    const auto draft = storedDraft({line(kWrap, "Falafel wrap", 1, 10)});
    User clerk;
    clerk.id = 2;
    clerk.username = QStringLiteral("clerk");
    // The draft was stored before this, while the fixture's own user was signed in.
    graph.signedInUser.set(clerk);
    const QString refused = CustomerInvoiceActions::kNoRight;
    EXPECT_EQ(failureOf([&] { actions.save(draft, CustomerInvoiceService::Numbering::AsGiven); }), refused);
    EXPECT_EQ(failureOf([&] { actions.confirm(*draft.id); }), refused);
    EXPECT_EQ(failureOf([&] { actions.cancel(*draft.id); }), refused);
    EXPECT_EQ(failureOf([&] { actions.registerPayment(*draft.id, method("Cash"), 1); }), refused);
    clerk.accessRights.set(QStringLiteral("sales.invoices"), true);
    graph.signedInUser.set(clerk);
    // The same actions object that refused a moment ago now accepts, so the right is looked up at
    // each call and not kept from an earlier one.
    EXPECT_EQ(actions.confirm(*draft.id).state, "confirmed");
}

TEST_F(InvoiceActionsTest, CancelTakesOnlyADraftWithoutPostedPayments)
{
    const auto draft = storedDraft({line(kWrap, "Falafel wrap", 1, 10)});
    // Stored directly through the payment service, which lets the test choose the payment's state
    // and attach it to an invoice that is still a draft.
    Payment p;
    p.name = QStringLiteral("RCV/00001");
    p.partnerId = 5;
    p.paymentMethodName = QStringLiteral("Card");
    p.amount = 4;
    p.state = QString::fromLatin1(Payment::kDraft);
    p.referenceType = QStringLiteral("customer_invoice");
    p.referenceId = *draft.id;
    const long long paymentId = payments.createPayment(p);
    EXPECT_EQ(actions.cancel(*draft.id).state, "cancel");  // a draft payment does not hold it

    const auto other = storedDraft({line(kWrap, "Falafel wrap", 1, 10)});
    // The same values are stored again as a second payment, now posted and pointing at the other
    // invoice, so the state is what makes the difference.
    p.referenceId = *other.id;
    p.state = QString::fromLatin1(Payment::kPosted);
    payments.createPayment(p);
    EXPECT_EQ(failureOf([&] { actions.cancel(*other.id); }), CustomerInvoiceActions::kPostedPayments);

    const auto confirmed = confirmedInvoice(10);
    EXPECT_EQ(failureOf([&] { actions.cancel(*confirmed.id); }), CustomerInvoiceActions::kConfirmedNotCancelled);
    // The refused cancellation left the invoice a draft.
    EXPECT_EQ(invoices.getInvoiceById(*other.id)->state, "draft");
    (void)paymentId;
}

TEST_F(InvoiceActionsTest, APaymentIsStoredSettledAndCountedOnce)
{
    const auto invoice = confirmedInvoice(100);
    // Tried in this order on one invoice of 100: the refused amounts must leave the whole 100
    // open, or 40 and then 60 would not fit. NaN compares false with every number, so tests for
    // too small and too large would both let it pass.
    const struct {
        double amount;
        bool accepted;
    } amounts[] = {{0, false}, {-5, false}, {100.01, false}, {std::nan(""), false}, {40, true}, {60, true}};
    for (const auto& a : amounts) {
        const QString failure = failureOf([&] { actions.registerPayment(*invoice.id, method("Card"), a.amount); });
        EXPECT_EQ(failure.isEmpty(), a.accepted) << a.amount << ": " << failure.toStdString();
        if (!a.accepted) {
            EXPECT_EQ(failure, CustomerInvoiceActions::kInvalidAmount) << a.amount;
        }
    }
    const auto stored = *invoices.getInvoiceById(*invoice.id);
    EXPECT_EQ(stored.paymentState, "paid");
    EXPECT_DOUBLE_EQ(stored.amountPaid, 100);
    const auto made = payments.getPaymentsByReference("customer_invoice", *invoice.id);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].memo, QStringLiteral("Payment for invoice ") + invoice.name);
    EXPECT_TRUE(made[0].journalEntryId.has_value());
    // Each payment, made one after the other, is settled by a row of its own.
    const auto rows = reconciliations.getReconciliationsByInvoice("customer_invoice", *invoice.id);
    ASSERT_EQ(rows.size(), 2u);
    // Payments and rows come in the same order, so row i must belong to payment i and carry its
    // full amount.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].paymentId, *made[i].id);
        EXPECT_DOUBLE_EQ(rows[i].allocatedAmount, made[i].amount);
    }
    // Paid in full: no further payment.
    EXPECT_EQ(failureOf([&] { actions.registerPayment(*invoice.id, method("Card"), 1); }),
              CustomerInvoiceActions::kNotPayable);

    // A failure at the settlement stores neither the payment nor its entry.
    const auto second = confirmedInvoice(50);
    // Counted once the invoice is confirmed, so its own moves and entry are already included.
    const auto before = counts();
    failWrites("payment_reconciliations");
    EXPECT_FALSE(failureOf([&] { actions.registerPayment(*second.id, method("Card"), 10); }).isEmpty());
    EXPECT_EQ(counts(), before);
    // The invoice's payment state is undone along with the payment.
    EXPECT_EQ(invoices.getInvoiceById(*second.id)->paymentState, "not_paid");
}

TEST_F(InvoiceActionsTest, ThePaidAmountCountsLiveRowsAndPaymentsThatNeverHadARow)
{
    // Each case: payments made from an invoice of 100 (amount, posted, settled
    // against it), then rows of those payments cancelled.
    struct Made {
        double amount;
        bool posted;
        bool settled;
    };
    const struct {
        const char* what;
        std::vector<Made> made;
        // Indexes into the settlement rows, not into made: a payment without a row takes no index.
        std::vector<std::size_t> unreconciled;
        // The amount is not capped at the total: 70 + 40 gives 110. A payment of 99.996 stays
        // 99.996 although the state becomes paid, since only 0.004 is open.
        double paid;
        const char* state;
    } cases[] = {
        {"nothing", {}, {}, 0, "not_paid"},
        {"one settled", {{30, true, true}}, {}, 30, "partial"},
        {"direct, never settled", {{25, true, false}}, {}, 25, "partial"},
        {"a draft does not count", {{25, false, false}}, {}, 0, "not_paid"},
        {"settled and direct", {{60, true, true}, {40, true, false}}, {}, 100, "paid"},
        {"overpaid", {{70, true, true}, {40, true, false}}, {}, 110, "paid"},
        {"unreconciled frees its amount", {{30, true, true}}, {0}, 0, "not_paid"},
        {"within half a cent", {{99.996, true, false}}, {}, 99.996, "paid"},
    };
    for (const auto& c : cases) {
        const auto invoice = confirmedInvoice(100);
        std::vector<long long> rows;
        for (const Made& m : c.made) {
            Payment p;
            p.name = payments.generatePaymentNumber("inbound");
            p.partnerId = 5;
            p.paymentMethodName = QStringLiteral("Card");
            p.amount = m.amount;
            p.state = QString::fromLatin1(m.posted ? Payment::kPosted : Payment::kDraft);
            p.referenceType = QStringLiteral("customer_invoice");
            p.referenceId = *invoice.id;
            const long long id = payments.createPayment(p);
            // Such a payment never gets a row and counts by its own amount if posted. One whose
            // row was cancelled did have a row, so its 30 is not counted again as a direct
            // payment.
            if (!m.settled) continue;
            const InvoiceAllocation a{"customer_invoice", *invoice.id, invoice.name, now, 100, 0, 100, m.amount, true};
            ASSERT_TRUE(reconciliations.createReconciliations(id, {a}));
            // The payment was made just above and settled once, so its first row is its only one.
            rows.push_back(*reconciliations.getReconciliationsByPayment(id).front().id);
        }
        for (std::size_t i : c.unreconciled) ASSERT_TRUE(reconciliations.cancelReconciliation(rows[i]));
        // The invoice passed in dates from before the payments, so the paid amount must be worked
        // out here and not taken from it.
        const auto details = actions.details(invoice);
        EXPECT_NEAR(details.invoice.amountPaid, c.paid, 1e-9) << c.what;
        EXPECT_EQ(details.invoice.paymentState, c.state) << c.what;
        // The result is also written back: asking for the details updates the stored invoice.
        EXPECT_NEAR(invoices.getInvoiceById(*invoice.id)->amountPaid, c.paid, 1e-9) << c.what;
    }
}

TEST_F(InvoiceActionsTest, ACloudInvoiceKeepsTheServersPaidAmount)
{
    CustomerInvoice cloud;
    // This id marks the invoice as one from the server. No payment is stored here for it, so
    // counting local payments would turn the 35 into 0 and the state into not_paid.
    cloud.externalId = QStringLiteral("odoo:812");
    cloud.name = QStringLiteral("INV/2026/0812");
    cloud.partnerId = 5;
    cloud.state = QString::fromLatin1(CustomerInvoice::kConfirmed);
    cloud.amountTotal = 100;
    cloud.amountPaid = 35;
    cloud.paymentState = QString::fromLatin1(CustomerInvoice::kPartial);
    cloud.id = invoices.createInvoice(cloud);
    const auto details = actions.details(*invoices.getInvoiceById(*cloud.id));
    EXPECT_DOUBLE_EQ(details.invoice.amountPaid, 35);
    EXPECT_EQ(details.invoice.paymentState, "partial");
}
