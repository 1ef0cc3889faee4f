/*
 * Checks the running figures kept beside the stock moves: rows per move type from which the
 * statistics are summed without reading the moves. The tests write moves in various ways, then
 * compare the kept rows with rows rebuilt from scratch, and the statistics with a tally made by
 * hand. Others spoil the kept rows to see them noticed and rebuilt, and record the SQL that a read
 * of the statistics runs.
 */
#include "core/inventory/move_figures.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "stock_fixture.h"
#include "support/statements_run.h"

#include <QFile>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

class MoveFiguresTest : public StockFixture {
protected:
    // Type and quantity are taken as JSON and set over what moveRow() filled in, so a test can
    // also store a null type.
    static Json typedMove(long long id, const Json& type, const Json& quantity)
    {
        Json row = moveRow(id, 1 + id % 3, 0);
        row["move_type"] = type;
        row["quantity"] = quantity;
        return row;
    }

    // Sorted by type, so that two readings can be compared as plain text.
    std::string keptRows()
    {
        std::string text;
        store.withDatabase([&](AppDatabase& db) {
            text = Json(db.sql().query(std::string("SELECT * FROM ") + MoveFigures::kTypes + " ORDER BY move_type"))
                       .dump();
        });
        return text;
    }

    // The kept rows equal rows made afresh from the stored moves, and the
    // figures those of the moves themselves.
    void expectAsMadeAfresh()
    {
        // Asked before the statistics are read, because reading them can make the rows and would
        // hide a write that left them behind.
        store.withDatabase([](AppDatabase& db) { EXPECT_TRUE(MoveFigures::isCurrent(db)); });
        const std::string kept = keptRows();
        const ProductMoveService::MoveStatistics stats = moves.getMoveStatistics();
        store.withDatabase([](AppDatabase& db) {
            // Version 0 is not the current one, so ensure() has to build the rows again. The kept
            // rows and the statistics were taken above, before this happens.
            db.sql().exec(std::string("UPDATE ") + MoveFigures::kState + " SET version = 0");
            MoveFigures::ensure(db);
        });
        EXPECT_EQ(kept, keptRows());

        ProductMoveService::MoveStatistics read;
        for (const Json& m : store.readTable(ProductMoveService::kTable)) {
            ++read.totalMoves;
            // A quantity that is no number counts as 0. Amounts above zero go in and the rest go
            // out without their sign: -2.25 adds 2.25 to the total out, and 0 adds nothing.
            const double qty = m["quantity"].is_number() ? m["quantity"].get<double>() : 0.0;
            (qty > 0 ? read.totalIn : read.totalOut) += std::abs(qty);
            // A move without a type counts towards the totals but to none of the three type
            // counts.
            const std::string type = m["move_type"].is_string() ? m["move_type"].get<std::string>() : "";
            read.purchaseCount += type == "purchase";
            read.saleCount += type == "sale";
            read.adjustmentCount += type == "adjustment";
        }
        EXPECT_EQ(stats.totalMoves, read.totalMoves);
        // The two sides may add the same fractions in a different order, so a tiny rounding
        // difference is allowed.
        EXPECT_DOUBLE_EQ(stats.totalIn, read.totalIn);
        EXPECT_DOUBLE_EQ(stats.totalOut, read.totalOut);
        EXPECT_DOUBLE_EQ(stats.netChange, read.totalIn - read.totalOut);
        EXPECT_EQ(stats.purchaseCount, read.purchaseCount);
        EXPECT_EQ(stats.saleCount, read.saleCount);
        EXPECT_EQ(stats.adjustmentCount, read.adjustmentCount);
    }
};

TEST_F(MoveFiguresTest, TheKeptRowsFollowEveryKindOfWrite)
{
    // One move for each of the three counted types, with a positive, a negative and a zero
    // quantity, and one without a type.
    put(ProductMoveService::kTable, {typedMove(1, "purchase", 10.5), typedMove(2, "sale", -2.25),
                                     typedMove(3, "adjustment", 0), typedMove(4, nullptr, 0.1)});
    (void)moves.getMoveStatistics();  // made from the moves stored so far
    // The writes run in this order on the same table, and each builds on the ones before it.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"made", [] {}},
        {"appended", [&] { store.appendRecords(ProductMoveService::kTable, {typedMove(5, "sale", -1.5)}); }},
        {"its type changed",
         [&] {
             // "out" is none of the three counted types, so the purchase count falls to 0 while
             // the 10.5 stays in the total in.
             ASSERT_TRUE(store.mergeRecord(ProductMoveService::kTable, 1, Json{{"move_type", "out"}}));
         }},
        {"its quantity changed sign",
         [&] {
             // The sale goes from -2.25 to 4 and has to change sides: the total in becomes 10.5 +
             // 4 + 0.1 = 14.6, and the total out keeps only the 1.5 of the appended sale.
             ASSERT_TRUE(store.mergeRecord(ProductMoveService::kTable, 2, Json{{"quantity", 4}}));
         }},
        {"the last of its type deleted", [&] { ASSERT_TRUE(store.deleteRecord(ProductMoveService::kTable, 4)); }},
        {"whole-table write",
         [&] {
             // Drops one move and adds another in a single write, so the figures must lose the old
             // row as well as gain the new one.
             std::vector<Json> rows = store.readTable(ProductMoveService::kTable);
             rows.erase(rows.begin());
             rows.push_back(typedMove(9, "purchase", 7));
             put(ProductMoveService::kTable, rows);
         }},
        {"restore",
         [&] {
             std::vector<Json> rows = store.readTable(ProductMoveService::kTable);
             // Four moves are stored at this point, so this cuts the list to two. The changed
             // quantity makes the snapshot differ from the table in more than its length.
             rows.resize(2);
             rows[0]["quantity"] = -8;
             const QString path = home.path() + "/moves_snapshot.json";
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray::fromStdString(Json(rows).dump()));
             file.close();
             EXPECT_EQ(store.restoreTableVersion(ProductMoveService::kTable, path), rows.size());
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        write();
        // The check ends by rebuilding the kept rows, so the next write starts from correct ones
        // and a failure belongs to the write named in the trace.
        expectAsMadeAfresh();
    }
    // Emptying the moves leaves no row behind.
    put(ProductMoveService::kTable, {});
    EXPECT_EQ(keptRows(), "[]");
}

TEST_F(MoveFiguresTest, RowsOutOfStepOrOfAnotherVersionAreMadeAfresh)
{
    // The SQL in spoil is run right after the rows were made, to put them out of order in one
    // particular way.
    struct Case {
        const char* name;
        std::string spoil;
    };
    const std::vector<Case> cases{
        // Moves written while the triggers were gone (an older program).
        {"out of step", "DROP TRIGGER product_moves__figures_insert"},
        {"another version", std::string("UPDATE ") + MoveFigures::kState + " SET version = " +
                                std::to_string(MoveFigures::kVersion + 1) + "; DELETE FROM " + MoveFigures::kTypes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing the table whole leaves a single move, whatever the case before it stored.
        put(ProductMoveService::kTable, {typedMove(1, "sale", -4)});
        store.withDatabase([&](AppDatabase& db) {
            MoveFigures::ensure(db);
            db.sql().exec(c.spoil);
        });
        // Written after the spoiling: in the first case no trigger is left to count this move, and
        // in the second it meets emptied rows of another version.
        store.appendRecords(ProductMoveService::kTable, {typedMove(2, "sale", -8)});
        store.withDatabase([](AppDatabase& db) {
            EXPECT_FALSE(MoveFigures::isCurrent(db));
            MoveFigures::ensure(db);
            EXPECT_TRUE(MoveFigures::isCurrent(db));
        });
        const ProductMoveService::MoveStatistics stats = moves.getMoveStatistics();
        EXPECT_EQ(stats.totalMoves, 2);
        EXPECT_EQ(stats.saleCount, 2);
        // Both moves are counted, 4 + 8. A missed second move would give 4, and a lost first one
        // 8.
        EXPECT_EQ(stats.totalOut, 12.0);
    }
}

// The figures are the sums of the kept rows: they read no move.
TEST_F(MoveFiguresTest, TheStatisticsReadNoMove)
{
    std::vector<Json> rows;
    // Quantities run from 24 down to -25 and types alternate, so both types occur with both signs,
    // and move 25 has the quantity 0.
    for (long long id = 1; id <= 50; ++id) rows.push_back(typedMove(id, id % 2 ? "sale" : "purchase", 25 - id));
    put(ProductMoveService::kTable, rows);
    // This first call makes the kept rows if need be, so that the recorded call below has only to
    // read them.
    const int total = moves.getMoveStatistics().totalMoves;
    ProductMoveService::MoveStatistics stats;
    const std::vector<std::string> run = statementsRunBy(store, [&] { stats = moves.getMoveStatistics(); });
    EXPECT_EQ(stats.totalMoves, total);
    EXPECT_EQ(total, 50);
    // Without any recorded statement the loop below would pass without checking anything.
    EXPECT_FALSE(run.empty());
    // The quotes make the search match the whole table name, so a longer name that starts the same
    // way does not count as reading the moves.
    for (const std::string& sql : run) EXPECT_EQ(sql.find("\"product_moves\""), std::string::npos) << sql;
}

}  // namespace
