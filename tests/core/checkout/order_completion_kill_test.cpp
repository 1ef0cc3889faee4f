#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/checkout/pos_order_service.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"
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
    std::map<long long, std::size_t> settledTenders;
    double debits = 0;
    double credits = 0;
};

std::size_t of(const std::map<long long, std::size_t>& counts, long long id)
{
    const auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
}

Sales salesIn(const QString& folder)
{
    SimpleDatabaseService store(folder);
    store.initialize();
    AccountingService accounting(store);
    JournalEntryService entries(store, accounting);
    PaymentService payments(store, entries);
    ReconciliationService reconciliations(store, payments, [] { return false; });
    Sales s;
    const std::vector<Json> methods = store.readTable("payment_methods");
    for (const Json& row : store.readTable(PosOrderService::kTable)) {
        const PosOrder o = PosOrder::fromJson(row);
        const long long id = *o.id;
        (o.state == "paid" ? s.paid : s.open).insert(id);
        for (const Json& m : store.findRecords(ProductMoveService::kTable, "reference_id", id)) {
            if (m["move_type"] == "sale") ++s.moves[id];
        }
        s.entries[id] = entries.getEntriesByReference(id).size();
        for (const auto& p : payments.getPaymentsByReference("pos_order", id)) {
            ++s.payments[id];
            s.reconciled[id] += reconciliations.getReconciliationsByPayment(*p.id).size();
        }
        for (const auto& t : o.payments) {
            if (!PosOrderService::isPayLaterTender(t, methods)) ++s.settledTenders[id];
        }
    }
    for (const auto& e : entries.getAllEntries()) {
        s.debits += e.totalDebit();
        s.credits += e.totalCredit();
    }
    BranchContext::clear();
    return s;
}

TEST(OrderCompletionKillTest, AKilledTillLeavesEveryPaidOrderWithOneSetOfEverythingAndABalancedLedger)
{
    TempDataFolder home;
    const QString folder = home.dataDir();
    const QString legacy = home.path() + "/vaxel_pos";
    std::mt19937 random(25);
    std::set<long long> acknowledged;
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        {
            HelperProcess helper(QStringLiteral("order_completion_helper"),
                                 {folder, legacy, QString::number(1 + round * 1000), QStringLiteral("1000")});
            const int wanted = std::uniform_int_distribution<int>(2, 8)(random);
            for (int i = 0; i < wanted; ++i) {
                const QString line = helper.readLine(30000);
                ASSERT_FALSE(line.isEmpty()) << "the helper stopped answering";
                acknowledged.insert(line.toLongLong());
            }
            ASSERT_TRUE(helper.kill());
        }

        LogCapture quiet;
        const Sales s = salesIn(folder);
        for (long long id : acknowledged) EXPECT_TRUE(s.paid.count(id)) << "sale " << id << " was lost";
        for (long long id : s.paid) {
            SCOPED_TRACE(id);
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
        EXPECT_LE(s.open.size(), 1u);
        EXPECT_NEAR(s.debits, s.credits, 1e-6);
        EXPECT_GT(s.paid.size(), 0u);
    }
}

}  // namespace
