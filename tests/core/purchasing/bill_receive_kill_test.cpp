/*
 * Kills a helper process while it receives vendor bills, then reads the data folder to check that
 * a receipt was stored whole or not at all. The five rounds use the same folder, so later ones
 * start on what earlier kills left. An id the helper prints counts as acknowledged and must be
 * found among the received bills from then on. billsIn turns the stored rows into counts per bill,
 * which the test compares.
 */
#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_entry_service.h"
#include "core/common/json_fields.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"
#include "core/inventory/product_move_service.h"
#include "core/purchasing/purchase_order_service.h"
#include "support/helper_process.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

// What the data folder holds of every bill, read without claiming the folder.
struct BillsInFolder {
    std::set<long long> received;
    // Takes a bill in any state other than received.
    std::set<long long> drafts;
    std::map<long long, std::size_t> lines, moves, entries;
};

// A bill without rows has no key in the map, so a missing id has to read as 0; the checks on
// drafts depend on it.
std::size_t countOf(const std::map<long long, std::size_t>& counts, long long id)
{
    const auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
}

// Reads whole tables, so the result covers bills of earlier rounds as well as those of the last
// one.
BillsInFolder billsIn(const QString& folder)
{
    const auto db = AppDatabase::open(folder);
    const auto rowsOf = [&](const char* table) { return SqliteRecordRepository(*db, manifestFor(table)).readAll(); };
    BillsInFolder b;
    for (const Json& row : rowsOf(ProductMoveService::kTable)) {
        // A purchase move whose reference does not read as an id is counted under 0.
        if (row.value("move_type", "") == "purchase") ++b.moves[JsonFields::lenientId(row, "reference_id").value_or(0)];
    }
    for (const Json& row : rowsOf(JournalEntryService::kTable)) {
        const JournalEntry e = JournalEntry::fromMap(row);
        if (e.referenceType == QLatin1String(JournalEntry::kPurchaseOrder) && e.referenceId)
            ++b.entries[*e.referenceId];
    }
    for (const Json& row : rowsOf(PurchaseOrderService::kTable)) {
        const PurchaseOrder bill = PurchaseOrder::fromMap(row);
        (bill.state == QLatin1String(PurchaseOrder::kReceived) ? b.received : b.drafts).insert(*bill.id);
        b.lines[*bill.id] = bill.lines.size();
    }
    return b;
}

TEST(BillReceiveKillTest, AKilledReceiptLeavesADraftWithoutMovesOrAReceivedBillWithEverything)
{
    TempDataFolder home;
    const QString folder = home.dataDir();
    // The seed is fixed, so the number of receipts awaited in a round repeats from run to run; the
    // exact moment of the kill does not.
    std::mt19937 random(68);
    std::set<long long> acknowledged;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        {
            HelperProcess helper(QStringLiteral("vendor_bill_receive_helper"), {home.path(), QStringLiteral("1000")});
            const int wanted = std::uniform_int_distribution<int>(2, 8)(random);
            for (int i = 0; i < wanted; ++i) {
                const QString line = helper.readLine(30000);
                ASSERT_FALSE(line.isEmpty()) << "the helper stopped answering";
                // Ids pile up over the rounds, so a bill acknowledged in the first is still looked
                // for after the last. A line that is not a number becomes 0 and is looked for like
                // an id.
                acknowledged.insert(line.toLongLong());
            }
            // Comes before the folder is read, so the helper no longer writes while the rows are
            // counted.
            ASSERT_TRUE(helper.kill());
        }
        LogCapture quiet;
        const BillsInFolder b = billsIn(folder);
        for (long long id : acknowledged) EXPECT_TRUE(b.received.count(id)) << "bill " << id << " was lost";
        // Moves are measured against the bill's own lines: a bill of three lines needs three
        // moves, and one journal entry whatever its length.
        for (long long id : b.received) {
            EXPECT_EQ(countOf(b.moves, id), countOf(b.lines, id)) << id;
            EXPECT_EQ(countOf(b.entries, id), 1u) << id;
        }
        for (long long id : b.drafts) {
            EXPECT_EQ(countOf(b.moves, id), 0u) << id;
            EXPECT_EQ(countOf(b.entries, id), 0u) << id;
        }
        // The limit holds for the whole folder, leftovers of earlier rounds included.
        EXPECT_LE(b.drafts.size(), 1u);
        // Keeps the loop over received bills from passing on an empty set.
        EXPECT_GT(b.received.size(), 0u);
    }
}

}  // namespace
