#include "core/payments/payment_list.h"

#include "core/common/json_fields.h"
#include "core/data/app_database.h"
#include "core/data/document_fields.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/payments/payment_chips_index.h"
#include "core/payments/payment_reconciliation.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"

#include <algorithm>
#include <map>

namespace {

// The stored form of the start of a day, to compare with payment_date (local
// ISO-8601 text, which sorts in time order).
Json paymentListDayStart(const QDate& day) { return day.toString(Qt::ISODate).toStdString() + "T00:00:00"; }

// The chips' figures of all payments, as the kept counts hold them (made
// first when missing): the payments of each state, of all states, and the
// settled ones.
struct PaymentListKeptCounts {
    std::map<std::string, std::size_t> states;
    std::size_t all = 0;
    std::size_t settled = 0;
};

PaymentListKeptCounts paymentListKeptCounts(SimpleDatabaseService& store)
{
    PaymentListKeptCounts kept;
    store.withDatabase([&](AppDatabase& db) {
        if (!db.sql().tableExists(PaymentChipsIndex::kState)) PaymentChipsIndex::ensure(db);
        for (const Json& row : db.sql().query(std::string("SELECT CASE WHEN typeof(chip) = 'text' THEN chip END AS "
                                                          "chip, n FROM ") +
                                              quoteIdentifier(PaymentChipsIndex::kCounts))) {
            const std::size_t n = row.value("n", 0LL);
            const Json& chip = row["chip"];
            if (chip == PaymentChipsIndex::kSettled) {
                kept.settled = n;
                continue;
            }
            kept.all += n;
            if (chip.is_string()) kept.states[chip.get<std::string>()] = n;
        }
    });
    return kept;
}

}  // namespace

std::vector<RecordCondition> PaymentList::conditionsOf(const Filters& filters)
{
    using Op = RecordCondition::Op;
    std::vector<RecordCondition> where;
    if (filters.partnerId) where.push_back({"partner_id", Op::Equal, *filters.partnerId, true});
    if (filters.state != QLatin1String("all")) where.push_back({"state", Op::Equal, filters.state.toStdString()});
    if (filters.type != QLatin1String("all")) where.push_back({"payment_type", Op::Equal, filters.type.toStdString()});
    if (filters.startDate.isValid())
        where.push_back({"payment_date", Op::AtLeast, paymentListDayStart(filters.startDate)});
    // The end day counts whole, up to (not including) 00:00 of the next day.
    if (filters.endDate.isValid())
        where.push_back({"payment_date", Op::Less, paymentListDayStart(filters.endDate.addDays(1))});
    // Payments of the till's orders and of vendor bills were settled when
    // they were made: never offered as unsettled.
    if (filters.reconciliation == QLatin1String("unreconciled")) {
        where.push_back({"reference_type", Op::NotEqual, ReconciliationService::kPosOrder});
        where.push_back({"reference_type", Op::NotEqual, ReconciliationService::kPurchaseOrder});
    }
    return where;
}

std::vector<RecordSearch> PaymentList::searchesOf(const Filters& filters)
{
    return DocumentFields::numberOrPartnerSearches(filters.search);
}

std::set<long long> PaymentList::reconciledAmong(const std::vector<long long>& paymentIds)
{
    std::set<long long> settled;
    if (paymentIds.empty()) return settled;
    RecordPageQuery query;
    query.where = {{"payment_id", RecordCondition::Op::OneOf, Json(paymentIds), true},
                   {"state", RecordCondition::Op::Equal, PaymentReconciliation::kReconciled}};
    query.limit = 1000;
    for (;;) {
        RecordPage rows = store_.findPage(ReconciliationService::kTable, query);
        for (const Json& row : rows.records) settled.insert(PaymentReconciliation::fromMap(row).paymentId);
        if (!rows.next) break;
        query.after = rows.next;
    }
    return settled;
}

PaymentList::Page PaymentList::page(const Filters& filters, const std::optional<RecordPageCursor>& after,
                                    std::size_t limit, const std::function<bool()>& stale)
{
    RecordPageQuery query;
    query.orderBy = "payment_date";
    query.where = conditionsOf(filters);
    query.searches = searchesOf(filters);
    query.limit = std::max<std::size_t>(limit, 1);
    query.after = after;
    const bool settledOnly = filters.reconciliation == QLatin1String("reconciled");
    const bool unsettledOnly = filters.reconciliation == QLatin1String("unreconciled");
    Page page;
    for (;;) {
        if (stale && stale()) return {};
        RecordPage read = store_.findPage(PaymentService::kTable, query);
        std::vector<Payment> payments;
        std::vector<long long> ids;
        // A row that cannot be read is passed over with a warning.
        payments = JsonFields::readEachReadable<Payment>(read.records, PaymentService::kTable);
        for (const Payment& p : payments)
            if (p.id) ids.push_back(*p.id);
        const std::set<long long> settled = reconciledAmong(ids);
        for (Payment& p : payments) {
            const bool reconciled = p.id && settled.count(*p.id) > 0;
            if ((settledOnly && !reconciled) || (unsettledOnly && reconciled)) continue;
            page.rows.push_back({std::move(p), reconciled});
        }
        page.next = read.next;
        // A settlement filter may leave a step empty: walk on, in longer
        // steps, until something is found or the list ends.
        if (!page.rows.empty() || !read.next) return page;
        query.after = read.next;
        query.limit = std::min<std::size_t>(query.limit * 2, 1000);
    }
}

PaymentList::StateCounts PaymentList::stateCounts(std::optional<long long> partnerId)
{
    if (!partnerId) {
        const PaymentListKeptCounts kept = paymentListKeptCounts(store_);
        auto of = [&](const char* state) {
            const auto it = kept.states.find(state);
            return it == kept.states.end() ? std::size_t{0} : it->second;
        };
        return {kept.all, of(Payment::kDraft), of(Payment::kPosted), of(Payment::kCancel)};
    }
    // The partner's payments alone, through the partner's index, each chip
    // from one grouped count.
    const ColumnCounts byState = store_.countMatchingBy(
        PaymentService::kTable, {{"partner_id", RecordCondition::Op::Equal, *partnerId, true}}, "state");
    return {byState.all, byState.of(Payment::kDraft), byState.of(Payment::kPosted), byState.of(Payment::kCancel)};
}

PaymentList::SettlementCounts PaymentList::settlementCounts(std::optional<long long> partnerId)
{
    if (!partnerId) {
        const PaymentListKeptCounts kept = paymentListKeptCounts(store_);
        // Rows name stored payments (payments are never deleted).
        const std::size_t reconciled = std::min(kept.settled, kept.all);
        return {reconciled, kept.all - reconciled};
    }
    // That partner's rows alone, by the rule of the kept count.
    PaymentChipsIndex::PartnerSettlement counts;
    store_.withDatabase([&](AppDatabase& db) { counts = PaymentChipsIndex::partnerSettlement(db, *partnerId); });
    return {counts.settled, counts.all - counts.settled};
}
