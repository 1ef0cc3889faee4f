/*
 * Checks that collecting money on customer invoices writes the payment, its journal entry, the
 * settlement, the drawer movement and the cloud operation as one unit. The fixture opens a shift
 * with 100 in the drawer, stores one cloud invoice and one local one, and sets a recorder that
 * queues cloud operations through the unit it is given. The tests collect with
 * createSettledPayment, undo with changePaymentState, and read the tables back. They cover where a
 * collection goes, when it can still be undone, and that a failing write leaves nothing behind.
 */
#include "core/accounting/accounting_service.h"
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "core/data/store_unit.h"
#include "core/payments/cloud_customer_payments.h"
#include "core/payments/reconciliation_service.h"
#include "core/payments/settled_documents.h"
#include "core/payments/table_documents.h"
#include "core/shifts/shifts_services.h"
#include "shifts_fixture.h"

#include <map>
#include <string>

namespace {

// The whole graph of the shifts with its drawer and cloud outlets; an
// enrolled till's cloud sync writes each operation of a unit into the cloud
// log.
struct CustomerCollectionTest : ShiftsTestOf<ShiftsServices> {
    ReconciliationService& settlements = graph.reconciliations;
    std::shared_ptr<TableDocuments> invoices = std::make_shared<TableDocuments>(store, "customer_invoices");
    std::vector<CloudOperation> unitRecorded;
    int deliveries = 0;
    long long shift = 0;

    void SetUp() override
    {
        ShiftsTestOf<ShiftsServices>::SetUp();
        // A collection writes a journal entry, so the default accounting data is set up before the
        // first one.
        graph.accounting.initDefaultData();
        // Settlements find the invoice table by this type name, so it has to agree with the type
        // that ticked() puts on its allocations.
        settlements.setDocuments("customer_invoice", invoices);
        cloud.setUnitRecorder([this](StoreUnit& unit, const CloudOperation& op) {
            // The row goes through the unit handed in, so it is kept or dropped together with the
            // payment. Written straight to the store, it could outlive a collection that failed.
            StoreTable& log = unit.table(CloudOperations::kLogTable);
            // Queued with no attempts is the state in which an operation can still be withdrawn;
            // the test of undone payments changes one or the other of the two fields.
            log.append(Json{{"id", log.largestId() + 1},
                            {"client_op_id", op.key},
                            {"op_type", op.type},
                            {"status", "queued"},
                            {"attempts", 0},
                            {"operation_key", op.key},
                            {"input", op.input}});
            unitRecorded.push_back(op);
        });
        // Deliveries are just counted, to show that one is asked for when a collection has queued
        // an operation and none after a collection that failed.
        cloud.setDelivery([this] { ++deliveries; });
        shift = sessions->createSession(newShift(100));
        // Invoice 42 comes from the cloud, 43 exists on this till alone.
        addInvoice(42, "INV/42", 30, true);
        addInvoice(43, "INV/43", 20, false);
    }

    void addInvoice(long long id, const char* name, double total, bool fromCloud)
    {
        Json r{{"id", id},
               {"name", name},
               {"partner_id", 5},
               {"date", "2025-02-01T09:00:00.000"},
               {"state", "confirmed"},
               {"amount_total", total},
               {"amount_paid", 0.0},
               {"payment_state", "not_paid"}};
        // The external id is the one field that tells a cloud invoice from a local one here.
        // Without it a collection on the invoice queues no cloud operation.
        if (fromCloud) r["external_id"] = "odoo:" + std::to_string(id);
        store.appendRecords("customer_invoices", {r});
    }

    // Writes the state straight into the shift's row. None of the steps of a real close run, so
    // the same shift can be opened again for the next case.
    void setShiftOpen(bool open)
    {
        store.mergeRecord("pos_sessions", shift, Json{{"state", open ? "opened" : "closed"}});
    }

    static Payment collection(const char* method, double amount)
    {
        Payment p;
        p.name = QString();  // named in the unit
        p.partnerId = 5;
        p.partnerName = QStringLiteral("Mona");
        p.amount = amount;
        // The id is 1 for "Cash" and "Visa" alike, so whatever differs between the two in these
        // tests follows from the method's name.
        p.paymentMethodId = 1;
        p.paymentMethodName = QString::fromUtf8(method);
        p.paymentDate = Clock::now();
        // Posted from the start, so the undoing tests have a posted payment to set back to draft
        // or to cancel.
        p.state = QString::fromLatin1(Payment::kPosted);
        p.postedDate = Clock::now();
        return p;
    }

    static InvoiceAllocation ticked(long long id, const char* name, double amount)
    {
        InvoiceAllocation a;
        a.invoiceType = QString::fromLatin1(ReconciliationService::kCustomerInvoice);
        a.invoiceId = id;
        a.invoiceName = QString::fromLatin1(name);
        // Total, residual and allocation are all the amount being paid. For invoice 42 ticked with
        // 3 the total here is 3, while the stored row still says 30.
        a.amountTotal = a.amountResidual = a.amountToAllocate = amount;
        a.selected = true;
        return a;
    }

    // Row counts of the tables a collection adds to. The invoice is changed in place and no row is
    // added for it, so the tests compare its whole row separately.
    std::map<std::string, std::size_t> counts()
    {
        std::map<std::string, std::size_t> out;
        for (const char* t :
             {"payments", "journal_entries", "payment_reconciliations", "cash_movements", "pos_cloud_outbox"})
            out[t] = store.countRecords(t);
        return out;
    }

    // Keeps the order in which the log is read, so callers can take the last element as the newest
    // operation of its type.
    std::vector<Json> operationsOf(const char* type)
    {
        std::vector<Json> out;
        for (const Json& r : store.readTable(CloudOperations::kLogTable)) {
            if (r.at("op_type") == type) out.push_back(r);
        }
        return out;
    }
};

// A drawer movement needs a cash method and an open shift. The cloud hears of a collection when
// the till is enrolled and the invoice is a cloud one: as "pos.cash.move" if there is a movement,
// otherwise as "customer.payment", and not as both. Cash with the shift closed therefore takes the
// same way as a card.
TEST_F(CustomerCollectionTest, ACollectionIsRoutedByMethodShiftEnrolmentAndInvoice)
{
    struct Case {
        bool cashLike;
        bool shiftOpen;
        bool enrolled;
        bool cloudInvoice;
        // What it leaves: a drawer movement, its "pos.cash.move", a "customer.payment".
        bool movement;
        bool cashMove;
        bool customerPayment;
    };
    // All sixteen combinations of the four conditions. The cases share the stored data, so what
    // they leave is measured as a difference from the state before each one.
    const std::vector<Case> cases{
        {true, true, true, true, true, true, false},      {true, true, true, false, true, false, false},
        {true, true, false, true, true, false, false},    {true, true, false, false, true, false, false},
        {true, false, true, true, false, false, true},    {true, false, true, false, false, false, false},
        {true, false, false, true, false, false, false},  {true, false, false, false, false, false, false},
        {false, true, true, true, false, false, true},    {false, true, true, false, false, false, false},
        {false, true, false, true, false, false, false},  {false, true, false, false, false, false, false},
        {false, false, true, true, false, false, true},   {false, false, true, false, false, false, false},
        {false, false, false, true, false, false, false}, {false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cash " << c.cashLike << ", shift open " << c.shiftOpen << ", enrolled "
                                        << c.enrolled << ", cloud invoice " << c.cloudInvoice);
        setShiftOpen(c.shiftOpen);
        enrolled = c.enrolled;
        const auto before = counts();
        const long long cashMovesBefore = static_cast<long long>(operationsOf("pos.cash.move").size());
        const long long paymentsBefore = static_cast<long long>(operationsOf("customer.payment").size());
        const int deliveriesBefore = deliveries;
        // Eight cases use each invoice: 8 x 3 = 24 of the 30 on invoice 42, and 8 x 2 = 16 of the
        // 20 on 43. Neither is used up before the last case.
        const auto invoice = c.cloudInvoice ? ticked(42, "INV/42", 3) : ticked(43, "INV/43", 2);
        const long long id =
            settlements.createSettledPayment(collection(c.cashLike ? "Cash" : "Visa", invoice.amountToAllocate),
                                             {invoice}, QStringLiteral("cashier@shop.test"));

        const auto stored = graph.payments.getPaymentById(id);
        // Asserted, not just expected, because the lines below dereference it.
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->name.startsWith("RCV/"));
        EXPECT_EQ(settlements.getReconciliationsByPayment(id).size(), 1u);
        const auto after = counts();
        EXPECT_EQ(after.at("cash_movements") - before.at("cash_movements"), c.movement ? 1u : 0u);
        EXPECT_EQ(static_cast<long long>(operationsOf("pos.cash.move").size()) - cashMovesBefore, c.cashMove ? 1 : 0);
        const auto customerPayments = operationsOf("customer.payment");
        EXPECT_EQ(static_cast<long long>(customerPayments.size()) - paymentsBefore, c.customerPayment ? 1 : 0);
        // One delivery for a queued operation of either kind, none when the collection stays on
        // the till.
        EXPECT_EQ(deliveries - deliveriesBefore, c.cashMove || c.customerPayment ? 1 : 0);
        if (c.movement) {
            const Json m = store.readTable("cash_movements").back();
            EXPECT_EQ(m.at("kind"), "collection");
            EXPECT_EQ(m.at("payment_id"), id);
            EXPECT_EQ(m.at("reference"), stored->name.toStdString());
            EXPECT_EQ(m.at("cashier"), "cashier@shop.test");
            const CashMovement movement = CashMovement::fromJson(m);
            ASSERT_EQ(movement.allocations.size(), 1u);
            EXPECT_EQ(movement.allocations[0].at("invoice"), invoice.invoiceName.toStdString());
            // A local invoice has no number in the cloud, so its allocation carries null there and
            // not its local id 43.
            EXPECT_EQ(movement.allocations[0].at("invoice_odoo_id"), c.cloudInvoice ? Json(42) : Json(nullptr));
        }
        if (c.customerPayment) {
            const Json& input = customerPayments.back().at("input");
            // The key is built from the payment's id, so the same payment gives the same key
            // again.
            EXPECT_EQ(customerPayments.back().at("client_op_id"), "customer.payment:payment-" + std::to_string(id));
            EXPECT_EQ(input.at("customer_local_ref"), "c-5");
            EXPECT_EQ(input.at("memo"), stored->name.toStdString());
            // The amount can be a fixed 3 because a "customer.payment" arises in this table for
            // the cloud invoice alone.
            EXPECT_EQ(input.at("amount"), 3.0);
            EXPECT_EQ(input.at("allocations"), Json::parse(R"([{"invoice_odoo_id":42,"amount":3.0}])"));
        }
    }
}

// Undoing a collection must also undo its traces. It is allowed while the shift is open and the
// queued operation is untouched; then the movement and the operation are removed and the invoice
// is unpaid again. Once the shift has closed or the operation has been sent or tried, it is
// refused and everything stays as collected.
TEST_F(CustomerCollectionTest, AnUndonePaymentTakesItsCashOutOfTheOpenShiftOrIsRefused)
{
    struct Case {
        const char* what;
        const char* method;
        bool enrolled;
        const char* undo;        // the state the payment is set to
        const char* afterwards;  // what happens between the collection and the undoing
        const char* refusal;     // a part of the refusal; none: undone
    };
    const std::vector<Case> cases{
        {"cash, its operation queued", "Cash", true, Payment::kCancel, "", nullptr},
        {"cash on a till not enrolled", "Cash", false, Payment::kCancel, "", nullptr},
        {"cash reset to draft", "Cash", true, Payment::kDraft, "", nullptr},
        {"cash whose shift has closed", "Cash", true, Payment::kCancel, "close", "which has closed"},
        {"cash whose operation was sent", "Cash", true, Payment::kCancel, "send", "already been sent"},
        {"cash whose operation was tried", "Cash", true, Payment::kCancel, "try", "already been sent"},
        {"a card, its operation queued", "Visa", true, Payment::kCancel, "", nullptr},
        {"a card whose operation was sent", "Visa", true, Payment::kDraft, "send", "already been sent"},
    };
    long long invoiceId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have closed the shift.
        setShiftOpen(true);
        enrolled = c.enrolled;
        // A cloud invoice of its own, so that the collection has its cloud operation.
        const long long invoice = ++invoiceId;
        const std::string name = "INV/" + std::to_string(invoice);
        addInvoice(invoice, name.c_str(), 30, true);
        const auto before = counts();
        const long long id =
            settlements.createSettledPayment(collection(c.method, 30), {ticked(invoice, name.c_str(), 30)});
        ASSERT_EQ(store.findRecord("customer_invoices", invoice)->at("payment_state"), "paid");
        const std::vector<Json> log = store.readTable(CloudOperations::kLogTable);
        // Both the cash and the card cases leave one operation on an enrolled till. The steps
        // below rely on this when they take the last log row as the operation of this payment.
        ASSERT_EQ(log.size() - before.at("pos_cloud_outbox"), c.enrolled ? 1u : 0u);
        if (QLatin1String(c.afterwards) == QLatin1String("close")) setShiftOpen(false);
        if (QLatin1String(c.afterwards) == QLatin1String("send"))
            store.mergeRecord(CloudOperations::kLogTable, log.back().at("id").get<long long>(),
                              Json{{"status", "accepted"}});
        // One attempt is enough to count as sent, although the status still says queued.
        if (QLatin1String(c.afterwards) == QLatin1String("try"))
            store.mergeRecord(CloudOperations::kLogTable, log.back().at("id").get<long long>(), Json{{"attempts", 1}});
        // Taken after the collection and the step that follows it, since a refused undo has to
        // leave exactly this state.
        const auto collected = counts();
        const Json invoiceCollected = *store.findRecord("customer_invoices", invoice);

        // Stays empty when nothing is thrown, so a refusal in a case that should succeed shows up
        // with its text.
        std::string refusal;
        try {
            settlements.changePaymentState(id, QString::fromLatin1(c.undo));
        } catch (const PosError& e) {
            refusal = e.what();
        }
        if (c.refusal) {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
            EXPECT_EQ(counts(), collected);
            EXPECT_EQ(*store.findRecord("customer_invoices", invoice), invoiceCollected);
            EXPECT_EQ(graph.payments.getPaymentById(id)->state, "posted");
        } else {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(graph.payments.getPaymentById(id)->state, c.undo);
            EXPECT_EQ(store.findRecord("customer_invoices", invoice)->at("payment_state"), "not_paid");
            EXPECT_EQ(store.countRecords("cash_movements"), before.at("cash_movements")) << "the drawer gave it back";
            EXPECT_EQ(store.countRecords(CloudOperations::kLogTable), before.at("pos_cloud_outbox"))
                << "the cloud is not told";
            const auto shiftNow = sessions->getSessionById(shift);
            ASSERT_TRUE(shiftNow);
            // The drawer is back at its opening balance: 100 + 30 - 30 = 100 for cash, and a card
            // never added to it.
            EXPECT_DOUBLE_EQ(sessions->cash().totalsFor(*shiftNow).expectedCash().toReal(), 100);
        }
        // The next case starts from an empty drawer.
        for (const Json& m : store.readTable("cash_movements"))
            store.deleteRecord("cash_movements", m.at("id").get<long long>());
        // A refused case keeps its operation, so the log is emptied as well.
        store.writeTable(CloudOperations::kLogTable, {});
    }
}

// Every write of a collection (the payment, its entry, the settlement, the
// invoice, the drawer's movement, the cloud's operation) fails in turn: none
// of it stays.
TEST_F(CustomerCollectionTest, AFailureAtAnyWriteLeavesNothing)
{
    // The log table appears twice because cash and card reach it by different operations,
    // "pos.cash.move" and "customer.payment".
    struct Case {
        const char* table;
        const char* operation;
        const char* method;
    };
    const std::vector<Case> cases{
        {"payments", "INSERT", "Cash"},
        {"journal_entries", "INSERT", "Cash"},
        {"payment_reconciliations", "INSERT", "Cash"},
        {"customer_invoices", "UPDATE", "Cash"},
        {"cash_movements", "INSERT", "Cash"},
        {"pos_cloud_outbox", "INSERT", "Cash"},
        {"pos_cloud_outbox", "INSERT", "Visa"},
    };
    enrolled = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << " " << c.operation << " by " << c.method);
        const auto before = counts();
        const Json invoiceBefore = *store.findRecord("customer_invoices", 42);
        const int deliveriesBefore = deliveries;
        const std::string trigger = std::string("fail_collection_") + c.table;
        // SQLite runs the trigger before the chosen statement and aborts it, so the failure comes
        // at that write, after those made earlier in the unit.
        store.appDb().sql().exec("CREATE TRIGGER " + trigger + " BEFORE " + c.operation + " ON " + c.table +
                                 " BEGIN SELECT RAISE(ABORT, 'the disk said no'); END");
        EXPECT_THROW(settlements.createSettledPayment(collection(c.method, 30), {ticked(42, "INV/42", 30)}),
                     std::exception);
        // Dropped at once: the collection at the end needs the tables writable, and the last two
        // cases use the same trigger name.
        store.appDb().sql().exec("DROP TRIGGER " + trigger);
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(*store.findRecord("customer_invoices", 42), invoiceBefore);
        // A unit that was rolled back must not ask for a delivery either.
        EXPECT_EQ(deliveries, deliveriesBefore);
    }
    // And with nothing failing, all of it is there.
    const long long id = settlements.createSettledPayment(collection("Cash", 30), {ticked(42, "INV/42", 30)});
    EXPECT_EQ(store.findRecord("customer_invoices", 42)->at("payment_state"), "paid");
    EXPECT_EQ(store.readTable("cash_movements").back().at("payment_id"), id);
    // One operation in all, so none of the failed attempts left its own in the log.
    EXPECT_EQ(operationsOf("pos.cash.move").size(), 1u);
}

}  // namespace
