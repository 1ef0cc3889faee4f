/*
 * Checks the paged payment list and the counts on its filter chips against real stored rows. Keep
 * writes payments with their reconciliation rows and remembers both in memory; walk then follows
 * the list's cursors page by page, while plainly applies the same filters to the remembered
 * payments with simple loops. Comparing the two id lists tests filtering, order and paging
 * together. The remaining tests write rows directly to cover damaged data, number types, the query
 * plans and a walk that is called off.
 */
#include "core/payments/payment_list.h"
#include "core/payments/payment_reconciliation.h"
#include "core/payments/reconciliation_service.h"
#include "payments_fixture.h"
#include "support/statements_run.h"

#include <algorithm>

namespace {

class PaymentListTest : public PaymentsFixture {
protected:
    std::vector<Payment> all;  // in storage order
    // Ids that have a live reconciliation. Both walk and plainly read it, so it has to match what
    // keep stored.
    std::set<long long> settled;

    // Stores the payments and, for those settled, a reconciliation row (and
    // a cancelled one for every fifth of the rest).
    void keep(std::vector<Payment> payments, const std::set<long long>& settledIds)
    {
        std::vector<Json> rows;
        std::vector<Json> reconciliations;
        for (Payment& p : payments) {
            rows.push_back(p.toMap());
            const bool live = settledIds.count(*p.id) > 0;
            // A payment with only a cancelled row must still count as unsettled, so ids such as 5
            // or 10 get one unless they are settled.
            if (live || *p.id % 5 == 0) {
                PaymentReconciliation r;
                r.id = static_cast<long long>(reconciliations.size()) + 1;
                r.paymentId = *p.id;
                r.invoiceId = 1;
                r.allocatedAmount = 1;
                r.reconciliationDate = now;
                r.state = QString::fromLatin1(live ? PaymentReconciliation::kReconciled : "cancelled");
                reconciliations.push_back(r.toMap());
            }
        }
        store.appendRecords(PaymentService::kTable, rows);
        store.appendRecords(ReconciliationService::kTable, reconciliations);
        // Moved only after each payment has been turned into its row above. The vector keeps the
        // order of storing, which plainly needs for payments of equal date.
        all = std::move(payments);
        settled = settledIds;
    }

    // The defaults describe Mona's posted inbound payment, so a test spells out only what differs.
    // A null reference leaves the reference type unset, which is the case of a payment tied to no
    // document.
    static Payment made(long long id, const QDateTime& date, const char* state = "posted",
                        const char* type = Payment::kInbound, const char* partner = "Mona Adel",
                        long long partnerId = 5, const char* reference = nullptr)
    {
        Payment p;
        p.id = id;
        p.name = PaymentService::paymentNumber(QString::fromLatin1(type), id);
        p.paymentType = QString::fromLatin1(type);
        p.partnerId = partnerId;
        p.partnerName = QString::fromUtf8(partner);
        p.amount = 10;
        p.paymentDate = date;
        p.state = QString::fromLatin1(state);
        if (reference) p.referenceType = QString::fromLatin1(reference);
        return p;
    }

    // Every page of the filters, in order: the ids listed.
    std::vector<long long> walk(const PaymentList::Filters& filters, std::size_t pageSize = 50)
    {
        PaymentList list(store);
        std::vector<long long> ids;
        std::optional<RecordPageCursor> after;
        // The cap ends the test with a wrong list, not an endless loop, should the cursor stop
        // moving forward.
        for (int pages = 0; pages < 1000; ++pages) {
            const auto page = list.page(filters, after, pageSize);
            for (const auto& row : page.rows) {
                ids.push_back(*row.payment.id);
                // Checks the settled mark of every listed row, whatever the filter under test.
                EXPECT_EQ(row.reconciled, settled.count(*row.payment.id) > 0);
            }
            // Only a missing cursor ends the walk. An empty page may still have one, since a page
            // can hold nothing that fits the filter while later ones do.
            if (!page.next) break;
            after = page.next;
        }
        return ids;
    }

    // The same filters over every payment, plainly: newest first, equal dates
    // the later stored first.
    std::vector<long long> plainly(const PaymentList::Filters& f) const
    {
        std::vector<Payment> kept;
        for (const Payment& p : all) {
            if (f.state != "all" && p.state != f.state) continue;
            if (f.type != "all" && p.paymentType != f.type) continue;
            if (f.partnerId && p.partnerId != *f.partnerId) continue;
            if (f.startDate.isValid() && p.paymentDate < QDateTime(f.startDate, QTime(0, 0))) continue;
            // The end day is included by comparing with the midnight after it: an end of 31 March
            // keeps whatever is before 1 April 00:00.
            if (f.endDate.isValid() && p.paymentDate >= QDateTime(f.endDate.addDays(1), QTime(0, 0))) continue;
            if (!f.search.isEmpty() && !p.partnerName.toLower().contains(f.search.toLower()) &&
                !p.name.toLower().contains(f.search.toLower()))
                continue;
            const bool reconciled = settled.count(*p.id) > 0;
            if (f.reconciliation == "reconciled" && !reconciled) continue;
            // Till and purchase order payments are left out of the unsettled list even without a
            // reconciliation, while "reconciled" makes no such exception.
            if (f.reconciliation == "unreconciled" && (reconciled || p.referenceType == QLatin1String("pos_order") ||
                                                       p.referenceType == QLatin1String("purchase_order")))
                continue;
            kept.push_back(p);
        }
        // Reversing first puts the later stored ahead, and the stable sort keeps that order among
        // equal dates. Payments 1, 2 and 3 of the same minute come out as 3, 2, 1.
        std::reverse(kept.begin(), kept.end());
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Payment& a, const Payment& b) { return a.paymentDate > b.paymentDate; });
        std::vector<long long> ids;
        for (const Payment& p : kept) ids.push_back(*p.id);
        return ids;
    }
};

TEST_F(PaymentListTest, EveryFilterPagesAsAPlainFilterOfAllPayments)
{
    // 1,200 payments over February to April, a few to the minute on each
    // day's edges, of two partners, every state, both directions, till and
    // bill payments among them; a third settled.
    const char* states[] = {"draft", "posted", "posted", "cancel", "reconciled", "odd"};
    const char* references[] = {nullptr, "pos_order", nullptr, "purchase_order", "customer_invoice"};
    std::vector<Payment> payments;
    std::set<long long> settledIds;
    const QDateTime first(QDate(2025, 2, 1), QTime(0, 0));
    // The multiplier 97 shares no factor with 88, so the ids reach all 88 days in a scattered
    // order. Id 7 gives 679 % 88 = 63 days after 1 February and stays there; id 11 gives day 11
    // less a minute, the end of the day before. Id 623 lands on the very moment of id 7, which
    // puts the rule for equal dates to work.
    for (long long id = 1; id <= 1200; ++id) {
        // Every 7th lands on a midnight, every 11th a minute before one; the rest spread over the day.
        QDateTime date = first.addSecs((id * 97 % 88) * 86400);
        if (id % 11 == 0)
            date = date.addSecs(-60);
        else if (id % 7 != 0)
            date = date.addSecs(id * 613 % 86400);
        const bool mona = id % 3 != 0;
        payments.push_back(made(id, date, states[id % 6], id % 4 == 0 ? Payment::kOutbound : Payment::kInbound,
                                mona ? "Mona Adel" : "KARIM Fathy", mona ? 5 : 6, references[id % 5]));
        // Settled ids leave a remainder of 1 by three and are therefore Mona's; Karim, who has the
        // multiples of three, has no settled payment.
        if (id % 3 == 1) settledIds.insert(id);
    }
    keep(std::move(payments), settledIds);

    struct Case {
        const char* what;
        PaymentList::Filters filters;
    };
    // Starts from the default filters and changes only what the case names, so the other fields
    // stay open.
    auto with = [](auto change) {
        PaymentList::Filters f;
        change(f);
        return f;
    };
    // The two partner names differ in case from their searches, and "one day" uses the same date
    // for both ends. A "%" passed on as a pattern would match every payment, so it must find only
    // names that contain the character.
    const std::vector<Case> cases{
        {"everything", {}},
        {"drafts", with([](auto& f) { f.state = "draft"; })},
        {"sent", with([](auto& f) { f.type = "outbound"; })},
        {"from 1 March", with([](auto& f) { f.startDate = QDate(2025, 3, 1); })},
        {"up to 31 March", with([](auto& f) { f.endDate = QDate(2025, 3, 31); })},
        {"one day", with([](auto& f) { f.startDate = f.endDate = QDate(2025, 3, 10); })},
        {"RCV in lower case", with([](auto& f) { f.search = "rcv"; })},
        {"a partner's name in any case", with([](auto& f) { f.search = "karim"; })},
        {"no match", with([](auto& f) { f.search = "zzz"; })},
        {"a wildcard taken literally", with([](auto& f) { f.search = "%"; })},
        {"settled", with([](auto& f) { f.reconciliation = "reconciled"; })},
        {"unsettled", with([](auto& f) { f.reconciliation = "unreconciled"; })},
        {"one partner", with([](auto& f) { f.partnerId = 6; })},
        {"all together", with([](auto& f) {
             f.state = "posted";
             f.type = "inbound";
             f.startDate = QDate(2025, 2, 10);
             f.endDate = QDate(2025, 4, 1);
             f.search = "mona";
             f.reconciliation = "unreconciled";
             f.partnerId = 5;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(walk(c.filters), plainly(c.filters));
    }
    // A page size that leaves pages of settled payments empty still walks through.
    EXPECT_EQ(walk(with([](auto& f) { f.reconciliation = "reconciled"; }), 7),
              plainly(with([](auto& f) { f.reconciliation = "reconciled"; })));
}

TEST_F(PaymentListTest, TheDatesHoldTheirWholeDays)
{
    // The times sit right at the edges: payment 1 a minute before the range, 2 on its first
    // moment, 3 in its last second, 4 and 5 at and just after the midnight that closes it.
    keep({made(1, QDateTime(QDate(2025, 2, 28), QTime(23, 59))), made(2, QDateTime(QDate(2025, 3, 1), QTime(0, 0))),
          made(3, QDateTime(QDate(2025, 3, 31), QTime(23, 59, 59))),
          made(4, QDateTime(QDate(2025, 4, 1), QTime(0, 0, 0))), made(5, QDateTime(QDate(2025, 4, 1), QTime(0, 0, 1)))},
         {});
    PaymentList::Filters f;
    f.startDate = QDate(2025, 3, 1);
    f.endDate = QDate(2025, 3, 31);
    // The end day stops before 00:00 of the next.
    EXPECT_EQ(walk(f), (std::vector<long long>{3, 2}));
}

// A payment another program damaged is passed over with a warning; the
// list goes on with the others, under any filter.
TEST_F(PaymentListTest, AnUnreadableRowIsPassedOver)
{
    keep({made(1, now.addDays(-2)), made(3, now)}, {3});
    // Written as raw JSON, because made could not produce it: branch_id is a number where a
    // payment holds text. Its date lies between the other two, so the walk meets it on the way
    // from 3 to 1.
    store.appendRecords(PaymentService::kTable, {Json{{"id", 2},
                                                      {"name", "RCV/0002"},
                                                      {"state", "posted"},
                                                      {"payment_type", "inbound"},
                                                      {"partner_id", 5},
                                                      {"payment_date", Time::toLocalIso(now.addDays(-1))},
                                                      {"branch_id", 3}}});
    LogCapture warned;
    PaymentList::Filters f;
    // With one row to a page the damaged row falls between two pages, and passing over it must not
    // end the walk early.
    EXPECT_EQ(walk(f, 1), (std::vector<long long>{3, 1}));
    f.reconciliation = QStringLiteral("unreconciled");
    EXPECT_EQ(walk(f), (std::vector<long long>{1}));
    EXPECT_TRUE(warned.contains("⚠️ Skipping an unreadable row of payments (id 2)"));
}

TEST_F(PaymentListTest, TheChipsCountWhateverTheOtherFilters)
{
    keep({made(1, now, "draft"), made(2, now, "posted"),
          made(3, now, "posted", Payment::kInbound, "Mona Adel", 5, "pos_order"),
          made(4, now, "cancel", Payment::kOutbound, "Karim", 6), made(5, now, "posted", Payment::kInbound, "Mona", 5)},
         {2});
    PaymentList list(store);
    const auto states = list.stateCounts(std::nullopt);
    EXPECT_EQ(states.all, 5u);
    EXPECT_EQ(states.draft, 1u);
    EXPECT_EQ(states.posted, 3u);
    EXPECT_EQ(states.cancel, 1u);
    // The till's payment 3 counts as unsettled but is not listed under it
    // (payment 5 has only a cancelled row).
    const auto settlement = list.settlementCounts(std::nullopt);
    // Payment 2 alone is settled, which leaves 1, 3, 4 and 5. The two counts add up to the five
    // payments.
    EXPECT_EQ(settlement.reconciled, 1u);
    EXPECT_EQ(settlement.unreconciled, 4u);
    PaymentList::Filters unsettled;
    unsettled.reconciliation = "unreconciled";
    EXPECT_EQ(walk(unsettled), (std::vector<long long>{5, 4, 1}));
    // One partner's.
    EXPECT_EQ(list.stateCounts(6).all, 1u);
    // Partner 5 has payments 1, 2, 3 and 5: one settled and three not. Payment 4 belongs to
    // partner 6.
    EXPECT_EQ(list.settlementCounts(5).reconciled, 1u);
    EXPECT_EQ(list.settlementCounts(5).unreconciled, 3u);
}

// One partner's settlement chips: a payment is settled when a reconciled row
// names its whole-number id as a whole number; the other partners' payments
// and reconciliations are not read.
TEST_F(PaymentListTest, OnePartnersSettlementChipsReadOnlyThatPartnersRows)
{
    // Ids are passed as Json so that a test can tell the whole number 6 from 6.0 and the number 4
    // from the text "4", which a typed payment could not express.
    const auto payment = [](const Json& id, long long partner) {
        return Json{{"id", id}, {"partner_id", partner}, {"state", "posted"}, {"name", "P"}};
    };
    const auto settlement = [](long long id, const Json& paymentId, const char* state = "reconciled") {
        return Json{{"id", id}, {"payment_id", paymentId}, {"invoice_id", id}, {"state", state}};
    };
    store.writeTable(PaymentService::kTable, {payment(1, 5), payment(2, 5), payment(3, 5), payment(4, 5),
                                              payment(6.0, 5), payment(7, 6), payment(8, 5)});
    store.writeTable(ReconciliationService::kTable,
                     {settlement(1, 1), settlement(2, 2), settlement(3, 2), settlement(4, 3, "cancelled"),
                      settlement(5, "4"), settlement(6, 6), settlement(7, 7), settlement(8, 8.0)});
    PaymentList list(store);
    PaymentList::SettlementCounts counts;
    // Collects the SQL the count runs, so that its plans can be examined below.
    const std::vector<std::string> run = statementsRunBy(store, [&] { counts = list.settlementCounts(5); });
    EXPECT_EQ(counts.reconciled, 2u);    // 1, and 2 settled twice
    EXPECT_EQ(counts.unreconciled, 4u);  // 3 cancelled, 4 named as a text, 6.0 no whole number, 8 named as 8.0
    EXPECT_EQ(list.settlementCounts(6).reconciled, 1u);
    EXPECT_EQ(list.settlementCounts(9).unreconciled, 0u);
    // Without a captured statement the loop would check nothing and the test would pass for no
    // reason.
    ASSERT_FALSE(run.empty());
    for (const std::string& sql : run) {
        std::string plan;
        // SQLite writes SCAN in a plan step that goes through a whole table and SEARCH in one that
        // uses a key or an index. No SCAN therefore means that other partners' rows are not walked
        // through.
        for (const Json& step : store.appDb().sql().query("EXPLAIN QUERY PLAN " + sql))
            plan += step.value("detail", std::string()) + "; ";
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << sql << "\n" << plan;
        // For reconciliations the lookup also has to go by payment id, one value at a time.
        if (sql.find("\"payment_reconciliations\"") != std::string::npos) {
            EXPECT_NE(plan.find("(payment_id=?)"), std::string::npos) << sql << "\n" << plan;
        }
    }
}

TEST_F(PaymentListTest, AStaleWalkEndsAtItsNextStep)
{
    std::vector<Payment> payments;
    // Far more payments than the page of 10, none of them settled, so the walk cannot stop because
    // the page is full.
    for (long long id = 1; id <= 300; ++id) payments.push_back(made(id, now.addSecs(-id)));
    keep(std::move(payments), {});
    PaymentList::Filters f;
    f.reconciliation = "reconciled";  // nothing matches: the walk goes on
    int asked = 0;
    // The callback says no twice and yes on the third call, when ++asked gives 3. The walk has to
    // stop right there, with no rows and no cursor, and must not ask a fourth time.
    const auto page = PaymentList(store).page(f, std::nullopt, 10, [&asked] { return ++asked > 2; });
    EXPECT_TRUE(page.rows.empty());
    EXPECT_FALSE(page.next);
    EXPECT_EQ(asked, 3);
}

}  // namespace
