#include "core/data/triggered_index.h"

#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "support/statements_run.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A small kept index over the orders: the sum of their totals in whole
// millionths, kept by triggers; keptIndexBuilds counts its builds.
int keptIndexBuilds = 0;

const TriggeredIndex::Shape& keptSumShape()
{
    static const TriggeredIndex::Shape shape{"pos_orders",
                                             {"pos_orders__kept_sum", "pos_orders__kept_state"},
                                             {"pos_orders__kept_insert", "pos_orders__kept_delete"},
                                             "pos_orders__kept_state",
                                             "orders",
                                             3};
    return shape;
}

void createKeptSum(SqliteDatabase& db)
{
    ++keptIndexBuilds;
    const std::string units = TriggeredIndex::unitsOf("coalesce(amount_total, 0)");
    db.exec("CREATE TABLE pos_orders__kept_sum (id INTEGER PRIMARY KEY CHECK (id = 1), total INTEGER NOT NULL)");
    db.exec("INSERT INTO pos_orders__kept_sum (id, total) SELECT 1, coalesce(SUM(" + units + "), 0) FROM pos_orders");
    TriggeredIndex::createState(db, keptSumShape());
    db.exec(
        "CREATE TRIGGER pos_orders__kept_insert AFTER INSERT ON pos_orders BEGIN UPDATE pos_orders__kept_sum SET "
        "total = total + " +
        TriggeredIndex::unitsOf("coalesce(NEW.amount_total, 0)") +
        "; UPDATE pos_orders__kept_state SET orders = orders + 1; END");
    db.exec(
        "CREATE TRIGGER pos_orders__kept_delete AFTER DELETE ON pos_orders BEGIN UPDATE pos_orders__kept_sum SET "
        "total = total - " +
        TriggeredIndex::unitsOf("coalesce(OLD.amount_total, 0)") +
        "; UPDATE pos_orders__kept_state SET orders = orders - 1; END");
}

struct KeptIndexTest : ::testing::Test {
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};

    void SetUp() override
    {
        store.initialize();
        keptIndexBuilds = 0;
    }

    void ensure()
    {
        store.withDatabase([](AppDatabase& db) { TriggeredIndex::ensure(db, keptSumShape(), createKeptSum); });
    }
    void exec(const std::string& sql)
    {
        store.withDatabase([&](AppDatabase& db) { db.sql().exec(sql); });
    }
    long long number(const std::string& sql)
    {
        long long n = -1;
        store.withDatabase([&](AppDatabase& db) { n = db.sql().query(sql).at(0).begin()->get<long long>(); });
        return n;
    }
    void append(long long from, long long to)
    {
        std::vector<Json> orders;
        for (long long id = from; id <= to; ++id) orders.push_back(Json{{"id", id}, {"amount_total", id * 1.25}});
        store.appendRecords("pos_orders", orders);
    }
    // The index and the kept count hold what the stored orders give.
    void expectInStep(const char* when)
    {
        EXPECT_EQ(number("SELECT total FROM pos_orders__kept_sum"),
                  number("SELECT coalesce(SUM(" + TriggeredIndex::unitsOf("coalesce(amount_total, 0)") +
                         "), 0) FROM pos_orders"))
            << when;
        EXPECT_EQ(number("SELECT n FROM pos_orders__row_count"), number("SELECT COUNT(*) FROM pos_orders")) << when;
        store.withDatabase(
            [&](AppDatabase& db) { EXPECT_TRUE(TriggeredIndex::isCurrent(db, keptSumShape())) << when; });
    }
};

// The check that runs at every start reads a few rows beside the orders,
// however many orders there are: none of its statements reads the orders.
TEST_F(KeptIndexTest, TheCheckOfAnIndexInStepReadsNoRecordTable)
{
    append(1, 300);
    ensure();
    ASSERT_EQ(keptIndexBuilds, 1);
    const std::vector<std::string> run = statementsRunBy(store, [&] { ensure(); });
    EXPECT_EQ(keptIndexBuilds, 1);
    ASSERT_FALSE(run.empty());
    for (const std::string& statement : run)
        EXPECT_EQ(statement.find("FROM \"pos_orders\""), std::string::npos) << statement;
    expectInStep("checked");
}

// The kept count follows every write of the table; an index whose count
// stands apart from it, or of another version, is rebuilt, and the count with
// it, so that the next check finds both in step. A file without the kept
// counts gets them, counted once, without a rebuild of an index in step.
TEST_F(KeptIndexTest, AnIndexOutOfStepIsRebuiltAndTheNextCheckFindsItInStep)
{
    struct Case {
        const char* name;
        std::string spoil;
        int builds;  // the builds the next check makes
    };
    const std::vector<Case> cases{
        {"in step", "", 0},
        {"the index's count apart", "UPDATE pos_orders__kept_state SET orders = orders + 1", 1},
        {"the kept count apart", "UPDATE pos_orders__row_count SET n = n + 5", 1},
        {"another version", "UPDATE pos_orders__kept_state SET version = 2", 1},
        {"the index's trigger gone",
         "DROP TRIGGER pos_orders__kept_insert; INSERT INTO pos_orders (id, amount_total, data) VALUES (900, 4, "
         "'{\"id\": 900, \"amount_total\": 4}')",
         1},
        {"a file without the kept count",
         "DROP TRIGGER pos_orders__row_count_insert; DROP TRIGGER pos_orders__row_count_delete; DROP TABLE "
         "pos_orders__row_count",
         0},
        {"the kept count's trigger gone",
         "DROP TRIGGER pos_orders__row_count_delete; DELETE FROM pos_orders WHERE id <= 3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.writeTable("pos_orders", {});
        append(1, 20);
        ensure();
        append(21, 30);
        store.deleteRecord("pos_orders", 4);
        expectInStep("written");
        exec(c.spoil);
        keptIndexBuilds = 0;
        ensure();
        EXPECT_EQ(keptIndexBuilds, c.builds);
        expectInStep("checked");
        ensure();
        EXPECT_EQ(keptIndexBuilds, c.builds) << "the next check rebuilt it again";
        append(31, 32);
        store.deleteRecord("pos_orders", 5);
        expectInStep("written after");
    }
}

// The members read once are read row by row as they stand, not merged into
// the query around them (which would make each member's text anew at every
// mention of it), and give the rows the plain join gives.
TEST_F(KeptIndexTest, MembersReadOnceAreNotMergedIntoTheQueryAroundThem)
{
    exec(
        "INSERT INTO pos_orders (id, data) VALUES (1, '{\"lines\": [{\"qty\": 2, \"name\": \"Tea\"}, 7, {\"qty\": "
        "1.5}]}'), (2, '{\"lines\": []}'), (3, '{\"lines\": [{\"name\": \"Cake\"}]}'), (4, 'no json')");
    const std::string members =
        "SELECT o.pk AS pk, item.key AS key, item.value AS value FROM pos_orders AS o, "
        "json_each(CASE WHEN json_valid(o.data) THEN o.data END, '$.lines') AS item WHERE "
        "item.type = 'object'";
    const std::string fields =
        "SELECT l.pk AS pk, l.key AS key, json_extract(l.value, '$.qty') AS qty, "
        "json_extract(l.value, '$.name') AS name FROM ";
    const std::string once = fields + TriggeredIndex::eachOnce(members) + " AS l";
    std::vector<Json> plan, read, plain;
    store.withDatabase([&](AppDatabase& db) {
        plan = db.sql().query("EXPLAIN QUERY PLAN " + once);
        read = db.sql().query(once);
        plain = db.sql().query(fields + "(" + members + ") AS l");
    });
    bool alone = false;
    for (const Json& step : plan) alone = alone || step.value("detail", std::string()).find("CO-ROUTINE") == 0;
    EXPECT_TRUE(alone) << Json(plan).dump();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read, plain);
    EXPECT_EQ(read[0]["qty"], 2);
    EXPECT_EQ(read[2]["name"], "Cake");
}

}  // namespace
