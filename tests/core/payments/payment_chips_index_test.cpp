/*
 * Checks the kept counts behind the payment list's filter chips: payments by state, and payments
 * with or without a reconciled settlement. The counts are held in tables of their own and follow
 * writes to payments and reconciliations through triggers, so the tests compare them with figures
 * counted from the stored rows and with counts rebuilt from nothing. PaymentChipsIndex::isCurrent
 * tells whether they can be used and ensure rebuilds them when they cannot. Other tests look at
 * the SQL that is run, to see that the chips read no payment rows, or for a single partner only
 * those found through an index.
 */
#include "core/payments/payment_chips_index.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/payments/payment_list.h"
#include "core/payments/payments_registration.h"
#include "core/payments/reconciliation_service.h"
#include "payments_fixture.h"
#include "support/repair_run.h"
#include "support/statements_run.h"

#include <QFile>
#include <functional>
#include <map>
#include <set>

namespace {

// Has neither date nor amount, as the counts depend only on the state and the partner.
Json chipPayment(long long id, const char* state) { return Json{{"id", id}, {"state", state}, {"partner_id", 5}}; }

// The payment id is passed as Json so that a test can store it as text, which must not count as a
// settlement. The invoice id is simply the row's own id.
Json chipSettlement(long long id, const Json& paymentId, const char* state = "reconciled")
{
    return Json{{"id", id}, {"payment_id", paymentId}, {"invoice_id", id}, {"state", state}};
}

struct PaymentChipsIndexTest : PaymentsFixture {
    PaymentList list{store};

    // The chips' figures as the list reads them.
    std::string chipsText()
    {
        // The text reads "all draft posted cancel | reconciled unreconciled", so "4 1 2 0 | 1 3"
        // means four payments, one of them settled. A single string lets one comparison cover all
        // six figures.
        const PaymentList::StateCounts s = list.stateCounts(std::nullopt);
        const PaymentList::SettlementCounts r = list.settlementCounts(std::nullopt);
        return std::to_string(s.all) + " " + std::to_string(s.draft) + " " + std::to_string(s.posted) + " " +
               std::to_string(s.cancel) + " | " + std::to_string(r.reconciled) + " " + std::to_string(r.unreconciled);
    }
    // The same figures counted from the stored rows themselves.
    std::string chipsOfTheRows()
    {
        std::map<std::string, std::size_t> states;
        const std::vector<Json> payments = store.readTable(PaymentService::kTable);
        // A payment without a state is counted under the empty text: it is part of the total but
        // of none of the three states.
        for (const Json& p : payments) ++states[p.value("state", std::string())];
        // A set, because a payment with two reconciled rows is still one settled payment. Rows
        // whose payment_id is not an integer are passed over.
        std::set<long long> settled;
        for (const Json& r : store.readTable(ReconciliationService::kTable))
            if (r.value("state", std::string()) == "reconciled" && r["payment_id"].is_number_integer())
                settled.insert(r["payment_id"].get<long long>());
        // The subtraction is unsigned and holds only while each settled id belongs to a stored
        // payment; test data must keep to that, or the last figure wraps round to a huge number.
        return std::to_string(payments.size()) + " " + std::to_string(states["draft"]) + " " +
               std::to_string(states["posted"]) + " " + std::to_string(states["cancel"]) + " | " +
               std::to_string(settled.size()) + " " + std::to_string(payments.size() - settled.size());
    }
    std::string keptRows()
    {
        std::string text;
        store.withDatabase([&](AppDatabase& db) {
            // quote() keeps values of different types apart in the text, such as NULL and an empty
            // string, and the sorting makes two readings comparable.
            text = Json(db.sql().query(std::string("SELECT quote(chip) AS chip, n FROM ") + PaymentChipsIndex::kCounts +
                                       " ORDER BY chip"))
                       .dump();
        });
        return text;
    }
    // The kept rows equal those made afresh, and give the rows' own figures.
    void expectAsMadeAfresh()
    {
        EXPECT_EQ(chipsText(), chipsOfTheRows());
        // The kept rows are read before the version is set to 0, since that makes ensure build
        // them again. Counts that drifted through the triggers would then differ from the fresh
        // ones. The rebuild also means that each step of a longer test starts from correct counts
        // and tests its own write alone.
        const std::string kept = keptRows();
        store.withDatabase([](AppDatabase& db) {
            EXPECT_TRUE(PaymentChipsIndex::isCurrent(db));
            db.sql().exec(std::string("UPDATE ") + PaymentChipsIndex::kState + " SET version = 0");
            PaymentChipsIndex::ensure(db);
        });
        EXPECT_EQ(kept, keptRows());
    }
    void restoreFrom(const std::string& table, const std::vector<Json>& rows)
    {
        const QString path = home.path() + "/" + QString::fromStdString(table) + "_snapshot.json";
        QFile file(path);
        // A failed ASSERT leaves only this helper, not the test that called it, which goes on to
        // its own checks.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(Json(rows).dump()));
        // Closed first so that the whole snapshot is on disk before the restore reads it.
        file.close();
        EXPECT_EQ(store.restoreTableVersion(table, path), rows.size());
    }
};

TEST_F(PaymentChipsIndexTest, TheKeptCountsFollowEveryKindOfWrite)
{
    const std::string payments = PaymentService::kTable;
    const std::string rows = ReconciliationService::kTable;
    // The starting figures are "4 1 2 0 | 1 3": payment 4 has no state, payment 2 is settled by
    // two rows but counts once, and the row holding "3" as text settles nothing.
    store.appendRecords(payments, {chipPayment(1, "draft"), chipPayment(2, "posted"), chipPayment(3, "posted"),
                                   Json{{"id", 4}, {"partner_id", 6}}});
    store.appendRecords(rows, {chipSettlement(1, 2), chipSettlement(2, 2), chipSettlement(3, "3")});
    // The writes run in order, each on what the ones before it left, so moving or removing one
    // changes the meaning of those after it.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"made", [] {}},
        {"a payment added", [&] { store.appendRecords(payments, {chipPayment(5, "cancel")}); }},
        {"a draft posted",
         [&] {
             ASSERT_TRUE(store.mergeRecord(payments, 1, Json{{"state", "posted"}}));
         }},
        {"a payment deleted", [&] { ASSERT_TRUE(store.deleteRecord(payments, 5)); }},
        {"a payment settled", [&] { store.appendRecords(rows, {chipSettlement(4, 1)}); }},
        {"a second row of a settled payment cancelled",
         [&] {
             // Row 1 still settles payment 2, so the settled figure must stay at 2; taking one off
             // for each cancelled row would be wrong.
             ASSERT_TRUE(store.mergeRecord(rows, 2, Json{{"state", "cancelled"}}));
         }},
        {"a row moved to another payment",
         [&] {
             // Both ends change: payment 2 loses its last reconciled row and payment 3 gains its
             // first, so the total stays at 2 while the payments behind it differ.
             ASSERT_TRUE(store.mergeRecord(rows, 1, Json{{"payment_id", 3}}));
         }},
        {"a row whose payment is settled twice deleted", [&] { ASSERT_TRUE(store.deleteRecord(rows, 4)); }},
        {"the last row of a payment deleted", [&] { ASSERT_TRUE(store.deleteRecord(rows, 1)); }},
        {"whole-table writes",
         [&] {
             store.writeTable(payments, {chipPayment(7, "posted"), chipPayment(8, "draft"), chipPayment(9, "posted")});
             // Payment 8 has one reconciled and one cancelled row and counts as settled, as does
             // 7, which leaves only 9 unreconciled.
             store.writeTable(rows, {chipSettlement(5, 7), chipSettlement(6, 8), chipSettlement(7, 8, "cancelled")});
         }},
        {"restores",
         [&] {
             restoreFrom(payments, {chipPayment(7, "cancel"), chipPayment(10, "posted")});
             restoreFrom(rows, {chipSettlement(8, 10), chipSettlement(9, 10)});
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        write();
        expectAsMadeAfresh();
    }
    // After the restores, payment 7 is cancelled and 10 is posted. Both settlement rows belong to
    // 10, so one payment is settled and one is not.
    EXPECT_EQ(chipsText(), "2 0 1 1 | 1 1");
}

TEST_F(PaymentChipsIndexTest, CountsOutOfStepOrOfAnotherVersionAreMadeAfresh)
{
    struct Case {
        const char* name;
        std::string spoil;
    };
    // The first case makes the counts miss a write. The second marks them with a newer version and
    // also sets the figures to 40, so correcting the version number alone would not be enough to
    // pass.
    const std::vector<Case> cases{
        // Rows written while the triggers were gone (an older program).
        {"out of step", "DROP TRIGGER payment_reconciliations__chip_insert"},
        {"another version", std::string("UPDATE ") + PaymentChipsIndex::kState +
                                " SET version = " + std::to_string(PaymentChipsIndex::kVersion + 1) + "; UPDATE " +
                                PaymentChipsIndex::kCounts + " SET n = 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.writeTable(PaymentService::kTable, {chipPayment(1, "posted"), chipPayment(2, "draft")});
        // Clears the settlement left by the previous case, so that both cases start alike.
        store.writeTable(ReconciliationService::kTable, {});
        store.withDatabase([&](AppDatabase& db) {
            // Brings the counts and their triggers into order before they are spoiled, so the
            // second case does not inherit the trigger dropped by the first.
            PaymentChipsIndex::ensure(db);
            db.sql().exec(c.spoil);
        });
        // Must come after the spoiling: with the insert trigger gone, this settlement goes
        // uncounted until ensure rebuilds.
        store.appendRecords(ReconciliationService::kTable, {chipSettlement(1, 1)});
        store.withDatabase([](AppDatabase& db) {
            EXPECT_FALSE(PaymentChipsIndex::isCurrent(db));
            PaymentChipsIndex::ensure(db);
            EXPECT_TRUE(PaymentChipsIndex::isCurrent(db));
        });
        EXPECT_EQ(chipsText(), "2 1 1 0 | 1 1");
    }
}

TEST_F(PaymentChipsIndexTest, TheChipsReadNeitherPaymentsNorTheirRows)
{
    // Multiples of 3 are drafts, giving 10 drafts and 20 posted; the 15 odd ids are settled. Hence
    // "30 10 20 0 | 15 15" below.
    for (long long id = 1; id <= 30; ++id) {
        store.appendRecords(PaymentService::kTable, {chipPayment(id, id % 3 ? "posted" : "draft")});
        if (id % 2) store.appendRecords(ReconciliationService::kTable, {chipSettlement(id, id)});
    }
    // Read once outside the recording, so whatever only a first read does is not among the
    // statements checked.
    const std::string figures = chipsText();
    std::string read;
    const std::vector<std::string> run = statementsRunBy(store, [&] { read = chipsText(); });
    EXPECT_EQ(read, figures);
    EXPECT_EQ(read, "30 10 20 0 | 15 15");
    // Without this the loop below would pass even if no statement had been recorded.
    EXPECT_FALSE(run.empty());
    for (const std::string& sql : run) {
        // The names are searched with their quotes, so a statement that reads a count table with a
        // similar name is not mistaken for one that reads the payments.
        EXPECT_EQ(sql.find("\"payments\""), std::string::npos) << sql;
        EXPECT_EQ(sql.find("\"payment_reconciliations\""), std::string::npos) << sql;
        EXPECT_EQ(sql.find("json_"), std::string::npos) << sql;
    }
}

TEST_F(PaymentChipsIndexTest, OnePartnersChipsAreOneReadThroughThePartnersIndex)
{
    std::vector<Json> rows;
    const char* states[] = {"draft", "posted", "cancel"};
    for (long long id = 1; id <= 30; ++id) {
        Json row = chipPayment(id, states[id % 3]);
        // Even ids go to partner 5 and odd ids to partner 6. The 15 odd ids fall evenly on the
        // three states, five each.
        row["partner_id"] = 5 + id % 2;
        rows.push_back(row);
    }
    // The partner's awkward rows: no state, a state that is no text, one
    // that differs by its letters' case, a row that cannot be read as a
    // payment (it has no date nor amount).
    rows.push_back(Json{{"id", 31}, {"partner_id", 6}});
    rows.push_back(Json{{"id", 33}, {"partner_id", 6}, {"state", 3}});
    rows.push_back(Json{{"id", 35}, {"partner_id", 6}, {"state", "Posted"}});
    rows.push_back(Json{{"id", 37}, {"partner_id", 6}, {"state", "cancel"}, {"amount", "much"}});
    store.appendRecords(PaymentService::kTable, rows);
    // The same figures counted from the stored rows themselves.
    const auto ofTheRows = [&](long long partner) {
        std::map<std::string, std::size_t> inState;
        std::size_t all = 0;
        for (const Json& p : store.readTable(PaymentService::kTable)) {
            if (p.value("partner_id", 0LL) != partner) continue;
            ++all;
            // The type is checked first because value() with a text default throws on a state that
            // is a number, as row 33 has.
            if (p.contains("state") && p["state"].is_string()) ++inState[p["state"].get<std::string>()];
        }
        return std::to_string(all) + " " + std::to_string(inState["draft"]) + " " + std::to_string(inState["posted"]) +
               " " + std::to_string(inState["cancel"]);
    };
    const auto chipsOf = [&](long long partner) {
        const PaymentList::StateCounts s = list.stateCounts(partner);
        return std::to_string(s.all) + " " + std::to_string(s.draft) + " " + std::to_string(s.posted) + " " +
               std::to_string(s.cancel);
    };
    std::string read;
    const std::vector<std::string> run = statementsRunBy(store, [&] { read = chipsOf(6); });
    EXPECT_EQ(read, ofTheRows(6));
    // Partner 6 has 15 regular rows and 4 awkward ones, 19 in all. Of the awkward ones only row 37
    // adds to a state, making 6 cancelled; a missing state, the number 3 and "Posted" count in the
    // total alone.
    EXPECT_EQ(read, "19 5 5 6");
    EXPECT_EQ(chipsOf(5), ofTheRows(5));
    std::size_t ofPayments = 0;
    for (const std::string& sql : run) {
        if (sql.find("\"payments\"") == std::string::npos) continue;
        ++ofPayments;
        std::string plan;
        // SQLite is asked how it would run the very statement that was recorded. SEARCH with the
        // partner index reads just that partner's rows, while SCAN would mean going through a
        // whole table or index.
        for (const Json& step : store.appDb().sql().query("EXPLAIN QUERY PLAN " + sql))
            plan += step.value("detail", std::string()) + "; ";
        EXPECT_NE(plan.find("INDEX idx_payments_partner_id"), std::string::npos) << sql << "\n" << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << sql << "\n" << plan;
    }
    // One statement has to give all four figures, rather than one for each state. The exact count
    // also keeps the loop from passing with nothing checked.
    EXPECT_EQ(ofPayments, 1u);
}

// The start-up makes the counts for the payments of an older file.
TEST(PaymentChipsIndexStartup, MakesTheCountsForTheRowsStoredBefore)
{
    TempDataFolder home;
    RepairRun run(home.dataDir());
    // Stored before start, so no counts are there yet to follow these rows; the registered repairs
    // have to make them.
    run.put(PaymentService::kTable, {chipPayment(1, "posted"), chipPayment(2, "cancel")});
    run.put(ReconciliationService::kTable, {chipSettlement(1, 2)});
    SimpleDatabaseService& store = run.start(registerPaymentsRepairs);
    // Checked before the list is used and without calling ensure here, so the counts can only come
    // from the start-up.
    store.withDatabase([](AppDatabase& db) { EXPECT_TRUE(PaymentChipsIndex::isCurrent(db)); });
    PaymentList list(store);
    EXPECT_EQ(list.stateCounts(std::nullopt).cancel, 1u);
    EXPECT_EQ(list.settlementCounts(std::nullopt).reconciled, 1u);
}

}  // namespace
