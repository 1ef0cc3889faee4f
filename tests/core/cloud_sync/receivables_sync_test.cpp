/*
 * Runs the receivables pull against a scripted cloud double and checks the customer invoices it
 * leaves behind. A test sets the list the cloud will answer with, calls sync(), and reads the
 * result back through the invoice service by external id. The fixture seeds three partners, and a
 * receivable becomes an invoice only if it can be tied to a partner. An open invoice that a valid
 * reply no longer lists is taken for paid, so much here guards against reading a bad reply as a
 * short one. The last two tests go through the reconciliation service, which pulls by itself
 * before it offers open invoices.
 */
#include "core/accounting/accounting_service.h"
#include "core/cloud_sync/receivables_sync_service.h"
#include "core/data/branch_context.h"
#include "core/payments/payment.h"
#include "core/payments/reconciliation_service.h"
#include "core/sales/customer_invoice_service.h"
#include "sync_fixture.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// The partner id is passed as Json so that a test can send null as well as a number. The name is
// built from the invoice id, so invoice 1 is INV/2026/1, which the settlement test relies on.
Json receivable(long long invoice, Json partnerOdooId, double total, double residual, const char* localRef = "")
{
    return Json{{"invoice_odoo_id", invoice},     {"partner_odoo_id", partnerOdooId},
                {"customer_local_ref", localRef}, {"name", "INV/2026/" + std::to_string(invoice)},
                {"partner_name", "Customer"},     {"invoice_date", "2026-02-10"},
                {"amount_total", total},          {"amount_residual", residual}};
}

class ReceivablesSyncTest : public SyncFixture {
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        // The partners differ in how they can be matched: 3 by its odoo_id 50, 4 by the number at
        // the end of its external_id, and 12 only by the till's own id, which a receivable gives
        // as c-12.
        store().appendRecords("partners",
                              {Json{{"id", 3}, {"name", "By ERP id"}, {"odoo_id", 50}},
                               Json{{"id", 4}, {"name", "By external id"}, {"external_id", "odoo:res.partner:7"}},
                               Json{{"id", 12}, {"name", "Made here"}}});
    }

    ReceivablesSyncService& receivables() { return graph().receivablesSync; }
    CustomerInvoiceService& invoices() { return graph().customerInvoices; }
    // Scans all invoices instead of stopping at the first match, so each lookup also fails the
    // test when two invoices carry the same external id. Gives an empty optional when there is no
    // match; callers that dereference at once rely on an earlier sync having stored the invoice.
    std::optional<CustomerInvoice> byExternalId(long long erpId)
    {
        std::optional<CustomerInvoice> found;
        for (const CustomerInvoice& i : invoices().getAllInvoices()) {
            if (i.externalId == QStringLiteral("odoo:%1").arg(erpId)) {
                EXPECT_FALSE(found) << "one invoice per external id";
                found = i;
            }
        }
        return found;
    }
};

TEST_F(ReceivablesSyncTest, ReceivablesBecomeConfirmedInvoicesOfTheirPartners)
{
    // Receivables 1 and 2 match by ERP id. Number 3 names an unknown ERP partner and falls back to
    // its local reference. Numbers 4 to 6 have no ERP partner and references that lead to none: id
    // 0, a non-number and an empty text.
    cloud.setReceivables(Json::array({
        receivable(1, 50, 100, 99.996),
        receivable(2, 7, 100, 99.99),
        receivable(3, 999, 40, 40, "c-12"),
        receivable(4, nullptr, 40, 40, "c-0"),
        receivable(5, nullptr, 40, 40, "c-x"),
        receivable(6, nullptr, 40, 40, ""),
    }));

    // The result counts the receivables listed in the reply, not the invoices written: 6 here,
    // though only 3 are stored.
    EXPECT_EQ(receivables().sync(), 6);

    EXPECT_EQ(cloud.requestsTo("/pos/receivables").at(0).query,
              "terminal=" + store().branch().terminalId().toStdString());
    struct Case {
        long long erpId;
        long long partner;
        const char* paymentState;
        double paid;
    };
    // The paid amount is total less residual. 100 - 99.996 leaves 0.004, which is too little to
    // count as a payment, while 100 - 99.99 leaves 0.01 and makes the invoice partial.
    const Case cases[] = {{1, 3, "not_paid", 0.004}, {2, 4, "partial", 0.01}, {3, 12, "not_paid", 0.0}};
    for (const Case& c : cases) {
        const auto invoice = byExternalId(c.erpId);
        ASSERT_TRUE(invoice) << c.erpId;
        EXPECT_EQ(invoice->partnerId, c.partner) << c.erpId;
        EXPECT_EQ(invoice->paymentState, QLatin1String(c.paymentState)) << c.erpId;
        EXPECT_NEAR(invoice->amountPaid, c.paid, 1e-9) << c.erpId;
        EXPECT_EQ(invoice->pulledAmountPaid, invoice->amountPaid);
        EXPECT_EQ(invoice->state, QStringLiteral("confirmed"));
        EXPECT_EQ(invoice->notes, QStringLiteral("Synced from Odoo"));
        EXPECT_EQ(invoice->invoiceDate.date(), QDate(2026, 2, 10));
    }
    EXPECT_EQ(invoices().getAllInvoices().size(), 3u) << "receivables without a partner are skipped";
}

TEST_F(ReceivablesSyncTest, InvoicesTheServerNoLongerListsArePaidOnce)
{
    cloud.setReceivables(Json::array({receivable(1, 50, 100, 100), receivable(2, 50, 30, 10)}));
    receivables().sync();
    // A duplicate of one external id made elsewhere.
    CustomerInvoice copy = *byExternalId(1);
    // Without its id the copy no longer poses as the first invoice's own record. After the next
    // sync byExternalId(1) must still find just one.
    copy.id.reset();
    invoices().createInvoice(copy);

    // Invoice 2 is missing from this list and so becomes paid in full, 30 of 30. Invoice 1 now has
    // 100 - 60 = 40 paid. Number 9 has no known partner but still counts towards the 2 returned.
    cloud.setReceivables(Json::array({receivable(1, 50, 100, 60), receivable(9, 404, 10, 10)}));
    EXPECT_EQ(receivables().sync(), 2);
    EXPECT_EQ(byExternalId(1)->amountPaid, 40.0);
    const CustomerInvoice paid = *byExternalId(2);
    EXPECT_EQ(paid.paymentState, QStringLiteral("paid"));
    EXPECT_EQ(paid.amountPaid, 30.0);

    // Skipped for want of a partner, it still counts as listed: not paid.
    cloud.setReceivables(Json::array({receivable(1, 999, 100, 60)}));
    receivables().sync();
    EXPECT_EQ(byExternalId(1)->paymentState, QStringLiteral("partial"));
    const QDateTime paidAt = byExternalId(2)->updatedAt;
    // Moves the clock so that a needless rewrite of invoice 2 would show up as a new updatedAt.
    advance(std::chrono::minutes(1));
    cloud.setReceivables(Json::array());
    EXPECT_EQ(receivables().sync(), 0) << "an explicit empty list pays every open one";
    EXPECT_EQ(byExternalId(1)->paymentState, QStringLiteral("paid"));
    EXPECT_EQ(byExternalId(2)->updatedAt, paidAt) << "an invoice paid already is left alone";
}

TEST_F(ReceivablesSyncTest, AReplyWithoutAWellFormedListOrAFailedCallChangesNothing)
{
    cloud.setReceivables(Json::array({receivable(1, 50, 100, 100)}));
    receivables().sync();
    // Each would otherwise leave invoice 1 out of the reply, and the sweep would take it for paid.
    const auto with = [](const char* key, Json value) {
        Json r = receivable(1, 50, 100, 100);
        if (value.is_discarded())
            r.erase(key);
        else
            r[key] = std::move(value);
        return Json{{"invoices", Json::array({r})}}.dump();
    };
    // The first four spoil the list or an element in it; the others spoil one field of invoice 1:
    // an id that is text, absent or too large, a partner id that is text, a negative amount, or a
    // residual of 150 above the total of 100.
    const std::string replies[] = {
        "{}",
        R"({"invoices": {}})",
        R"({"invoices": [7]})",
        R"({"invoices": [{"invoice_odoo_id": 2, "amount_total": "a lot"}]})",
        with("invoice_odoo_id", "1"),
        with("invoice_odoo_id", Json(Json::value_t::discarded)),
        with("invoice_odoo_id", 9007199254740993LL),
        with("invoice_odoo_id", 1e300),
        with("partner_odoo_id", "50"),
        with("amount_total", -100),
        with("amount_residual", -50),
        with("amount_residual", 150),
    };
    for (const std::string& reply : replies) {
        cloud.answer("/pos/receivables", 200, reply);
        // No value means that the pull failed. It must stay distinct from 0, the result for a
        // valid empty list, which pays the open invoices.
        EXPECT_EQ(receivables().sync(), std::nullopt) << reply;
        const CustomerInvoice stored = *byExternalId(1);
        EXPECT_EQ(stored.paymentState, QStringLiteral("not_paid")) << reply;
        EXPECT_EQ(stored.amountTotal, 100.0) << reply;
        EXPECT_EQ(stored.amountPaid, 0.0) << reply;
    }
    cloud.clearAnswer("/pos/receivables");
    // Three faults are queued for the three calls below, one each.
    cloud.pushFaults("/pos/receivables",
                     {CloudDouble::Fault::unauthorized, CloudDouble::Fault::serverError, CloudDouble::Fault::drop});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(receivables().sync(), std::nullopt);
    EXPECT_EQ(invoices().getAllInvoices().size(), 1u);
}

TEST_F(ReceivablesSyncTest, OverlappingCallersShareOneRun)
{
    cloud.setReceivables(Json::array({receivable(1, 50, 100, 100)}));
    cloud.setStallMs(200);
    cloud.pushFaults("/pos/receivables", {CloudDouble::Fault::stall});
    std::optional<int> first;
    std::thread caller([&] { first = receivables().sync(); });
    // The second asks while the first waits for its answer.
    for (int i = 0; i < 200 && cloud.requestsTo("/pos/receivables").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::optional<int> second = receivables().sync();
    // The join must come before first is read, because the other thread writes it.
    caller.join();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(cloud.requestsTo("/pos/receivables").size(), 1u);
}

TEST_F(ReceivablesSyncTest, TheSettlementPullsBeforeItOffersACustomersInvoices)
{
    cloud.setReceivables(Json::array({receivable(1, 50, 100, 70)}));

    // No sync() is called here: asking for the open invoices is what sends the single request
    // counted below.
    const auto open = graph().reconciliations.getOpenInvoicesForPartner(3, QStringLiteral("customer"));

    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].invoiceName, QStringLiteral("INV/2026/1"));
    EXPECT_NEAR(open[0].amountResidual, 70.0, 1e-9);
    EXPECT_EQ(cloud.requestsTo("/pos/receivables").size(), 1u);
}

TEST_F(ReceivablesSyncTest, APaymentOnItsWayToTheErpStaysOffTheResidualAfterAPull)
{
    graph().accounting.initDefaultData();
    struct Case {
        const char* state;
        std::string ack;  // what the send is answered; empty: the send fails
        bool booked;      // the ERP has booked the 60 by the next pull
        double residual;  // offered after the payment, with and without a pull in between
    };
    // The payment is 60 of 100. While it is queued or accepted the ERP still reports 100, and the
    // till takes the 60 off itself. Once posted, the ERP reports 40 and the 60 must not come off
    // twice. A rejected payment is dead, so the full 100 is open again.
    const Case cases[] = {
        {"queued", "", false, 40},
        {"accepted", "queued", false, 40},
        {"posted", "posted", true, 40},
        {"dead", "rejected", false, 100},
    };
    long long erpId = 70000;
    for (const Case& c : cases) {
        for (const bool pullBetween : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.state << (pullBetween ? ", pulled in between" : ", no pull since"));
            // A new id gives each run an unpaid invoice of its own. The one from the run before is
            // absent from the new list, so the pull settles it and only one stays open.
            ++erpId;
            cloud.setReceivables(Json::array({receivable(erpId, 50, 100, 100)}));
            std::vector<InvoiceAllocation> open =
                graph().reconciliations.getOpenInvoicesForPartner(3, QStringLiteral("customer"));
            ASSERT_EQ(open.size(), 1u);
            ASSERT_NEAR(open[0].amountResidual, 100, 1e-9);

            // Puts the payment's time after the first pull; the later advance puts the second pull
            // after the payment.
            advance(std::chrono::minutes(1));
            if (c.ack.empty()) {
                cloud.pushFaults("/pos/sync/events", {CloudDouble::Fault::serverError});
            } else {
                cloud.setAckStatus(c.ack);
            }
            Payment payment;
            payment.name.clear();
            payment.partnerId = 3;
            payment.partnerName = QStringLiteral("By ERP id");
            payment.amount = 60;
            payment.paymentMethodName = QStringLiteral("Visa");
            payment.paymentDate = payment.postedDate = Clock::now();
            payment.state = QString::fromLatin1(Payment::kPosted);
            open[0].amountToAllocate = 60;
            open[0].selected = true;
            graph().reconciliations.createSettledPayment(payment, open);
            // The operation's status is final for this step only once the delivery has ended, so
            // it is read after this wait.
            ASSERT_TRUE(graph().cloudSeams.waitForDeliveries(10000));
            const std::vector<Json> operations =
                store().findRecords(PosCloudOutboxService::kTable, "op_type", "customer.payment");
            ASSERT_FALSE(operations.empty());
            // Takes the last operation, as those of earlier runs may still be in the table.
            EXPECT_EQ(operations.back().at("status"), c.state);

            advance(std::chrono::minutes(1));
            if (pullBetween) {
                cloud.setReceivables(Json::array({receivable(erpId, 50, 100, c.booked ? 40 : 100)}));
            } else {
                // The query below always tries to pull, so the case without a pull is made by
                // failing that request. The offer then rests on the stored figures.
                cloud.pushFaults("/pos/receivables", {CloudDouble::Fault::serverError});
            }
            open = graph().reconciliations.getOpenInvoicesForPartner(3, QStringLiteral("customer"));
            const double offered = open.empty() ? 0.0 : open[0].amountResidual;
            EXPECT_NEAR(offered, c.residual, 1e-9);
            EXPECT_NEAR(byExternalId(erpId)->amountPaid, 100 - c.residual, 1e-9) << "the stored figure too";
            // A case with an empty ack sets none of its own, so the last answer is not left
            // standing for the next run.
            cloud.setAckStatus("queued");
        }
    }
}

}  // namespace
