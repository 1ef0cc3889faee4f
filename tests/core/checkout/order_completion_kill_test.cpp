/*
 * Starts a helper process that completes sales, kills it after a random number of reported sales
 * and examines the data folder the kill left, six rounds on the same folder. salesIn folds the raw
 * tables into counts per order, and the test holds these counts against what a paid or an open
 * order may have. Reported ids are gathered over the rounds, so a sale that vanishes in a later
 * round is noticed as well.
 */
#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_entry_service.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/json_fields.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"
#include "core/inventory/product_move_service.h"
#include "core/payments/payment.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "support/helper_process.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

// What the data folder holds of every sale, read by a till started on it.
struct Sales {
    std::set<long long> paid;
    std::set<long long> open;
    std::map<long long, std::size_t> moves, entries, payments, reconciled;
    // Tenders that are not pay-later; this is the number of payments and of reconciliations the
    // order must have.
    std::map<long long, std::size_t> settledTenders;
    double debits = 0;
    double credits = 0;
};

// Gives 0 for an order without rows, so that a lost row shows as a failed comparison and not as an
// exception.
std::size_t of(const std::map<long long, std::size_t>& counts, long long id)
{
    const auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
}

// The rows as the database holds them, read without claiming the folder
// (the next helper claims it).
Sales salesIn(const QString& folder)
{
    const auto db = AppDatabase::open(folder);
    const auto rowsOf = [&](const char* table) { return SqliteRecordRepository(*db, manifestFor(table)).readAll(); };
    Sales s;
    const std::vector<Json> methods = rowsOf("payment_methods");
    // Filled before the reconciliations are read: such a row is matched by its payment id, and
    // this map leads from there to the order.
    std::map<long long, long long> paymentOrder;  // payment id -> its order
    for (const Json& row : rowsOf(PaymentService::kTable)) {
        const Payment p = Payment::fromMap(row);
        // Payments of other documents stay out of the map too, which keeps their reconciliations
        // from being counted below.
        if (p.referenceType != QLatin1String(ReconciliationService::kPosOrder) || !p.id || !p.referenceId) continue;
        ++s.payments[*p.referenceId];
        paymentOrder[*p.id] = *p.referenceId;
    }
    for (const Json& row : rowsOf(ReconciliationService::kTable)) {
        const auto it = paymentOrder.find(JsonFields::lenientId(row, "payment_id").value_or(0));
        if (it != paymentOrder.end()) ++s.reconciled[it->second];
    }
    for (const Json& row : rowsOf(ProductMoveService::kTable)) {
        if (row.value("move_type", "") == "sale") ++s.moves[JsonFields::lenientId(row, "reference_id").value_or(0)];
    }
    for (const Json& row : rowsOf(JournalEntryService::kTable)) {
        const JournalEntry e = JournalEntry::fromMap(row);
        if (e.referenceType == QLatin1String(JournalEntry::kPosOrder) && e.referenceId) ++s.entries[*e.referenceId];
        // Added for entries of any reference type, so the balance check takes in payment entries
        // as well as sales.
        s.debits += e.totalDebit();
        s.credits += e.totalCredit();
    }
    for (const Json& row : rowsOf(PosOrderService::kTable)) {
        const PosOrder o = PosOrder::fromJson(row);
        // Whatever is not "paid" counts as open here.
        const long long id = *o.id;
        (o.state == "paid" ? s.paid : s.open).insert(id);
        for (const auto& t : o.payments) {
            if (!PosOrderService::isPayLaterTender(t, methods)) ++s.settledTenders[id];
        }
    }
    return s;
}

TEST(OrderCompletionKillTest, AKilledTillLeavesEveryPaidOrderWithOneSetOfEverythingAndABalancedLedger)
{
    TempDataFolder home;
    const QString folder = home.dataDir();
    // A constant seed gives the same series of sale counts in each run; the moment of the kill
    // still varies.
    std::mt19937 random(25);
    std::set<long long> acknowledged;
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        {
            HelperProcess helper(QStringLiteral("order_completion_helper"),
                                 {home.path(), QString::number(1 + round * 1000), QStringLiteral("1000")});
            const int wanted = std::uniform_int_distribution<int>(2, 8)(random);
            for (int i = 0; i < wanted; ++i) {
                const QString line = helper.readLine(30000);
                // Must stop the test: an empty line would turn into the id 0 and be expected among
                // the paid sales.
                ASSERT_FALSE(line.isEmpty()) << "the helper stopped answering";
                acknowledged.insert(line.toLongLong());
            }
            ASSERT_TRUE(helper.kill());
        }

        LogCapture quiet;
        const Sales s = salesIn(folder);
        // Checked in this direction only, because the kill may fall after a sale is stored and
        // before its line is read.
        for (long long id : acknowledged) EXPECT_TRUE(s.paid.count(id)) << "sale " << id << " was lost";
        for (long long id : s.paid) {
            SCOPED_TRACE(id);
            // Exact numbers catch both faults: a sale completed twice would show 4 moves, one cut
            // in half 1.
            EXPECT_EQ(of(s.moves, id), 2u);
            EXPECT_EQ(of(s.entries, id), 1u);
            EXPECT_EQ(of(s.payments, id), of(s.settledTenders, id));
            EXPECT_EQ(of(s.reconciled, id), of(s.settledTenders, id));
        }
        // A sale the kill cut off left nothing behind; the next start completes it.
        for (long long id : s.open) {
            EXPECT_EQ(of(s.moves, id), 0u);
            EXPECT_EQ(of(s.entries, id), 0u);
            EXPECT_EQ(of(s.payments, id), 0u);
        }
        // The folder is kept between rounds, so an order left open and not completed by the next
        // start would add up here.
        EXPECT_LE(s.open.size(), 1u);
        EXPECT_NEAR(s.debits, s.credits, 1e-6);
        // Without a paid sale the loop over them would pass without checking anything.
        EXPECT_GT(s.paid.size(), 0u);
    }
}

}  // namespace
