/*
 * Checks how a payment is shared out over a customer's open invoices: what ticking a row offers,
 * which allocations are refused, how the rest is counted and which payments have nothing to offer.
 * A test gets its match from matchOf, which stores a payment and loads the rows for it, then
 * drives it with select and setAmount and reads the totals and the refusal. To test settled money,
 * the open rows go to createReconciliations and a second match is loaded for the same payment, so
 * its figures come from the store. Settlements made within one test add up on the same two
 * invoices.
 */
#include "core/payments/payment_match.h"
#include "core/payments/reconciliation_service.h"
#include "payments_fixture.h"
#include "table_documents.h"

namespace {

// The match of Mona's posted payments against her open invoices.
struct PaymentMatchTest : PaymentsFixture {
    ReconciliationService settlements{store, payments, [] { return false; }};
    std::shared_ptr<TableDocuments> invoices = std::make_shared<TableDocuments>(store, "customer_invoices");

    void SetUp() override
    {
        PaymentsFixture::SetUp();
        // The service finds invoices by document type, the singular key here, while TableDocuments
        // names the plural table that addInvoice fills. The two strings are not interchangeable.
        settlements.setDocuments("customer_invoice", invoices);
        // The tests address invoices by position: index 0 is INV/1 with 30 due, index 1 is INV/2
        // with 90. Changing these totals or their order shifts the expected amounts and messages
        // below.
        addInvoice(1, "INV/1", "2025-02-01T09:00:00.000", 30);
        addInvoice(2, "INV/2", "2025-02-02T09:00:00.000", 90);
    }

    void addInvoice(long long id, const char* name, const char* date, double total)
    {
        // Nothing is paid yet, so the balance starts out equal to the total.
        store.appendRecords("customer_invoices", {Json{{"id", id},
                                                       {"name", name},
                                                       {"partner_id", 5},
                                                       {"date", date},
                                                       {"state", "confirmed"},
                                                       {"amount_total", total},
                                                       {"amount_paid", 0.0},
                                                       {"payment_state", "not_paid"}}});
    }

    // Stores a posted inbound payment and reads it back before loading, so the match holds the
    // stored record with its id, which createReconciliations needs later. Each call adds a payment
    // of its own.
    PaymentMatch matchOf(double amount, const char* method = "Card")
    {
        Payment p = payment(amount, Payment::kPosted, Payment::kInbound, method);
        p.id = payments.createPayment(p);
        p = *payments.getPaymentById(*p.id);
        PaymentMatch match(p);
        match.show(PaymentMatch::load(settlements, p));
        return match;
    }
};

// Of a payment of 100, ticking INV/1 offers its full 30. The 70 left is less than the 90 due on
// INV/2, so the second tick offers 70 and nothing remains. Unticking INV/1 frees its 30 but does
// not top up INV/2: an offer is worked out when its row is ticked.
TEST_F(PaymentMatchTest, TickingOffersWhatIsLeftCappedAtTheBalance)
{
    PaymentMatch match = matchOf(100);
    ASSERT_EQ(match.open().size(), 2u);
    match.select(0, true);
    EXPECT_DOUBLE_EQ(match.open()[0].amountToAllocate, 30);
    match.select(1, true);
    EXPECT_DOUBLE_EQ(match.open()[1].amountToAllocate, 70);
    EXPECT_DOUBLE_EQ(match.remaining(), 0);
    match.select(0, false);
    EXPECT_DOUBLE_EQ(match.open()[0].amountToAllocate, 0);
    EXPECT_DOUBLE_EQ(match.remaining(), 30);
    EXPECT_FALSE(match.refusal());
}

TEST_F(PaymentMatchTest, WhatIsRefusedBeforeApplying)
{
    struct Case {
        const char* what;
        double payment;
        std::vector<std::pair<std::size_t, const char*>> typed;
        const char* refusal;  // empty: none
    };
    // Amounts are picked so that one rule trips at a time. 120 fits the payment of 150 but not the
    // 90 due on INV/2; 30 and 80 each fit their invoice, yet together make 110 against a payment
    // of 100.
    const std::vector<Case> cases{
        {"more than the balance", 150, {{1, "120"}}, "Settlement amount exceeds invoice balance for INV/2"},
        {"more than the payment",
         100,
         {{0, "30"}, {1, "80"}},
         "Total allocation (110.00) exceeds payment amount (100.00)"},
        {"not a number counts as 0", 100, {{0, "abc"}}, "Settlement amount must be greater than zero for INV/1"},
        {"nothing ticked", 100, {}, "No invoices selected for settlement"},
        {"0.7 + 0.2 + 0.1 of 1.00 is not over", 1.0, {{0, "0.7"}, {1, "0.3"}}, ""},
        {"half a cent over 0.30 in binary is not over", 0.3, {{0, "0.1"}, {1, "0.205"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaymentMatch match = matchOf(c.payment);
        for (const auto& [index, text] : c.typed) {
            // Ticking writes an offer of its own, so the typed text must come after it. For "abc"
            // the offered 30 gives way to 0, which is what gets refused.
            match.select(index, true);
            match.setAmount(index, QString::fromLatin1(text));
        }
        const auto refusal = match.refusal();
        EXPECT_EQ(refusal.value_or(QString()), QString::fromLatin1(c.refusal));
    }
    // The sum in binary is a hair above 1.00: not over-allocated.
    PaymentMatch thirds = matchOf(1.0);
    thirds.select(0, true);
    thirds.setAmount(0, QStringLiteral("0.7"));
    thirds.select(1, true);
    thirds.setAmount(1, QStringLiteral("0.30000000000000004"));
    EXPECT_FALSE(thirds.overAllocated());
}

TEST_F(PaymentMatchTest, WhatIsLeftOfThePaymentIsCountedInUnitsOfTheCurrency)
{
    // Static so that the lambda can read it without a capture; each case changes the decimals by
    // assigning to it.
    static int branchDecimals = 2;
    MoneyScale::setBranchSource([] { return MoneyScale{branchDecimals}; });
    struct Case {
        int decimals;
        double payment;
        const char* first;
        const char* second;
        double already;  // what the two settle, exactly
        double offered;  // what ticking a third offers, exactly
    };
    // Added as reals, 1 - (0.7 + 0.2) is 0.10000000000000009.
    const Case cases[] = {
        {2, 1.0, "0.7", "0.2", 0.9, 0.1},
        {2, 10.0, "3.3", "3.3", 6.6, 3.4},
        {3, 1.0, "0.7", "0.2", 0.9, 0.1},
        {3, 1.0, "0.333", "0.333", 0.666, 0.334},
    };
    // Settlements of earlier cases stay on the invoices. After all four, INV/1 has taken 0.7 + 3.3
    // + 0.7 + 0.333 = 5.033 of its 30, so it is still the payment, not the invoice, that limits
    // the offer.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.payment << " at " << c.decimals);
        branchDecimals = c.decimals;
        PaymentMatch first = matchOf(c.payment);
        first.select(0, true);
        first.setAmount(0, QString::fromLatin1(c.first));
        first.select(1, true);
        first.setAmount(1, QString::fromLatin1(c.second));
        ASSERT_TRUE(settlements.createReconciliations(*first.payment().id, first.open()));
        PaymentMatch again(first.payment());
        again.show(PaymentMatch::load(settlements, first.payment()));
        // EXPECT_EQ on purpose: EXPECT_DOUBLE_EQ accepts a few units in the last place and could
        // let a small binary residue pass.
        EXPECT_EQ(again.alreadyReconciled(), c.already);
        ASSERT_FALSE(again.open().empty());
        again.select(0, true);
        EXPECT_EQ(again.open()[0].amountToAllocate, c.offered);
        EXPECT_EQ(again.totalAllocated(), c.offered);
        EXPECT_EQ(again.remaining(), 0.0);
    }
    // The source is shared beyond this test; left in place, it would hand the last case's 3
    // decimals to later ones.
    MoneyScale::setBranchSource(nullptr);
}

TEST_F(PaymentMatchTest, SettledAutoReconciledAndExpensePaymentsOfferNothing)
{
    // Fully settled: listed, nothing open.
    PaymentMatch first = matchOf(100);
    // 90 pays off INV/2 and 10 goes to INV/1, which still owes 20. The reloaded match has no open
    // rows because the payment is used up, not because the invoices are.
    first.select(1, true);
    first.setAmount(1, QStringLiteral("90"));
    first.select(0, true);
    first.setAmount(0, QStringLiteral("10"));
    ASSERT_TRUE(settlements.createReconciliations(*first.payment().id, first.open()));
    PaymentMatch again(first.payment());
    again.show(PaymentMatch::load(settlements, first.payment()));
    EXPECT_EQ(again.settled().size(), 2u);
    EXPECT_TRUE(again.open().empty());
    EXPECT_TRUE(again.fullyReconciled());
    EXPECT_EQ(again.refusal().value_or(QString()), "No invoices selected for settlement");

    // A cancelled settlement is ignored.
    PaymentMatch second = matchOf(100);
    // 20 is exactly what the first payment left due on INV/1.
    second.select(0, true);
    second.setAmount(0, QStringLiteral("20"));
    ASSERT_TRUE(settlements.createReconciliations(*second.payment().id, second.open()));
    ASSERT_TRUE(
        settlements.cancelReconciliation(settlements.getReconciliationsByPayment(*second.payment().id)[0].id.value()));
    PaymentMatch reopened(second.payment());
    reopened.show(PaymentMatch::load(settlements, second.payment()));
    EXPECT_TRUE(reopened.settled().empty());
    EXPECT_FALSE(reopened.open().empty());

    // A till's payment of an order reads nothing; an expense finds no documents.
    Payment till = payment(40, Payment::kPosted);
    // The reference type alone marks this payment as auto-reconciled. Its id is set by hand and it
    // is not stored, as with the expense below.
    till.referenceType = QStringLiteral("pos_order");
    till.id = 998;
    EXPECT_TRUE(PaymentMatch(till).autoReconciled());
    EXPECT_TRUE(PaymentMatch::load(settlements, till).open.empty());
    Payment expense = payment(40, Payment::kPosted, Payment::kOutbound);
    expense.partnerType = QStringLiteral("expense");
    expense.id = 999;
    EXPECT_TRUE(PaymentMatch::load(settlements, expense).open.empty());
}

}  // namespace
