/*
 * Checks the counts of orders by state that OrderChipsIndex keeps in tables of their own, in total
 * and for each delivery man, and the figures OrderHistory gives from them. The main test changes
 * orders in many ways and after each change compares the kept counts with a count of the rows and
 * with counts made afresh. Others spoil the counts and have them remade, look at the SQL that the
 * figures cost, and start the store on orders stored earlier.
 */
#include "core/checkout/order_chips_index.h"
#include "completion_fixture.h"
#include "core/checkout/checkout_registration.h"
#include "core/checkout/order_history.h"
#include "support/repair_run.h"
#include "support/statements_run.h"

#include <QFile>
#include <algorithm>
#include <functional>

namespace {

Json chipOrderRow(long long id, const Json& state, const Json& man = nullptr)
{
    // Even ids belong to partner 5 and odd ids to partner 6, which the figures for one partner
    // rely on.
    Json row{{"id", id},
             {"name", "Order " + std::to_string(id)},
             {"session_id", 1},
             {"partner_id", 5 + id % 2},
             {"date_order", "2026-03-01T10:00:00.000"},
             {"lines", Json::array()}};
    // A null leaves the key out, so the row has no state at all instead of a null one.
    if (!state.is_null()) row["state"] = state;
    if (!man.is_null()) row["delivery_man_id"] = man;
    return row;
}

// The chips' figures as a text: all, draft, paid, done.
std::string chipFiguresText(const OrderHistory::StateCounts& c)
{
    return std::to_string(c.all) + " " + std::to_string(c.draft) + " " + std::to_string(c.paid) + " " +
           std::to_string(c.done);
}

struct OrderChipsTest : CompletionFixture {
    OrderHistory history{store};

    std::string chipsText(std::optional<long long> partner = std::nullopt)
    {
        return chipFiguresText(history.stateCounts(partner));
    }
    // The same figures counted from the stored rows themselves: every row
    // under all, the rows whose state is that very text under each chip.
    std::string chipsOfTheRows(std::optional<long long> partner = std::nullopt)
    {
        OrderHistory::StateCounts c;
        for (const Json& row : store.readTable(PosOrderService::kTable)) {
            // The key is asked for first, because a const row must not be indexed by a key it
            // lacks.
            if (partner && !(row.contains("partner_id") && row["partner_id"] == *partner)) continue;
            ++c.all;
            // A missing state becomes null, which equals none of the three texts, so such a row
            // adds to all and to no chip. The same goes for a state that is the number 7.
            const Json state = row.value("state", Json());
            c.draft += state == "draft";
            c.paid += state == "paid";
            c.done += state == "done";
        }
        return chipFiguresText(c);
    }
    std::string keptRows()
    {
        // quote() writes each chip as an SQL literal, so the number 7 and the text '7' stay apart
        // in the result. The sorting makes two readings comparable as texts, whatever order the
        // rows are stored in.
        std::string text;
        store.withDatabase([&](AppDatabase& db) {
            for (const char* counts : {OrderChipsIndex::kCounts, OrderChipsIndex::kManCounts})
                text +=
                    Json(db.sql().query(std::string("SELECT quote(chip) AS chip, n FROM ") + counts + " ORDER BY chip"))
                        .dump();
        });
        return text;
    }
    // The kept rows equal those made afresh, and give the rows' own figures.
    // Each delivery man's kept counts against a count of the order rows
    // that name him with that state.
    void expectTheMensCountsOfTheRows()
    {
        using Op = RecordCondition::Op;
        // No order names man 11 when the counts are compared: he gets one and loses it within a
        // single step, so his kept count has to come back to 0. The text "7" is asked for because
        // one row has the number 7 as its state, and both ways of counting must treat it alike.
        for (const long long man : {9LL, 10LL, 11LL}) {
            for (const char* state : {"draft", "paid", "done", "for_delivery", "cancelled", "7"}) {
                SCOPED_TRACE(std::to_string(man) + " " + state);
                std::size_t kept = 0;
                store.withDatabase([&](AppDatabase& db) { kept = OrderChipsIndex::manOrders(db, man, state); });
                EXPECT_EQ(kept, store.countMatching(PosOrderService::kTable, {{"delivery_man_id", Op::Equal, man, true},
                                                                              {"state", Op::Equal, state, true}}));
            }
        }
    }
    // Compares the figures first and takes a copy of the kept rows, and only then sets the version
    // to 0 so that ensure() makes them again. The order matters: isCurrent() has to hold before
    // that, or the check would not show that the writes themselves kept the counts in step.
    void expectAsMadeAfresh()
    {
        EXPECT_EQ(chipsText(), chipsOfTheRows());
        EXPECT_EQ(chipsText(5), chipsOfTheRows(5));
        expectTheMensCountsOfTheRows();
        const std::string kept = keptRows();
        store.withDatabase([](AppDatabase& db) {
            EXPECT_TRUE(OrderChipsIndex::isCurrent(db));
            db.sql().exec(std::string("UPDATE ") + OrderChipsIndex::kState + " SET version = 0");
            OrderChipsIndex::ensure(db);
        });
        EXPECT_EQ(kept, keptRows());
    }
    // Two wraps at 10 plus 15 percent come to 23, the sum the cash tender pays below.
    long long soldDraft() { return *storedDraft({line(kWrap, QStringLiteral("Falafel wrap"), 2, 10, piece)}).id; }
};

TEST_F(OrderChipsTest, TheKeptCountsFollowEveryKindOfWrite)
{
    // Rows of every kind: each state, none, a state that is no text, and a
    // row that cannot be read as an order (it has no number); delivery men
    // named by a whole number, a text and a fraction.
    store.appendRecords(
        PosOrderService::kTable,
        {chipOrderRow(101, "draft", 9), chipOrderRow(102, "paid", 9), chipOrderRow(103, "done", 10),
         chipOrderRow(104, "for_delivery", 9), chipOrderRow(105, "cancelled"), chipOrderRow(106, nullptr, 9),
         chipOrderRow(107, 7, 9), Json{{"id", 108}, {"state", "paid"}, {"session_id", 99}, {"delivery_man_id", 9}},
         chipOrderRow(109, "paid", "9"), chipOrderRow(110, "paid", 9.5), chipOrderRow(111, "paid", "Sami")});
    // Filled in by the steps below and used by later ones through the captured references, so the
    // steps depend on their order.
    long long sale = 0;
    long long other = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"made", [] {}},
        {"a draft saved", [&] { sale = soldDraft(); }},
        {"the draft paid",
         [&] { ASSERT_TRUE(orders.updateOrder(sale, paid(*orders.getOrderById(sale), {tender("Cash", 23)}))); }},
        {"the sale done",
         [&] {
             PosOrder done = *orders.getOrderById(sale);
             done.state = QStringLiteral("done");
             ASSERT_TRUE(orders.updateOrder(sale, done));
         }},
        {"a delivery handed to another man",
         [&] {
             // The three updates change the man alone, then man and state together, then take the
             // man away while the state changes. Each has to lower the count under the old pair
             // and raise the one under the new pair, if there is one.
             PosOrder handed = *orders.getOrderById(sale);
             handed.deliveryManId = 10;
             ASSERT_TRUE(orders.updateOrder(sale, handed));
             handed.deliveryManId = 11;
             handed.state = QStringLiteral("paid");
             ASSERT_TRUE(orders.updateOrder(sale, handed));
             handed.deliveryManId = std::nullopt;
             handed.state = QStringLiteral("done");
             ASSERT_TRUE(orders.updateOrder(sale, handed));
         }},
        {"a row's man and state changed together",
         [&] { ASSERT_TRUE(store.replaceRecord(PosOrderService::kTable, 104, chipOrderRow(104, "paid", 10))); }},
        {"a draft cancelled",
         [&] {
             other = soldDraft();
             PosOrder cancelled = *orders.getOrderById(other);
             cancelled.state = QStringLiteral("cancelled");
             ASSERT_TRUE(orders.updateOrder(other, cancelled));
         }},
        {"a row's state taken away",
         [&] { ASSERT_TRUE(store.replaceRecord(PosOrderService::kTable, 101, chipOrderRow(101, nullptr))); }},
        {"an order deleted", [&] { ASSERT_TRUE(orders.deleteOrder(other)); }},
        {"a row deleted", [&] { ASSERT_TRUE(store.deleteRecord(PosOrderService::kTable, 102)); }},
        {"a whole-table write",
         [&] {
             // One row goes, two are new and the others are written again, so the counts must not
             // add the rewritten rows a second time.
             std::vector<Json> rows = store.readTable(PosOrderService::kTable);
             rows.erase(rows.begin());
             rows.push_back(chipOrderRow(120, "draft"));
             rows.push_back(chipOrderRow(121, "paid"));
             store.writeTable(PosOrderService::kTable, rows);
         }},
        {"a restore",
         [&] {
             const std::vector<Json> rows{chipOrderRow(130, "paid"), chipOrderRow(131, "done"),
                                          chipOrderRow(132, "done"), chipOrderRow(133, nullptr)};
             const QString path = home.path() + "/orders_snapshot.json";
             QFile file(path);
             // A failed ASSERT inside a lambda leaves only the lambda; the loop below still goes
             // on to its comparison.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray::fromStdString(Json(rows).dump()));
             // Closing flushes the buffered text, which the restore then reads from the same path.
             file.close();
             EXPECT_EQ(store.restoreTableVersion(PosOrderService::kTable, path), rows.size());
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        write();
        expectAsMadeAfresh();
    }
    // The restore left four rows: 130 paid, 131 and 132 done, and 133 without a state, which
    // counts only under all.
    EXPECT_EQ(chipsText(), "4 0 1 2");
    EXPECT_TRUE(history.hasOrders());
    store.writeTable(PosOrderService::kTable, {});
    // Both tables are empty: a chip whose count falls to zero loses its row and does not stay with
    // n = 0.
    EXPECT_EQ(keptRows(), "[][]");
    EXPECT_EQ(chipsText(), "0 0 0 0");
    EXPECT_FALSE(history.hasOrders());
}

TEST_F(OrderChipsTest, CountsOutOfStepOrOfAnotherVersionAreMadeAfresh)
{
    struct Case {
        const char* name;
        std::string spoil;
    };
    const std::vector<Case> cases{
        // Rows written while the triggers were gone (an older program).
        {"out of step", "DROP TRIGGER pos_orders__chip_insert"},
        {"another version", std::string("UPDATE ") + OrderChipsIndex::kState +
                                " SET version = " + std::to_string(OrderChipsIndex::kVersion + 1) + "; UPDATE " +
                                OrderChipsIndex::kCounts + " SET n = 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.writeTable(PosOrderService::kTable, {chipOrderRow(1, "paid"), chipOrderRow(2, "draft")});
        store.withDatabase([&](AppDatabase& db) {
            // Makes sure the counts and triggers are there to be spoiled, also in the second
            // round, after the first has dropped a trigger.
            OrderChipsIndex::ensure(db);
            db.sql().exec(c.spoil);
        });
        // With the insert trigger gone, nothing counts this row. In the other case the counts
        // start from the false 40, so adding to them cannot make them right; only making them
        // afresh gives 3 1 1 1.
        store.appendRecords(PosOrderService::kTable, {chipOrderRow(3, "done")});
        store.withDatabase([](AppDatabase& db) {
            EXPECT_FALSE(OrderChipsIndex::isCurrent(db));
            OrderChipsIndex::ensure(db);
            EXPECT_TRUE(OrderChipsIndex::isCurrent(db));
        });
        EXPECT_EQ(chipsText(), "3 1 1 1");
    }
}

TEST_F(OrderChipsTest, TheChipsOfEveryOrderReadNoOrderRecord)
{
    std::vector<Json> rows;
    const char* states[] = {"draft", "paid", "done", "for_delivery", "cancelled"};
    // Fifty ids over five states give ten orders each; the twenty for delivery or cancelled show
    // only under all.
    for (long long id = 1; id <= 50; ++id) rows.push_back(chipOrderRow(id, states[id % 5]));
    store.appendRecords(PosOrderService::kTable, rows);
    const std::string figures = chipsText();
    EXPECT_EQ(figures, "50 10 10 10");
    std::string read;
    bool any = false;
    const std::vector<std::string> run = statementsRunBy(store, [&] {
        read = chipsText();
        any = history.hasOrders();
    });
    EXPECT_EQ(read, figures);
    EXPECT_TRUE(any);
    // Without a recorded statement the loop below would pass without checking anything.
    EXPECT_FALSE(run.empty());
    std::size_t ofOrders = 0;
    for (const std::string& sql : run) {
        // A JSON function or a COUNT would mean that the figures are worked out from records
        // instead of read from the kept rows.
        EXPECT_EQ(sql.find("json_"), std::string::npos) << sql;
        EXPECT_EQ(sql.find("COUNT("), std::string::npos) << sql;
        // The quotes belong to the search, so longer names that merely begin with pos_orders do
        // not match.
        if (sql.find("\"pos_orders\"") == std::string::npos) continue;
        // Only the question whether any order is stored looks at the orders:
        // for one row.
        ++ofOrders;
        EXPECT_NE(sql.find("LIMIT 1"), std::string::npos) << sql;
    }
    EXPECT_EQ(ofOrders, 1u);
}

TEST_F(OrderChipsTest, OnePartnersChipsGoThroughThePartnersIndex)
{
    std::vector<Json> rows;
    const char* states[] = {"draft", "paid", "done", "cancelled"};
    // Partner 6 has the odd ids: 1, 5, 9 and so on are paid, 3, 7, 11 and so on are cancelled, ten
    // of each. The four rows below bring him to 24 orders, of which only 47 adds to paid, making
    // 11.
    for (long long id = 1; id <= 40; ++id) rows.push_back(chipOrderRow(id, states[id % 4]));
    // The partner's awkward rows: no state, a state that is no text, one
    // that differs by its letters' case, a row that cannot be read as an
    // order (it has no number); all count under all, none under a chip but
    // the unreadable one's own.
    rows.push_back(chipOrderRow(41, nullptr));
    rows.push_back(chipOrderRow(43, 7));
    rows.push_back(chipOrderRow(45, "Paid"));
    rows.push_back(Json{{"id", 47}, {"state", "paid"}, {"partner_id", 6}, {"session_id", 99}});
    store.appendRecords(PosOrderService::kTable, rows);
    std::string read;
    const std::vector<std::string> run = statementsRunBy(store, [&] { read = chipsText(6); });
    EXPECT_EQ(read, chipsOfTheRows(6));
    EXPECT_EQ(read, "24 0 11 0");
    EXPECT_EQ(chipsText(5), chipsOfTheRows(5));
    // Every chip from one read of the partner's rows.
    EXPECT_EQ(std::count_if(run.begin(), run.end(),
                            [](const std::string& sql) { return sql.find("\"pos_orders\"") != std::string::npos; }),
              1);
    for (const std::string& sql : run) {
        if (sql.find("\"pos_orders\"") == std::string::npos) continue;
        std::string plan;
        // SQLite answers with the steps it would take and does not run the query. Their details
        // are joined because the index may be named in any of them.
        for (const Json& step : store.appDb().sql().query("EXPLAIN QUERY PLAN " + sql))
            plan += step.value("detail", std::string()) + "; ";
        EXPECT_NE(plan.find("idx_pos_orders_partner_id"), std::string::npos) << sql << "\n" << plan;
    }
}

// The start-up makes the counts for the orders of an older file.
TEST(OrderChipsStartup, MakesTheCountsForTheOrdersStoredBefore)
{
    TempDataFolder home;
    RepairRun run(home.dataDir());
    // The rows are stored before the start, and the test never calls ensure() itself, so counts
    // that are current afterwards come from the start.
    run.put(PosOrderService::kTable, {chipOrderRow(1, "paid"), chipOrderRow(2, "done"), chipOrderRow(3, nullptr)});
    SimpleDatabaseService& store = run.start(registerCheckoutRepairs);
    store.withDatabase([](AppDatabase& db) { EXPECT_TRUE(OrderChipsIndex::isCurrent(db)); });
    EXPECT_EQ(chipFiguresText(OrderHistory(store).stateCounts(std::nullopt)), "3 0 1 1");
}

}  // namespace
