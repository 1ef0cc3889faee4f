#include "core/data/sqlite_record_repository.h"
#include "core/data/app_database.h"
#include "core/data/table_manifest.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

struct RepoFixture : ::testing::Test {
    TempDataFolder home;
    std::unique_ptr<AppDatabase> db = AppDatabase::open(home.dataDir());
    SqliteRecordRepository repo(const std::string& table) { return SqliteRecordRepository(*db, manifestFor(table)); }
};

}  // namespace

TEST_F(RepoFixture, InsertIdRules)
{
    struct Case {
        const char* what;
        std::vector<Json> existing;
        Json record;
        long long expectedId;
    };
    const std::vector<Case> cases{
        {"no id into an empty table", {}, Json{{"name", "a"}}, 1},
        {"null id", {}, Json{{"id", nullptr}}, 1},
        {"id 0 counts as none", {Json{{"id", 4}}}, Json{{"id", 0}}, 5},
        {"float 0 counts as none", {Json{{"id", 4}}}, Json{{"id", 0.0}}, 5},
        {"largest plus one", {Json{{"id", 41}}, Json{{"id", 3}}}, Json{{"name", "x"}}, 42},
        {"given id kept even when taken", {Json{{"id", 17}}}, Json{{"id", 17}}, 17},
    };
    for (const auto& c : cases) {
        auto r = repo("customers");
        r.replaceAll(c.existing);
        const Json before = c.record;
        EXPECT_EQ(r.insert(c.record), c.expectedId) << c.what;
        EXPECT_EQ(c.record, before) << c.what;
        const auto all = r.readAll();
        ASSERT_EQ(all.size(), c.existing.size() + 1) << c.what;
        EXPECT_EQ(all.back()["id"], c.expectedId) << c.what;
    }
}

TEST_F(RepoFixture, InsertAfterDeletionsStillUsesLargestId)
{
    auto r = repo("customers");
    for (int i = 0; i < 41; ++i) r.insert(Json{{"name", "c"}});
    auto all = r.readAll();
    all.erase(all.begin(), all.begin() + 30);  // ids 1..30 gone
    r.replaceAll(all);
    EXPECT_EQ(r.insert(Json{{"name", "new"}}), 42);
}

TEST_F(RepoFixture, InsertRefusesNonIntegerIdAndUniqueClash)
{
    auto r = repo("pos_cloud_outbox");
    EXPECT_THROW(r.insert(Json{{"id", "7"}, {"client_op_id", "a"}}), std::exception);
    EXPECT_THROW(r.insert(Json{{"id", 2.5}, {"client_op_id", "a"}}), std::exception);
    EXPECT_TRUE(r.readAll().empty());

    r.insert(Json{{"client_op_id", "op-1"}});
    EXPECT_THROW(r.insert(Json{{"client_op_id", "op-1"}}), std::exception);
    EXPECT_EQ(r.readAll().size(), 1u);
}

TEST_F(RepoFixture, UpdateByIdMergesAndKeepsId)
{
    auto r = repo("pos_cloud_outbox");
    r.insert(Json{{"id", 5}, {"status", "pending"}, {"seq", 3}});
    EXPECT_TRUE(r.updateById(5, Json{{"status", "sent"}, {"id", 99}}));
    const auto all = r.readAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], (Json{{"id", 5}, {"status", "sent"}, {"seq", 3}}));
    EXPECT_EQ(db->sql().query("SELECT status FROM pos_cloud_outbox")[0]["status"], "sent");
    EXPECT_FALSE(r.updateById(6, Json{{"status", "x"}}));
}

TEST_F(RepoFixture, UpdateByIdChangesOnlyFirstOfSharedId)
{
    auto r = repo("customers");
    r.replaceAll({Json{{"id", 1}, {"name", "a"}}, Json{{"id", 1}, {"name", "b"}}});
    EXPECT_TRUE(r.updateById(1, Json{{"name", "z"}}));
    const auto all = r.readAll();
    int changed = 0;
    for (const auto& rec : all) changed += rec["name"] == "z";
    EXPECT_EQ(changed, 1);
}

TEST_F(RepoFixture, ReplaceAllOrderEmptyAndRollback)
{
    auto r = repo("pos_cloud_outbox");
    const std::vector<Json> abc{Json{{"id", 1}, {"client_op_id", "A"}}, Json{{"id", 2}, {"client_op_id", "B"}},
                                Json{{"id", 3}, {"client_op_id", "C"}}};
    r.replaceAll(abc);
    EXPECT_EQ(r.readAll(), abc);

    // A clash on the unique client_op_id stops the write and keeps the old rows.
    EXPECT_THROW(r.replaceAll({Json{{"id", 7}, {"client_op_id", "X"}}, Json{{"id", 8}, {"client_op_id", "X"}}}),
                 std::exception);
    EXPECT_EQ(r.readAll(), abc);

    // A record with no JSON form (invalid UTF-8) fails while encoded, same outcome.
    EXPECT_THROW(r.replaceAll({Json{{"id", 9}, {"client_op_id", std::string("\xff\xfe")}}}), std::exception);
    EXPECT_EQ(r.readAll(), abc);

    r.replaceAll({});
    EXPECT_TRUE(r.readAll().empty());
}

TEST_F(RepoFixture, ReadAllFailsOnCorruptData)
{
    auto r = repo("customers");
    db->sql().execute("INSERT INTO customers (id, data) VALUES (1, 'not json')");
    EXPECT_THROW(r.readAll(), std::exception);
    EXPECT_THROW(r.updateById(1, Json{{"name", "x"}}), std::exception);
}

namespace {

Json outboxRecord(int id, const std::string& status = "pending")
{
    return Json{{"id", id},
                {"client_op_id", "op" + std::to_string(id)},
                {"name", "n" + std::to_string(id)},
                {"status", status}};
}

// Rows inserted since the table was made (AUTOINCREMENT keeps the count).
long long insertedRows(AppDatabase& db, const std::string& table)
{
    const auto rows = db.sql().query("SELECT seq FROM sqlite_sequence WHERE name = ?", {table});
    return rows.empty() ? 0 : rows[0]["seq"].get<long long>();
}

}  // namespace

TEST_F(RepoFixture, ReplaceAllWritesOnlyTheRowsThatChanged)
{
    using List = std::vector<Json>;
    auto base = [] {
        List l;
        for (int i = 1; i <= 5; ++i) l.push_back(outboxRecord(i));
        return l;
    };
    struct Case {
        const char* what;
        std::function<List(List)> change;
        long long insertsPlain;   // rows inserted in a table without unique columns; -1: not checked
        long long insertsUnique;  // the same in a table with one
    };
    const std::vector<Case> cases{
        {"unchanged", [](List l) { return l; }, 0, 0},
        {"append",
         [](List l) {
             l.push_back(outboxRecord(6));
             return l;
         },
         1, 1},
        {"change one in the middle",
         [](List l) {
             l[2]["status"] = "sent";
             return l;
         },
         0, 3},
        {"change the last",
         [](List l) {
             l[4]["status"] = "sent";
             return l;
         },
         0, 1},
        {"remove one in the middle",
         [](List l) {
             l.erase(l.begin() + 2);
             return l;
         },
         0, 0},
        {"remove the first two",
         [](List l) {
             l.erase(l.begin(), l.begin() + 2);
             return l;
         },
         0, 0},
        {"remove the last",
         [](List l) {
             l.pop_back();
             return l;
         },
         0, 0},
        {"insert in the middle",
         [](List l) {
             l.insert(l.begin() + 1, outboxRecord(9));
             return l;
         },
         1, -1},
        {"prepend",
         [](List l) {
             l.insert(l.begin(), outboxRecord(0));
             return l;
         },
         1, -1},
        {"reverse",
         [](List l) {
             std::reverse(l.begin(), l.end());
             return l;
         },
         -1, -1},
        {"swap two",
         [](List l) {
             std::swap(l[1], l[3]);
             return l;
         },
         0, -1},
        {"change and append",
         [](List l) {
             l[0]["status"] = "x";
             l.push_back(outboxRecord(7));
             return l;
         },
         1, -1},
        {"clear", [](List) { return List{}; }, 0, 0},
        {"all new",
         [](List) {
             return List{outboxRecord(20), outboxRecord(21)};
         },
         0, 2},
        {"not JSON-equal numbers",
         [](List l) {
             l[1]["id"] = 2.0;
             return l;
         },
         0, -1},
    };
    for (const bool unique : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unique ? " (unique column)" : ""));
            // A fresh table per case; pos_cloud_outbox has a unique client_op_id.
            const std::string name = unique ? "pos_cloud_outbox" : "customers";
            db->sql().exec("DROP TABLE IF EXISTS " + name);
            db->ensureTable(name);
            auto r = repo(name);
            r.replaceAll(base());
            const long long before = insertedRows(*db, name);
            const List expected = c.change(base());
            r.replaceAll(expected);
            EXPECT_EQ(r.readAll(), expected);
            // The copied columns follow the records, row by row.
            const auto rows = db->sql().query("SELECT * FROM " + name + " ORDER BY pk");
            ASSERT_EQ(rows.size(), expected.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i]["id"], expected[i]["id"]);
                if (unique) {
                    EXPECT_EQ(rows[i]["client_op_id"], expected[i]["client_op_id"]);
                    EXPECT_EQ(rows[i]["status"], expected[i]["status"]);
                }
            }
            const long long wanted = unique ? c.insertsUnique : c.insertsPlain;
            if (wanted >= 0) {
                EXPECT_EQ(insertedRows(*db, name) - before, wanted);
            }
        }
    }
}

TEST_F(RepoFixture, ReplaceAllWithDuplicateRecords)
{
    auto r = repo("customers");
    const Json a{{"id", 1}, {"name", "a"}};
    const Json b{{"id", 2}, {"name", "b"}};
    for (const auto& [from, to] : std::vector<std::pair<std::vector<Json>, std::vector<Json>>>{
             {{a, b}, {a, a, b}}, {{a, a, a}, {a}}, {{a}, {a, a}}, {{a, b, a}, {b, a}}, {{b, a, a}, {a, a, b}}}) {
        r.replaceAll(from);
        r.replaceAll(to);
        EXPECT_EQ(r.readAll(), to);
    }
}

TEST_F(RepoFixture, LargeTablesKeepTheirOrderAndReportABadRow)
{
    auto r = repo("pos_orders");
    std::vector<Json> records;
    for (int i = 0; i < 5000; ++i) records.push_back(Json{{"id", i}, {"name", "o" + std::to_string(i)}});
    r.replaceAll(records);
    EXPECT_EQ(r.readAll(), records);

    db->sql().execute("UPDATE pos_orders SET data = '[1]' WHERE id = 4321");
    EXPECT_THROW(r.readAll(), std::exception);

    records[17] = Json::array();
    EXPECT_THROW(r.replaceAll(records), std::exception);
}

TEST_F(RepoFixture, FieldsWhereReadsTheMatchingRowsFieldsAndTheirArrayElementsInOrder)
{
    auto r = repo("pos_orders");
    r.append({Json{{"id", 1}, {"session_id", 7}, {"state", "paid"}, {"payments", {{{"m", "Cash"}, {"a", 5}}}}},
              Json{{"id", 2}, {"session_id", 8}, {"state", "paid"}, {"payments", {{{"m", "Visa"}, {"a", 9}}}}},
              Json{{"id", 3}, {"session_id", 7}, {"payments", {{{"m", "Visa"}, {"a", 2.5}}, {{"m", "Cash"}}}}},
              Json{{"id", 4}, {"session_id", 7}, {"state", "done"}, {"payments", {{"m", "not a list"}}}}});

    using Rows = std::vector<std::vector<Json>>;
    EXPECT_EQ(r.fieldsWhere("session_id", 7, {"$.id", "$.state", "$.payments[0].m"}),
              (Rows{{1, "paid", "Cash"}, {3, nullptr, "Visa"}, {4, "done", nullptr}}));
    // One row per element of an array, never of an object; a missing field is null.
    EXPECT_EQ(r.fieldsWhere("session_id", 7, {"$.id"}, "$.payments", {"$.m", "$.a"}),
              (Rows{{1, "Cash", 5}, {3, "Visa", 2.5}, {3, "Cash", nullptr}}));
    EXPECT_TRUE(r.fieldsWhere("session_id", 9, {"$.id"}).empty());
    EXPECT_THROW(r.fieldsWhere("amount_total", 7, {"$.id"}), std::exception);
}
