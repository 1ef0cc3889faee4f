/*
 * Checks how payments settle invoices, bills and orders. A split is validated, stored as
 * reconciliation rows, and the document's paid amount and payment state are then worked out from
 * the rows that count. Invoices and bills are reached through document objects plugged in per
 * type, and customer money can be passed on to a drawer or cloud outlet, which the tests replace
 * with recording lambdas. Rows, document and collection share one unit, so the failure tests
 * compare the tables before and after. Tests that change the branch's currency must reset its
 * source at the end.
 */
#include "core/payments/reconciliation_service.h"
#include "core/common/pos_error.h"
#include "core/data/store_unit.h"
#include "core/payments/document_payment.h"
#include "payments_fixture.h"
#include "table_documents.h"

#include <cmath>
#include <limits>

namespace {

struct ReconciliationTest : PaymentsFixture {
    bool enrolled = false;
    // The service asks for the enrolment through the lambda, so a test can change the flag after
    // construction and the next settlement follows it.
    ReconciliationService settlements{store, payments, [this] { return enrolled; }};
    // Shared with the service, so a test can still switch failSetPaid on after the documents are
    // plugged in.
    std::shared_ptr<TableDocuments> invoices = std::make_shared<TableDocuments>(store, "customer_invoices");
    std::shared_ptr<TableDocuments> bills = std::make_shared<TableDocuments>(store, "purchase_orders");

    // Not part of the set-up, because some tests need the service without documents. A test that
    // settles an invoice or a bill has to call it first.
    void plugInDocuments()
    {
        settlements.setDocuments("customer_invoice", invoices);
        settlements.setDocuments("purchase_order", bills);
    }

    // Writes the document as a raw row. By default nothing is paid and it belongs to partner 5,
    // the same partner as the fixture's payments.
    void addDocument(const char* table, long long id, const char* name, const char* date, const char* state,
                     double total, double paid = 0, const char* paymentState = "not_paid", long long partner = 5)
    {
        store.appendRecords(table, {Json{{"id", id},
                                         {"name", name},
                                         {"partner_id", partner},
                                         {"date", date},
                                         {"state", state},
                                         {"amount_total", total},
                                         {"amount_paid", paid},
                                         {"payment_state", paymentState}}});
    }

    // Posted, because a draft would settle nothing yet, and by card unless told otherwise, because
    // cash for a customer invoice needs the drawer.
    long long paid(double amount, const char* method = "Card")
    {
        return payments.createPayment(payment(amount, Payment::kPosted, Payment::kInbound, method));
    }

    std::vector<Json> reconciliationRows() { return store.readTable(ReconciliationService::kTable); }
};

// The total is set to the residual, as if nothing had been paid before. A test that needs an
// earlier part payment sets the fields afterwards.
InvoiceAllocation allocation(const char* type, long long id, const char* name, double residual, double amount,
                             bool selected = true)
{
    InvoiceAllocation a;
    a.invoiceType = QString::fromLatin1(type);
    a.invoiceId = id;
    a.invoiceName = QString::fromLatin1(name);
    a.amountTotal = residual;
    a.amountResidual = residual;
    a.amountToAllocate = amount;
    a.selected = selected;
    return a;
}

InvoiceAllocation invoice(long long id, const char* name, double residual, double amount, bool selected = true)
{
    return allocation("customer_invoice", id, name, residual, amount, selected);
}

}  // namespace

TEST_F(ReconciliationTest, ASplitIsCheckedAgainstBalancesAndThePaymentWithinHalfACent)
{
    // The total and the remainder are compared for valid splits only; the zeros in the refused
    // cases are placeholders.
    struct Case {
        const char* what;
        std::vector<InvoiceAllocation> allocations;
        double available;
        const char* error;  // nullptr: valid
        double total;
        double remaining;
    };
    // A comparison with NaN is false, so a plain test for "zero or less" would let it through. The
    // case below makes sure that it is refused.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The tolerance is half a cent. In binary 0.10 + 0.20 is slightly more than 0.30 and still
    // passes, while 0.10 + 0.21 is a whole cent over the payment and fails. An unticked line is
    // left out of the checks and of the sum.
    const std::vector<Case> cases{
        {"exact: the whole residual and the whole payment", {invoice(1, "INV/1", 100, 100)}, 100, nullptr, 100, 0},
        {"over the balance by a cent",
         {invoice(1, "INV/1", 100, 100.01)},
         200,
         "Settlement amount exceeds invoice balance for INV/1",
         0,
         0},
        {"under: part of the residual", {invoice(1, "INV/1", 100, 40)}, 50, nullptr, 40, 10},
        {"split over two invoices", {invoice(1, "INV/1", 60, 60), invoice(2, "INV/2", 40, 30)}, 90, nullptr, 90, 0},
        {"split whose decimal sum is above the payment in binary",
         {invoice(1, "INV/1", 0.10, 0.10), invoice(2, "INV/2", 0.20, 0.20)},
         0.30,
         nullptr,
         0.30,
         0},
        {"a residual that is a decimal sum", {invoice(1, "INV/1", 0.1 + 0.2, 0.30)}, 0.30, nullptr, 0.30, 0},
        {"split over two invoices a cent above the payment",
         {invoice(1, "INV/1", 0.10, 0.10), invoice(2, "INV/2", 0.21, 0.21)},
         0.30,
         "Allocated amount exceeds payment amount",
         0,
         0},
        {"split over two invoices above the payment",
         {invoice(1, "INV/1", 60, 60), invoice(2, "INV/2", 50, 50)},
         100,
         "Allocated amount exceeds payment amount",
         0,
         0},
        {"nothing ticked", {invoice(1, "INV/1", 100, 100, false)}, 100, "No invoices selected for settlement", 0, 0},
        {"a ticked invoice without an amount",
         {invoice(1, "INV/1", 100, 50), invoice(2, "INV/2", 100, 0)},
         100,
         "Settlement amount must be greater than zero for INV/2",
         0,
         0},
        {"an amount that is not a number",
         {invoice(3, "INV/3", 100, nan)},
         100,
         "Settlement amount must be greater than zero for INV/3",
         0,
         0},
        {"an unticked invoice over its balance is ignored",
         {invoice(1, "INV/1", 100, 100), invoice(2, "INV/2", 10, 500, false)},
         100,
         nullptr,
         100,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on the lines alone, without the store, so the invoices named in the cases need not
        // exist.
        const auto check = ReconciliationService::validateAllocation(c.allocations, c.available);
        if (c.error) {
            EXPECT_FALSE(check.valid);
            EXPECT_EQ(check.error, c.error);
        } else {
            EXPECT_TRUE(check.valid) << check.error.toStdString();
            EXPECT_NEAR(check.totalAllocated, c.total, 1e-9);
            EXPECT_NEAR(check.remaining, c.remaining, 1e-9);
        }
    }
}

TEST_F(ReconciliationTest, APaidOrderIsSettledAgainstEachTenderPayment)
{
    // One order of 100 paid with two tenders. Each payment gets a row of its own, and the order's
    // total is the sum of both.
    const long long cash = paid(60, "Cash");
    const long long card = paid(40);
    InvoiceAllocation order = allocation("pos_order", 11, "Order 0011", 100, 60);
    EXPECT_TRUE(settlements.createReconciliations(cash, {order}));
    // The second tender sees the order as the first one left it: 60 paid, 40 open. The unticked
    // order passed beside it gets no row.
    order.amountPaid = 60;
    order.amountResidual = 40;
    order.amountToAllocate = 40;
    EXPECT_TRUE(
        settlements.createReconciliations(card, {order, allocation("pos_order", 12, "Order 0012", 5, 5, false)}));
    // An empty split counts as success and writes nothing, which the count of two rows below
    // confirms.
    EXPECT_TRUE(settlements.createReconciliations(card, {}));

    // The first row is compared as a whole, so a missing, renamed or additional key shows up, down
    // to the null in notes.
    const std::vector<Json> expected{
        Json{{"id", 1},
             {"payment_id", cash},
             {"invoice_type", "pos_order"},
             {"invoice_id", 11},
             {"invoice_name", "Order 0011"},
             {"allocated_amount", 60.0},
             {"reconciliation_date", Time::toLocalIso(now)},
             {"state", "reconciled"},
             {"notes", nullptr},
             {"created_at", Time::toLocalIso(now)},
             {"updated_at", Time::toLocalIso(now)}},
    };
    const auto rows = reconciliationRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], expected[0]);
    EXPECT_EQ(rows[1]["id"], 2);
    EXPECT_EQ(rows[1]["payment_id"], card);
    EXPECT_EQ(rows[1]["allocated_amount"], 40.0);
    EXPECT_DOUBLE_EQ(settlements.getTotalAllocatedToInvoice("pos_order", 11), 100);
    EXPECT_TRUE(settlements.getReconciliationsByInvoice("customer_invoice", 11).empty());
    ASSERT_EQ(settlements.getReconciliationsByPayment(card).size(), 1u);
    EXPECT_EQ(settlements.getReconciliationsByPayment(card)[0].invoiceName, "Order 0011");

    // A cancelled row no longer counts; the payment stays as it was.
    EXPECT_TRUE(settlements.cancelReconciliation(2));
    EXPECT_DOUBLE_EQ(settlements.getTotalAllocatedToInvoice("pos_order", 11), 60);
    EXPECT_TRUE(settlements.getReconciliationsByPayment(card).empty());
    EXPECT_EQ(payments.getPaymentById(card)->state, "posted");
    EXPECT_EQ(settlements.getAllReconciliations().size(), 2u);
    EXPECT_FALSE(settlements.cancelReconciliation(9));
    EXPECT_EQ(store.countRecords(ReconciliationService::kTable), 2u);
}

TEST_F(ReconciliationTest, InsideACallersUnitTheSettlementCommitsWithThePayment)
{
    // The unit needs the tables of both services, as the settlement row refers to a payment that
    // is not committed yet.
    std::vector<std::string> tables = PaymentService::unitTables();
    for (auto& t : settlements.unitTables()) tables.push_back(t);
    // Used for both the failing and the successful run, so the two differ only in the exception
    // thrown after it.
    const auto settle = [&](StoreUnit& unit) {
        const long long id = payments.createPayment(unit, payment(25, Payment::kPosted));
        return settlements.createReconciliations(unit, id, {allocation("pos_order", 3, "Order 0003", 25, 25)});
    };
    EXPECT_THROW(store.inUnit(tables,
                              [&](StoreUnit& unit) {
                                  settle(unit);
                                  throw PosError(QStringLiteral("the sale failed"));
                              }),
                 PosError);
    EXPECT_EQ(store.countRecords(ReconciliationService::kTable), 0u);
    EXPECT_EQ(store.countRecords("payments"), 0u);

    const auto collection = store.inUnit(tables, settle);
    EXPECT_FALSE(collection);  // an order passes nothing on
    ASSERT_EQ(reconciliationRows().size(), 1u);
    // The payment gets id 1 again, because the unit that failed has left no row behind.
    EXPECT_EQ(reconciliationRows()[0]["payment_id"], 1);
}

TEST_F(ReconciliationTest, WhatIsNotInThisBuildFailsClearlyAndWritesNothing)
{
    // No documents are plugged in up to this point, so every type except an order has to be
    // refused.
    const long long card = paid(50);
    struct Case {
        std::vector<InvoiceAllocation> allocations;
        const char* error;
    };
    // The order in the first case could be settled by itself, but it shares the split with an
    // invoice. The split is refused as a whole, and the count of zero rows below covers the order
    // too.
    const std::vector<Case> cases{
        {{allocation("pos_order", 1, "Order 0001", 10, 10), invoice(4, "INV/4", 50, 40)},
         "Customer invoices are not available in this build"},
        {{allocation("purchase_order", 2, "BILL/2", 50, 50)}, "Vendor bills are not available in this build"},
    };
    for (const auto& c : cases) {
        // Outside a caller's unit a failure comes back as false with a line in the log, whereas
        // asking for the open documents throws.
        EXPECT_FALSE(settlements.createReconciliations(card, c.allocations));
        EXPECT_TRUE(log.contains(QStringLiteral("Error creating reconciliations: ") + c.error)) << c.error;
    }
    EXPECT_EQ(store.countRecords(ReconciliationService::kTable), 0u);

    for (const auto& [partnerType, error] : {std::pair{"customer", "Customer invoices are not available in this build"},
                                             std::pair{"supplier", "Vendor bills are not available in this build"}}) {
        try {
            settlements.getOpenInvoicesForPartner(5, partnerType);
            FAIL() << partnerType;
        } catch (const PosError& e) {
            EXPECT_STREQ(e.what(), error);
        }
    }
    // A partner type without documents to offer gives an empty list, not an error.
    EXPECT_TRUE(settlements.getOpenInvoicesForPartner(5, "expense").empty());

    // A row of an invoice (from an older till) cannot be cancelled without the invoices.
    const Json old{{"id", 1},         {"payment_id", card},       {"invoice_type", "customer_invoice"},
                   {"invoice_id", 4}, {"allocated_amount", 10.0}, {"state", "reconciled"}};
    store.appendRecords(ReconciliationService::kTable, {old});
    EXPECT_FALSE(settlements.cancelReconciliation(1));
    EXPECT_TRUE(log.contains("Error cancelling reconciliation: Customer invoices are not available in this build"));
    // The whole row is compared, so a failed cancellation may not even change its state or a date.
    EXPECT_EQ(store.findRecord(ReconciliationService::kTable, 1), old);

    // With the invoices plugged in, a cash collection still needs the drawer.
    plugInDocuments();
    addDocument("customer_invoices", 4, "INV/4", "2025-02-01T09:00:00.000", "confirmed", 50);
    // The invoice can be reached now, but no drawer outlet has been set. The settlement fails as a
    // whole: the row from the older till remains the only one, and the invoice still has nothing
    // paid.
    EXPECT_FALSE(settlements.createReconciliations(paid(40, "Cash"), {invoice(4, "INV/4", 50, 40)}));
    EXPECT_TRUE(log.contains("Error creating reconciliations: The cash drawer is not available in this build"));
    EXPECT_EQ(store.countRecords(ReconciliationService::kTable), 1u);
    EXPECT_EQ(store.findRecord("customer_invoices", 4)->at("amount_paid"), 0.0);
}

TEST_F(ReconciliationTest, OpenDocumentsAreOfferedOldestFirstByTheStrictRule)
{
    plugInDocuments();
    addDocument("customer_invoices", 1, "INV/1", "2025-02-01T09:00:00.000", "confirmed", 50, 50, "partial");
    addDocument("customer_invoices", 2, "INV/2", "2025-02-10T09:00:00.000", "confirmed", 50, 49.999, "partial");
    addDocument("customer_invoices", 3, "INV/3", "2025-01-01T09:00:00.000", "draft", 50);
    addDocument("customer_invoices", 4, "INV/4", "2025-01-02T09:00:00.000", "confirmed", 50, 10, "paid");
    addDocument("customer_invoices", 5, "INV/5", "2025-01-05T09:00:00.000", "confirmed", 20);
    addDocument("customer_invoices", 6, "INV/6", "2025-01-03T09:00:00.000", "confirmed", 20, 0, "not_paid", 6);
    addDocument("customer_invoices", 7, "INV/7", "2025-01-04T09:00:00.000", "cancelled", 20);
    addDocument("purchase_orders", 1, "BILL/1", "2025-01-09T09:00:00.000", "received", 30, 10, "partial");
    addDocument("purchase_orders", 2, "BILL/2", "2025-01-08T09:00:00.000", "draft", 30);

    // INV/5 of 5 January comes before INV/2 of 10 February. INV/2 is offered for a residual of
    // 0.001, since half a cent of tolerance does not apply here. The others drop out: nothing left
    // to pay, draft, marked paid although 40 is open, another partner, cancelled.
    const auto offered = settlements.getOpenInvoicesForPartner(5, "customer");
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].invoiceName, "INV/5");
    EXPECT_EQ(offered[0].invoiceType, "customer_invoice");
    EXPECT_DOUBLE_EQ(offered[0].amountResidual, 20);
    // An offer starts unticked and with no amount.
    EXPECT_EQ(offered[0].amountToAllocate, 0.0);
    EXPECT_FALSE(offered[0].selected);
    EXPECT_EQ(offered[1].invoiceName, "INV/2");
    EXPECT_NEAR(offered[1].amountResidual, 0.001, 1e-9);

    // The residual is 30 - 10 = 20. The draft bill is left out although its date is earlier.
    const auto bills = settlements.getOpenInvoicesForPartner(5, "supplier");
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0].invoiceType, "purchase_order");
    EXPECT_EQ(bills[0].invoiceName, "BILL/1");
    EXPECT_DOUBLE_EQ(bills[0].amountResidual, 20);
}

TEST_F(ReconciliationTest, AnInvoicesPaymentStateFollowsItsLiveRows)
{
    plugInDocuments();
    addDocument("customer_invoices", 8, "INV/8", "2025-02-01T09:00:00.000", "confirmed", 100);
    // Reads the stored row afresh on each call, so the amount and the state compared are what the
    // last unit committed.
    const auto invoiceState = [&] {
        const Json r = *store.findRecord("customer_invoices", 8);
        return std::make_pair(r.at("amount_paid").get<double>(), r.at("payment_state").get<std::string>());
    };
    ASSERT_TRUE(settlements.createReconciliations(paid(60), {invoice(8, "INV/8", 100, 60)}));
    EXPECT_EQ(invoiceState(), std::make_pair(60.0, std::string("partial")));
    ASSERT_TRUE(settlements.createReconciliations(paid(40), {invoice(8, "INV/8", 40, 40)}));
    EXPECT_EQ(invoiceState(), std::make_pair(100.0, std::string("paid")));
    // The rows have the ids 1 and 2 in the order they were made. Cancelling works the invoice out
    // again from the rows still live: 60 is left after the first call and nothing after the
    // second.
    EXPECT_TRUE(settlements.cancelReconciliation(2));
    EXPECT_EQ(invoiceState(), std::make_pair(60.0, std::string("partial")));
    EXPECT_TRUE(settlements.cancelReconciliation(1));
    EXPECT_EQ(invoiceState(), std::make_pair(0.0, std::string("not_paid")));
    // Writing does not repeat the limits of validateAllocation, so 120 on a residual of 100 is
    // stored as it is.
    ASSERT_TRUE(settlements.createReconciliations(paid(120), {invoice(8, "INV/8", 100, 120)}));
    EXPECT_EQ(invoiceState(), std::make_pair(120.0, std::string("paid")));  // more than the total still "paid"

    // When the invoice cannot take its new state, the rows are not written either.
    invoices->failSetPaid = true;
    EXPECT_FALSE(settlements.createReconciliations(paid(5), {invoice(8, "INV/8", 100, 5)}));
    EXPECT_TRUE(log.contains("Error creating reconciliations: the invoice store is down"));
    // The two cancelled rows and the one of 120; the row of the failed attempt is gone.
    EXPECT_EQ(store.countRecords(ReconciliationService::kTable), 3u);
    EXPECT_EQ(invoiceState(), std::make_pair(120.0, std::string("paid")));
}

TEST_F(ReconciliationTest, ACollectionGoesToTheDrawerOrToTheCloud)
{
    plugInDocuments();
    addDocument("customer_invoices", 42, "INV/42", "2025-02-01T09:00:00.000", "confirmed", 30);
    // The external id is what makes this a cloud invoice; INV/43 stays a local one. The checks on
    // the collection below depend on the difference.
    store.mergeRecord("customer_invoices", 42, Json{{"external_id", "odoo:42"}});
    addDocument("customer_invoices", 43, "INV/43", "2025-02-02T09:00:00.000", "confirmed", 20);
    bool shiftOpen = false;
    std::vector<CustomerCollection> drawer;
    std::vector<CustomerCollection> cloud;
    int afterCommit = 0;
    // Turns a yes-or-no function into an outlet. An empty result means that the outlet did not
    // take the collection; otherwise the result carries a callback that the service runs after the
    // commit, counted here.
    const auto outlet = [&](std::function<bool(const CustomerCollection&)> take) {
        ReconciliationService::CollectionOutlet o;
        o.pass = [&afterCommit, take](
                     StoreUnit&,
                     const CustomerCollection& c) -> std::optional<ReconciliationService::CollectionOutlet::Passed> {
            if (!take(c)) return std::nullopt;
            return ReconciliationService::CollectionOutlet::Passed{[&afterCommit] { ++afterCommit; }, std::nullopt};
        };
        return o;
    };
    // Without an open shift the drawer declines, and on an enrolled till the collection then goes
    // to the cloud outlet.
    settlements.setDrawerCollection(outlet([&](const CustomerCollection& c) {
        if (shiftOpen) drawer.push_back(c);
        return shiftOpen;
    }));
    settlements.setCloudCollection(outlet([&](const CustomerCollection& c) {
        cloud.push_back(c);
        return true;
    }));

    struct Case {
        const char* what;
        const char* method;
        bool shiftOpen;
        bool enrolled;
        bool toDrawer;
        bool toCloud;
    };
    // The method, the shift and the enrolment decide together. A card payment passes by the drawer
    // even with a shift open, and a till that is not enrolled sends nothing to the cloud.
    const std::vector<Case> cases{
        {"card on an enrolled till: the cloud invoice to the cloud", "Card", true, true, false, true},
        {"cash with a shift open: the drawer takes both", "Cash", true, true, true, false},
        {"cash without a shift: the cloud", "نقدي", false, true, false, true},
        {"card on a till not enrolled: nothing", "Card", true, false, false, false},
        {"cash with a shift open on a till not enrolled: the drawer", "Cash", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The lists and the counter are shared by the cases, so they are emptied before each
        // settlement.
        drawer.clear();
        cloud.clear();
        afterCommit = 0;
        shiftOpen = c.shiftOpen;
        enrolled = c.enrolled;
        const long long id = paid(50, c.method);
        // The same two invoices are settled again in each case, beyond their totals. That is
        // harmless to the checks, which look only at what was passed on.
        ASSERT_TRUE(
            settlements.createReconciliations(id, {invoice(42, "INV/42", 30, 30), invoice(43, "INV/43", 20, 20)}));
        // When neither outlet is expected, this picks the cloud's list, which is empty, and the
        // case ends at the check below.
        const auto& sent = c.toDrawer ? drawer : cloud;
        EXPECT_EQ(drawer.size(), c.toDrawer ? 1u : 0u);
        EXPECT_EQ(cloud.size(), c.toCloud ? 1u : 0u);
        // Both invoices travel in one collection, so there is a single callback and not one per
        // invoice.
        EXPECT_EQ(afterCommit, c.toDrawer || c.toCloud ? 1 : 0);  // once the unit has committed
        if (sent.empty()) continue;
        const CustomerCollection& got = sent.front();
        EXPECT_EQ(got.paymentId, id);
        EXPECT_EQ(got.paymentReference, payments.getPaymentById(id)->name);
        EXPECT_EQ(got.customerReference, "c-5");
        EXPECT_EQ(got.partnerName, "Mona");
        EXPECT_EQ(got.journalEntryId, payments.getPaymentById(id)->journalEntryId);
        ASSERT_EQ(got.entries.size(), 2u);
        // Only the invoice with the external id carries a cloud number; the local one leaves the
        // field empty.
        EXPECT_EQ(got.entries[0].invoiceOdooId, 42);
        EXPECT_FALSE(got.entries[1].invoiceOdooId);
        // The collection is 30 + 20 = 50, but only the 30 of INV/42 counts as the cloud's part.
        EXPECT_DOUBLE_EQ(got.amount, 50);
        EXPECT_DOUBLE_EQ(got.cloudAmount, 30);
        ASSERT_EQ(got.cloudEntries().size(), 1u);
        EXPECT_EQ(got.cloudEntries()[0].invoice, "INV/42");
    }

    // Bills and orders pass nothing on, whatever the method.
    drawer.clear();
    cloud.clear();
    // Cash, an open shift and an enrolled till: either outlet would accept a collection, so the
    // empty lists below come from the document types alone.
    shiftOpen = enrolled = true;
    addDocument("purchase_orders", 3, "BILL/3", "2025-01-09T09:00:00.000", "received", 30);
    ASSERT_TRUE(settlements.createReconciliations(paid(60, "Cash"), {allocation("purchase_order", 3, "BILL/3", 30, 30),
                                                                     allocation("pos_order", 4, "Order 4", 30, 30)}));
    EXPECT_TRUE(drawer.empty());
    EXPECT_TRUE(cloud.empty());
    EXPECT_EQ(store.findRecord("purchase_orders", 3)->at("payment_state"), "paid");

    // A collection that cannot be passed on is no settlement either: nothing stays.
    settlements.setCloudCollection(
        outlet([](const CustomerCollection&) -> bool { throw PosError(QStringLiteral("outbox full")); }));
    // The card payment goes to the cloud outlet, which now throws.
    shiftOpen = false;
    const std::size_t rowsBefore = store.countRecords(ReconciliationService::kTable);
    // The complete invoice is kept for comparison, because earlier cases have already changed its
    // paid amount.
    const Json invoiceBefore = *store.findRecord("customer_invoices", 42);
    EXPECT_FALSE(settlements.createReconciliations(paid(30, "Card"), {invoice(42, "INV/42", 30, 30)}));
    EXPECT_TRUE(log.contains("Error creating reconciliations: outbox full"));
    EXPECT_EQ(store.countRecords(ReconciliationService::kTable), rowsBefore);
    EXPECT_EQ(*store.findRecord("customer_invoices", 42), invoiceBefore);
}

TEST_F(ReconciliationTest, PaymentStatesCompareWithinHalfACent)
{
    plugInDocuments();
    addDocument("customer_invoices", 8, "INV/8", "2025-02-01T09:00:00.000", "confirmed", 1.00);
    // Two part payments leave a tenth open, far more than the tolerance, so the invoice is still
    // partly paid.
    for (const double part : {0.7, 0.2}) {
        ASSERT_TRUE(settlements.createReconciliations(paid(part), {invoice(8, "INV/8", 1, part)}));
    }
    EXPECT_EQ(store.findRecord("customer_invoices", 8)->at("payment_state"), "partial");
    ASSERT_TRUE(settlements.createReconciliations(paid(0.1), {invoice(8, "INV/8", 0.1, 0.1)}));
    // 0.7 + 0.2 + 0.1 is 0.9999999999999999 in binary: it pays 1.00.
    EXPECT_EQ(store.findRecord("customer_invoices", 8)->at("payment_state"), "paid");

    struct Case {
        double settled;
        double total;
        const char* state;
    };
    // 99.996 is 0.004 short, within half a cent, and pays 100; 99.99 is a full cent short and does
    // not. At the other end 0.004 counts as nothing paid. A total of zero is paid from the start,
    // so that answer comes before "not_paid".
    for (const auto& c : std::vector<Case>{{99.996, 100, "paid"},
                                           {99.99, 100, "partial"},
                                           {0.004, 100, "not_paid"},
                                           {0.01, 100, "partial"},
                                           {0, 0, "paid"}}) {
        EXPECT_EQ(ReconciliationService::paymentStateFor(c.settled, c.total), c.state)
            << c.settled << " of " << c.total;
    }
}

TEST_F(ReconciliationTest, PaymentStatesCompareWithinHalfAUnitOfTheCurrency)
{
    // Half a unit is 0.005 with two decimals, 0.0005 with three and 0.5 with none. So 0.001 is
    // nothing with two decimals but a part payment with three, and 4.6 pays 5 where 4.4 does not.
    struct Case {
        int decimals;
        double settled;
        double total;
        const char* state;
    };
    const Case cases[] = {
        {2, 4.2551, 4.26, "paid"},      {2, 4.254, 4.26, "partial"},  {2, 0.004, 4.26, "not_paid"},
        {3, 4.2566, 4.257, "paid"},     {3, 4.256, 4.257, "partial"}, {3, 0.001, 4.257, "partial"},
        {3, 0.0004, 4.257, "not_paid"}, {0, 4.6, 5, "paid"},          {0, 4.4, 5, "partial"},
    };
    // The branch's currency as the settings would give it.
    static int branchDecimals = 2;
    MoneyScale::setBranchSource([] { return MoneyScale{branchDecimals}; });
    for (const Case& c : cases) {
        const MoneyScale scale{c.decimals};
        EXPECT_EQ(ReconciliationService::amountTolerance(scale), scale.halfUnit());
        // paymentStateFor is given no scale and takes the branch's, so this has to be set before
        // the call.
        branchDecimals = c.decimals;
        EXPECT_EQ(ReconciliationService::paymentStateFor(c.settled, c.total), c.state)
            << c.settled << " of " << c.total << " at " << c.decimals;
    }
    // The source is not tied to this test object, so it is taken out again; otherwise later tests
    // would count in the decimals of the last case.
    MoneyScale::setBranchSource(nullptr);
}

TEST_F(ReconciliationTest, SettlementsAreCountedInUnitsOfTheCurrency)
{
    plugInDocuments();
    static int branchDecimals = 2;
    MoneyScale::setBranchSource([] { return MoneyScale{branchDecimals}; });

    // An invoice settled by several payments, one after the other; half a
    // unit short, as the amounts are written, is paid (0.1 + 0.205 of 0.31).
    struct Settled {
        // A gap of exactly half a unit goes in the customer's favour: 0.7 + 0.2 + 0.095 is 0.995
        // and pays 1.0. A whole unit short stays partial, as 7.124 of 7.125 does.
        int decimals;
        double total;
        std::vector<double> parts;
        const char* state;
    };
    const Settled settled[] = {
        {2, 0.3, {0.1, 0.2}, "paid"},          {2, 0.31, {0.1, 0.205}, "paid"},
        {2, 0.31, {0.1, 0.2}, "partial"},      {2, 1.0, {0.7, 0.2, 0.095}, "paid"},
        {3, 0.301, {0.1, 0.2005}, "paid"},     {3, 0.301, {0.1, 0.2}, "partial"},
        {3, 7.125, {2.5, 2.5, 2.125}, "paid"}, {3, 7.125, {2.5, 2.5, 2.124}, "partial"},
    };
    long long id = 20;
    for (const Settled& c : settled) {
        SCOPED_TRACE(testing::Message() << c.total << " at " << c.decimals);
        branchDecimals = c.decimals;
        // A new id for each case gives it an invoice of its own, free of the rows of the case
        // before.
        const std::string name = "INV/" + std::to_string(++id);
        addDocument("customer_invoices", id, name.c_str(), "2025-03-01T09:00:00.000", "confirmed", c.total);
        // Lowers the residual handed over with each part, as a caller would see it after the
        // payments before.
        double paidSoFar = 0;
        for (const double part : c.parts) {
            ASSERT_TRUE(
                settlements.createReconciliations(paid(part), {invoice(id, name.c_str(), c.total - paidSoFar, part)}));
            paidSoFar += part;
        }
        EXPECT_EQ(store.findRecord("customer_invoices", id)->at("payment_state"), c.state);
    }

    // A split of the payment, checked before it is written.
    struct Split {
        // The limit itself still passes. On a balance of 0.02, an amount of 0.025 is half a cent
        // over and valid, while 0.026 is refused. With three decimals the same holds for 0.2005
        // and 0.201 on 0.2.
        int decimals;
        double total;
        double paid;
        std::vector<double> amounts;
        double available;
        const char* error;  // none: valid
    };
    const Split splits[] = {
        {2, 0.03, 0.01, {0.025}, 1, nullptr},  // half a cent over the balance 0.03 - 0.01
        {2, 0.03, 0.01, {0.026}, 1, "Settlement amount exceeds invoice balance for INV/1"},
        {2, 0.3, 0.0, {0.1, 0.205}, 0.3, nullptr},  // half a cent over the payment
        {2, 0.3, 0.0, {0.1, 0.21}, 0.3, "Allocated amount exceeds payment amount"},
        {3, 0.3, 0.1, {0.2005}, 1, nullptr},
        {3, 0.3, 0.1, {0.201}, 1, "Settlement amount exceeds invoice balance for INV/1"},
        {3, 0.3, 0.0, {0.1, 0.2005}, 0.3, nullptr},
        {3, 0.3, 0.0, {0.1, 0.201}, 0.3, "Allocated amount exceeds payment amount"},
    };
    for (const Split& c : splits) {
        SCOPED_TRACE(testing::Message() << c.amounts.size() << " of " << c.total << " at " << c.decimals);
        branchDecimals = c.decimals;
        std::vector<InvoiceAllocation> allocations;
        for (const double amount : c.amounts) {
            // Each amount is measured by itself against the full balance, even when the same
            // invoice comes twice. So 0.1 and 0.21 both fit into 0.3, and only the limit of the
            // payment stops their sum.
            allocations.push_back(invoice(1, "INV/1", c.total - c.paid, amount));
        }
        const auto check = ReconciliationService::validateAllocation(allocations, c.available);
        EXPECT_EQ(check.valid, c.error == nullptr);
        // A valid split leaves the message empty.
        EXPECT_EQ(check.error, QString::fromLatin1(c.error ? c.error : ""));
        // A document's own payment on what remains follows the same rule.
        if (c.amounts.size() == 1) {
            EXPECT_EQ(DocumentPayment::acceptable(c.amounts[0], c.total - c.paid), c.error == nullptr);
        }
    }
    MoneyScale::setBranchSource(nullptr);
}

TEST_F(ReconciliationTest, ASettledInvoiceStoresWhatIsPaidInUnitsOfTheCurrency)
{
    plugInDocuments();
    static int branchDecimals = 2;
    MoneyScale::setBranchSource([] { return MoneyScale{branchDecimals}; });
    // The stored figure is a whole number of units, not the raw sum: 0.1 + 0.205 is 0.305 and is
    // stored as 0.31, and 0.1 + 0.2005 becomes 0.301 with three decimals.
    struct Case {
        int decimals;
        double total;
        std::vector<double> parts;
        double paid;  // amount_paid as stored, exactly
        double rows;  // what getTotalAllocatedToInvoice gives, exactly
        const char* state;
    };
    // Added as reals, 0.7 + 0.2 + 0.1 is 0.9999999999999999.
    const Case cases[] = {
        {2, 1.0, {0.7, 0.2, 0.1}, 1.0, 1.0, "paid"},     {2, 0.31, {0.1, 0.205}, 0.31, 0.31, "paid"},
        {2, 2.0, {0.7, 0.2}, 0.9, 0.9, "partial"},       {3, 1.0, {0.7, 0.2, 0.1}, 1.0, 1.0, "paid"},
        {3, 0.301, {0.1, 0.2005}, 0.301, 0.301, "paid"}, {3, 7.125, {2.5, 2.5, 2.124}, 7.124, 7.124, "partial"},
    };
    long long id = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " at " << c.decimals);
        branchDecimals = c.decimals;
        const std::string name = "INV/" + std::to_string(++id);
        addDocument("customer_invoices", id, name.c_str(), "2025-03-01T09:00:00.000", "confirmed", c.total);
        for (const double part : c.parts) {
            ASSERT_TRUE(settlements.createReconciliations(paid(part), {invoice(id, name.c_str(), c.total, part)}));
        }
        const Json stored = *store.findRecord("customer_invoices", id);
        // Compared exactly on purpose. A tolerance would hide a stored 0.9999999999999999 where
        // 1.0 is expected.
        EXPECT_EQ(stored.at("amount_paid").get<double>(), c.paid);
        EXPECT_EQ(stored.at("payment_state"), c.state);
        EXPECT_EQ(settlements.getTotalAllocatedToInvoice("customer_invoice", id), c.rows);
    }
    MoneyScale::setBranchSource(nullptr);
}

TEST_F(ReconciliationTest, CancellingAPaymentCancelsItsSettlementsAndRecomputesTheirInvoices)
{
    plugInDocuments();
    addDocument("customer_invoices", 8, "INV/8", "2025-02-01T09:00:00.000", "confirmed", 100);
    addDocument("customer_invoices", 9, "INV/9", "2025-02-02T09:00:00.000", "confirmed", 50);
    const long long first = paid(80);
    // The first payment is split over two invoices, 60 and 20, and the second adds the missing 40
    // to INV/8. Cancelling the first must therefore touch both invoices but only one of the
    // payments.
    ASSERT_TRUE(settlements.createReconciliations(first, {invoice(8, "INV/8", 100, 60), invoice(9, "INV/9", 50, 20)}));
    const long long second = paid(40);
    ASSERT_TRUE(settlements.createReconciliations(second, {invoice(8, "INV/8", 40, 40)}));
    EXPECT_EQ(store.findRecord("customer_invoices", 8)->at("payment_state"), "paid");

    // Goes through the settlements and not the payment service, because the rows and the invoices
    // have to follow in the same unit as the payment and its entry.
    ASSERT_TRUE(settlements.changePaymentState(first, Payment::kCancel));
    EXPECT_EQ(payments.getPaymentById(first)->state, "cancel");
    EXPECT_TRUE(settlements.getReconciliationsByPayment(first).empty());
    EXPECT_EQ(settlements.getReconciliationsByPayment(second).size(), 1u);
    const Json eight = *store.findRecord("customer_invoices", 8);
    // The 40 of the second payment is all that still counts for INV/8, while INV/9 has lost its
    // only row.
    EXPECT_EQ(eight.at("amount_paid"), 40.0);
    EXPECT_EQ(eight.at("payment_state"), "partial");
    EXPECT_EQ(store.findRecord("customer_invoices", 9)->at("payment_state"), "not_paid");
    const auto entry = entries.getEntryById(*payments.getPaymentById(first)->journalEntryId);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->state, "cancel");

    // Resetting to draft leaves the settlements as they are; an unknown payment changes nothing.
    ASSERT_TRUE(settlements.changePaymentState(second, Payment::kDraft));
    EXPECT_EQ(settlements.getReconciliationsByPayment(second).size(), 1u);
    EXPECT_FALSE(settlements.changePaymentState(999, Payment::kCancel));

    // A failure on the way (here the invoice store) leaves the payment and its rows as they were.
    invoices->failSetPaid = true;
    // Unlike createReconciliations, this call lets the failure through as an exception. Unknown
    // payments, as above, give false.
    EXPECT_THROW(settlements.changePaymentState(second, Payment::kCancel), PosError);
    EXPECT_EQ(payments.getPaymentById(second)->state, "draft");
    EXPECT_EQ(settlements.getReconciliationsByPayment(second).size(), 1u);
}

TEST_F(ReconciliationTest, OnlyAPostedPaymentSettlesAndCollects)
{
    plugInDocuments();
    addDocument("customer_invoices", 8, "INV/8", "2025-02-01T09:00:00.000", "confirmed", 100);
    std::vector<CustomerCollection> drawer;
    ReconciliationService::CollectionOutlet outlet;
    // Records the collection and returns nothing, so no callback is run after the commit.
    outlet.pass = [&](StoreUnit&,
                      const CustomerCollection& c) -> std::optional<ReconciliationService::CollectionOutlet::Passed> {
        drawer.push_back(c);
        return std::nullopt;
    };
    int withdrawn = 0;
    // Counts how often a collection already passed on is taken back.
    outlet.withdraw = [&](StoreUnit&, long long) -> std::optional<ReconciliationService::AfterCommit> {
        ++withdrawn;
        return std::nullopt;
    };
    settlements.setDrawerCollection(outlet);
    const auto invoiceState = [&] {
        const Json r = *store.findRecord("customer_invoices", 8);
        return std::make_pair(r.at("amount_paid").get<double>(), r.at("payment_state").get<std::string>());
    };
    // A fully paid invoice is no longer offered, so an empty list stands for a residual of zero.
    // The first offer is enough, as the test has one invoice.
    const auto openResidual = [&] {
        const auto open = settlements.getOpenInvoicesForPartner(5, QStringLiteral("customer"));
        return open.empty() ? 0.0 : open.front().amountResidual;
    };

    // A draft settled from the payment form, and one matched afterwards: neither settles yet.
    Payment draft = payment(60, Payment::kDraft, Payment::kInbound, "Cash");
    draft.name = QString();
    // Creates the payment together with its rows in one call, while the second draft below is
    // stored first and matched afterwards. Both ways have to wait for the posting.
    const long long formDraft = settlements.createSettledPayment(draft, {invoice(8, "INV/8", 100, 60)});
    const long long matchedDraft = payments.createPayment(payment(40, Payment::kDraft, Payment::kInbound, "Cash"));
    ASSERT_TRUE(settlements.createReconciliations(matchedDraft, {invoice(8, "INV/8", 100, 40)}));
    EXPECT_EQ(invoiceState(), std::make_pair(0.0, std::string("not_paid")));
    EXPECT_DOUBLE_EQ(openResidual(), 100);
    EXPECT_TRUE(drawer.empty()) << "a draft collects no cash";

    // Posted, it settles and its collection is passed on, once.
    ASSERT_TRUE(settlements.changePaymentState(formDraft, Payment::kPosted));
    EXPECT_EQ(invoiceState(), std::make_pair(60.0, std::string("partial")));
    EXPECT_DOUBLE_EQ(openResidual(), 40);
    ASSERT_EQ(drawer.size(), 1u);
    EXPECT_EQ(drawer[0].paymentId, formDraft);
    EXPECT_DOUBLE_EQ(drawer[0].amount, 60);
    ASSERT_TRUE(settlements.changePaymentState(formDraft, Payment::kPosted));
    EXPECT_EQ(drawer.size(), 1u) << "posting again passes nothing on again";
    // The draft matched afterwards follows the same path and adds its 40 to the 60.
    ASSERT_TRUE(settlements.changePaymentState(matchedDraft, Payment::kPosted));
    EXPECT_EQ(invoiceState(), std::make_pair(100.0, std::string("paid")));

    // Reset to draft, it settles nothing again and its collection is taken back.
    ASSERT_TRUE(settlements.changePaymentState(formDraft, Payment::kDraft));
    EXPECT_EQ(invoiceState(), std::make_pair(40.0, std::string("partial")));
    EXPECT_EQ(withdrawn, 1);
    EXPECT_EQ(settlements.getReconciliationsByPayment(formDraft).size(), 1u) << "its allocation waits";
    // A draft cancelled has nothing to take back.
    ASSERT_TRUE(settlements.changePaymentState(formDraft, Payment::kCancel));
    EXPECT_EQ(withdrawn, 1);
    EXPECT_EQ(invoiceState(), std::make_pair(40.0, std::string("partial")));
}

TEST_F(ReconciliationTest, ACloudInvoicesPaidAmountIsItsLastPullPlusTheLocalSettlementsSince)
{
    plugInDocuments();
    // The pull at 09:00 said 30 of 100 was paid; a row of 10 made before the pull is in that figure.
    addDocument("customer_invoices", 42, "INV/42", "2025-02-01T09:00:00.000", "confirmed", 100, 30, "partial");
    store.mergeRecord(
        "customer_invoices", 42,
        Json{{"external_id", "odoo:42"}, {"pulled_paid", 30.0}, {"pulled_at", "2025-03-01T09:00:00.000"}});
    // Set before the settlement, so that the row is dated 08:00, an hour before the pull, and is
    // not added to the pulled figure again.
    Clock::setFixed(QDateTime(QDate(2025, 3, 1), QTime(8, 0)));
    ASSERT_TRUE(settlements.createReconciliations(paid(10), {invoice(42, "INV/42", 80, 10)}));
    Clock::setFixed(now);  // 10:30, after the pull
    ASSERT_TRUE(settlements.createReconciliations(paid(25), {invoice(42, "INV/42", 70, 25)}));
    const auto stored = [&] { return store.findRecord("customer_invoices", 42)->at("amount_paid").get<double>(); };
    EXPECT_DOUBLE_EQ(stored(), 55);  // 30 + 25, never 10 + 25 from the local rows alone
    // Takes back the 25 made after the pull. The earlier row of 10 is still live but adds nothing,
    // so the figure returns to the pulled 30.
    ASSERT_TRUE(settlements.cancelReconciliation(2));
    EXPECT_DOUBLE_EQ(stored(), 30);
    // A local invoice counts its rows alone.
    addDocument("customer_invoices", 43, "INV/43", "2025-02-01T09:00:00.000", "confirmed", 100);
    // Without a pulled figure there is nothing to start from, and the single row of 25 is the
    // whole amount.
    ASSERT_TRUE(settlements.createReconciliations(paid(25), {invoice(43, "INV/43", 100, 25)}));
    EXPECT_DOUBLE_EQ(store.findRecord("customer_invoices", 43)->at("amount_paid").get<double>(), 25);
}
