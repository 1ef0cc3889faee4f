#include "core/data/sqlite_record_repository.h"
#include "core/data/app_database.h"
#include "core/data/table_manifest.h"
#include "support/temp_data_folder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <set>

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

// A large read gives what was stored, in order, and a bad row anywhere fails
// it with the error of the first bad row.
TEST_F(RepoFixture, LargeReadsDecodeEveryRunAndFailOnTheFirstBadRow)
{
    auto r = repo("pos_orders");
    std::vector<Json> records;
    for (int i = 0; i < 3500; ++i) {
        records.push_back(Json{{"id", i},
                               {"name", "طلب " + std::to_string(i)},
                               {"amount_total", i * 0.25},
                               {"session_id", -i},
                               {"lines", Json::array({Json{{"qty", i % 3}, {"note", "a\"b\\c"}}})}});
    }
    r.replaceAll(records);
    EXPECT_EQ(r.readAll(), records);
    const auto some = r.where("session_id", Json(-2048));
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(some[0], records[2048]);

    struct Case {
        int notJson;
        int notAnObject;
        const char* error;
    };
    // A row that is not JSON fails with the parser's error, one that is not
    // an object with the store's own.
    const std::vector<Case> cases{
        {5, 3400, "parse error"},  // the first run, the last part run
        {3400, 5, "not a JSON object"},
        {2047, 2048, "parse error"},  // the end of one run, the start of the next
        {3499, 1030, "not a JSON object"},
    };
    for (const auto& c : cases) {
        r.replaceAll(records);
        db->sql().execute("UPDATE pos_orders SET data = 'not json' WHERE id = " + std::to_string(c.notJson));
        db->sql().execute("UPDATE pos_orders SET data = '[1]' WHERE id = " + std::to_string(c.notAnObject));
        try {
            r.readAll();
            ADD_FAILURE() << c.notJson << " / " << c.notAnObject << ": read";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos)
                << c.notJson << " / " << c.notAnObject << ": " << error.what();
        }
    }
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
    EXPECT_THROW(r.fieldsWhere("amount_paid", 7, {"$.id"}), std::exception);
}

namespace {

// Orders with ties and missing dates, stored out of date order.
std::vector<Json> pagedOrders()
{
    std::vector<Json> orders;
    const std::vector<Json> dates{"2026-03-02", "2026-03-01", nullptr,      "2026-03-02", "2026-03-03",
                                  "2026-03-01", nullptr,      "2026-03-02", "2026-03-04", "2026-03-02"};
    for (std::size_t i = 0; i < dates.size(); ++i) {
        Json order{{"id", static_cast<long long>(i + 1)},
                   {"name", "Order " + std::to_string(i + 1)},
                   {"state", i % 3 == 0 ? "paid" : (i % 3 == 1 ? "draft" : "cancel")}};
        if (!dates[i].is_null()) order["date_order"] = dates[i];
        orders.push_back(order);
    }
    return orders;
}

// Every page of the query, walked through the cursors; the ids in the order read.
std::vector<long long> walkPages(SqliteRecordRepository& r, RecordPageQuery query)
{
    std::vector<long long> ids;
    for (int guard = 0; guard < 100; ++guard) {
        const RecordPage page = r.page(query);
        EXPECT_LE(page.records.size(), query.limit);
        for (const Json& record : page.records) ids.push_back(record["id"].get<long long>());
        if (!page.next) return ids;
        query.after = page.next;
    }
    ADD_FAILURE() << "the pages never ended";
    return ids;
}

}  // namespace

TEST_F(RepoFixture, PagesWalkTheWholeOrderOnceInBothDirections)
{
    auto r = repo("pos_orders");
    const std::vector<Json> orders = pagedOrders();
    r.replaceAll(orders);

    // Storage order is id order here, so ties break by id.
    const auto expected = [&](bool descending, const std::set<std::string>& states) {
        std::vector<Json> kept;
        for (const Json& o : orders)
            if (states.empty() || states.count(o["state"].get<std::string>())) kept.push_back(o);
        const auto key = [](const Json& o) {
            return std::make_pair(o.contains("date_order") ? o["date_order"].get<std::string>() : std::string(),
                                  o["id"].get<long long>());
        };
        std::stable_sort(kept.begin(), kept.end(), [&](const Json& a, const Json& b) { return key(a) < key(b); });
        if (descending) std::reverse(kept.begin(), kept.end());
        std::vector<long long> ids;
        for (const Json& o : kept) ids.push_back(o["id"].get<long long>());
        return ids;
    };

    for (const bool descending : {true, false}) {
        for (const std::size_t limit : {1u, 3u, 10u, 11u}) {
            RecordPageQuery query;
            query.orderBy = "date_order";
            query.descending = descending;
            query.limit = limit;
            EXPECT_EQ(walkPages(r, query), expected(descending, {})) << descending << " " << limit;

            query.where = {{"state", RecordCondition::Op::OneOf, Json::array({"paid", "cancel"}), limit % 2 == 0}};
            EXPECT_EQ(walkPages(r, query), expected(descending, {"paid", "cancel"})) << descending << " " << limit;
        }
    }
    RecordPageQuery none;
    none.where = {{"state", RecordCondition::Op::OneOf, Json::array()}};
    EXPECT_TRUE(r.page(none).records.empty());
    EXPECT_EQ(r.countMatching(none.where, {}), 0u);
}

TEST_F(RepoFixture, PageConditionsAndSearchesAreBoundAndFoldCase)
{
    auto r = repo("pos_orders");
    r.replaceAll({Json{{"id", 1}, {"name", "ÉMILE 50%"}, {"state", "paid"}, {"partner_id", 4}},
                  Json{{"id", 2}, {"name", "émile 500"}, {"state", "draft"}, {"partner_id", 4}},
                  Json{{"id", 3}, {"name", "مطعم الشرق"}, {"state", "paid"}, {"partner_id", 5}},
                  Json{{"id", 4}, {"name", "Someone'); DROP TABLE pos_orders; --"}, {"state", "paid"}}});

    struct Case {
        const char* what;
        std::vector<RecordCondition> where;
        std::vector<RecordSearch> searches;
        std::vector<long long> ids;
    };
    const std::vector<Case> cases{
        {"accented letters fold", {}, {{{"name"}, "Émile"}}, {2, 1}},
        {"a wildcard is a plain letter", {}, {{{"name"}, "50%"}}, {1}},
        {"an underscore is a plain letter", {}, {{{"name"}, "5_0"}}, {}},
        {"arabic", {}, {{{"name"}, "الشرق"}}, {3}},
        {"searches must all match", {}, {{{"name"}, "émile"}, {{"name", "state"}, "DRAFT"}}, {2}},
        {"any of the columns", {}, {{{"name", "state"}, "draf"}}, {2}},
        {"an empty text matches all", {{"partner_id", RecordCondition::Op::Equal, 4}}, {{{"name"}, ""}}, {2, 1}},
        {"a quote is data", {}, {{{"name"}, "'); DROP"}}, {4}},
        {"not equal keeps nulls", {{"partner_id", RecordCondition::Op::NotEqual, 4}}, {}, {4, 3}},
        {"null test", {{"partner_id", RecordCondition::Op::IsNull}}, {}, {4}},
        {"through the condition's own index", {{"partner_id", RecordCondition::Op::Equal, 4, true}}, {}, {2, 1}},
        {"range", {{"id", RecordCondition::Op::Greater, 1}, {"id", RecordCondition::Op::AtMost, 3}}, {}, {3, 2}},
    };
    for (const Case& c : cases) {
        RecordPageQuery query;
        query.where = c.where;
        query.searches = c.searches;
        std::vector<long long> ids;
        for (const Json& record : r.page(query).records) ids.push_back(record["id"].get<long long>());
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(r.countMatching(c.where, c.searches), c.ids.size()) << c.what;
    }
    EXPECT_EQ(r.count(), 4u);

    // Names are checked against the table's indexed columns.
    RecordPageQuery bad;
    bad.orderBy = "amount_paid";
    EXPECT_THROW(r.page(bad), std::exception);
    bad.orderBy = "id";
    bad.where = {{"id) OR (1", RecordCondition::Op::Equal, 1}};
    EXPECT_THROW(r.page(bad), std::exception);
    bad.where = {};
    bad.searches = {{{"lines"}, "x"}};
    EXPECT_THROW(r.page(bad), std::exception);
    EXPECT_THROW(r.countMatching({}, {{{}, "x"}}), std::exception);
}

TEST_F(RepoFixture, PagesTestListedColumnsByAnyOfTheirItems)
{
    auto r = repo("pos_orders");
    const auto line = [](const char* product, Json category) {
        return Json{{"product_name", product}, {"categ_id", std::move(category)}};
    };
    r.replaceAll({Json{{"id", 1}, {"lines", Json::array({line("Green Tea", 3), line("Cake", nullptr)})}},
                  Json{{"id", 2}, {"lines", Json::array({line("Coffee", 4)})}},
                  Json{{"id", 3}, {"lines", Json::array({line("TEA cup", "3")})}},
                  Json{{"id", 4}, {"lines", "not a list"}}});
    struct Case {
        const char* what;
        std::vector<RecordCondition> where;
        std::vector<RecordSearch> searches;
        std::vector<long long> ids;
    };
    const std::vector<Case> cases{
        {"a whole number", {{"line_category", RecordCondition::Op::Equal, 3}}, {}, {3, 1}},
        {"through its own index", {{"line_category", RecordCondition::Op::Equal, 4, true}}, {}, {2}},
        {"a search over the items", {}, {{{"line_product"}, "tea"}}, {3, 1}},
        {"beside a plain column", {}, {{{"name", "line_product"}, "coff"}}, {2}},
        {"both", {{"line_category", RecordCondition::Op::Equal, 3}}, {{{"line_product"}, "cake"}}, {1}},
    };
    for (const Case& c : cases) {
        RecordPageQuery query;
        query.where = c.where;
        query.searches = c.searches;
        std::vector<long long> ids;
        for (const Json& record : r.page(query).records) ids.push_back(record["id"].get<long long>());
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(r.countMatching(c.where, c.searches), c.ids.size()) << c.what;
    }
    EXPECT_THROW(r.countMatching({{"line_category", RecordCondition::Op::Greater, 1}}, {}), std::exception);
}

// Searches of three letters or more on the columns a table's text index holds
// go through that index: every write keeps it in step, a file made without it
// gets it filled from its rows, and it finds what a reading of every row finds.
TEST_F(RepoFixture, TheTextIndexFollowsEveryWriteAndFindsWhatTheRowsHold)
{
    auto r = repo("pos_orders");
    const auto order = [](long long id, const char* name, std::vector<const char*> products) {
        Json lines = Json::array();
        for (const char* p : products) lines.push_back(Json{{"product_name", p}});
        return Json{{"id", id}, {"name", name}, {"partner_name", "Mona"}, {"lines", lines}};
    };
    r.replaceAll({order(1, "Order-1 \"Big\"", {"Green Tea", "Cake"}), order(2, "order-2", {"Coffee"})});
    const auto foundIn = [](SqliteRecordRepository& in, std::vector<std::string> columns, const char* text) {
        RecordPageQuery query;
        query.searches = {{std::move(columns), text}};
        std::vector<long long> ids;
        for (const Json& record : in.page(query).records) ids.push_back(record["id"].get<long long>());
        return ids;
    };
    const auto found = [&](std::vector<std::string> columns, const char* text) {
        return foundIn(r, std::move(columns), text);
    };
    const auto indexed = [&] {
        return db->sql().query("SELECT COUNT(*) AS n FROM pos_orders__text__name").front().value("n", -1);
    };
    EXPECT_EQ(indexed(), 2);
    EXPECT_EQ(found({"name"}, "ORDER-"), (std::vector<long long>{2, 1}));
    EXPECT_EQ(found({"name"}, "\"big\""), (std::vector<long long>{1}));
    EXPECT_EQ(found({"line_product"}, "een t"), (std::vector<long long>{1}));
    // The items of a list are apart: a text does not run from one into the next.
    EXPECT_EQ(found({"line_product"}, "teacake"), (std::vector<long long>{}));
    EXPECT_EQ(found({"line_product"}, "tea\ncake"), (std::vector<long long>{}));

    r.updateById(2, Json{{"name", "Refund-9"}, {"lines", Json::array({Json{{"product_name", "Green Tea"}}})}});
    EXPECT_EQ(found({"name"}, "order-"), (std::vector<long long>{1}));
    EXPECT_EQ(found({"name", "line_product"}, "green"), (std::vector<long long>{2, 1}));
    r.append({order(3, "مطعم الشرق", {"شاي أخضر"})});
    EXPECT_EQ(found({"line_product"}, "شاي"), (std::vector<long long>{3}));
    r.deleteById(1);
    EXPECT_EQ(found({"line_product"}, "green"), (std::vector<long long>{2}));
    EXPECT_EQ(indexed(), 2);

    // A file of before the index: it is made and filled at the next opening.
    for (const char* column : {"name", "partner_name", "barcode", "line_product"})
        db->sql().exec(std::string("DROP TABLE pos_orders__text__") + column);
    db.reset();
    db = AppDatabase::open(home.dataDir());
    db->ensureTable("pos_orders");
    auto reopened = repo("pos_orders");
    EXPECT_EQ(indexed(), 2);
    EXPECT_EQ(foundIn(reopened, {"name"}, "الشرق"), (std::vector<long long>{3}));

    // Many matches: the page walks its order and the count reads every row, as before.
    std::vector<Json> many;
    for (long long id = 10; id < 2600; ++id) many.push_back(order(id, "Many", {}));
    reopened.append(many);
    EXPECT_EQ(reopened.countMatching({}, {{{"name"}, "many"}}), many.size());
    EXPECT_EQ(foundIn(reopened, {"name"}, "many").front(), 2599);
}

namespace {

const std::vector<std::string>& partnerSearchColumns()
{
    static const std::vector<std::string> columns{"name", "email", "phone", "mobile", "mobile_phone"};
    return columns;
}

// Partners as the lists search them: every phone starts "0100", so the parts
// of three letters of "0100" sit in every row, while a blank after them is
// rare (a few mobile numbers written in groups: one partner in 401 of the
// first 4,000); names in both scripts, in capitals and small letters, with
// accents and quotes.
std::vector<Json> searchedPartners(long long count)
{
    std::vector<Json> partners;
    for (long long i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        std::string name = "Customer " + n + " " + std::string(1, static_cast<char>('A' + i % 26));
        if (i % 7 == 0) name = "مطعم الشرق " + n;
        if (i % 11 == 0) name = "ÉMILE Straße " + n;
        if (i % 19 == 0) name = "zed \"the\" baker " + n;
        Json p{{"id", i}, {"name", name}, {"phone", "0100" + std::to_string(1000000 + i * 7919 % 9000000)}};
        if (i % 3 == 0) p["email"] = "customer" + n + "@Example.com";
        if (i % 401 == 0 && i < 4000) p["mobile"] = "0100 " + n;
        if (i % 17 == 0) p["mobile_phone"] = "+20 100 " + n;
        partners.push_back(p);
    }
    return partners;
}

// The ids of the partners whose name, e-mail or one of the numbers, in small
// letters, holds the text in small letters, by name (as SQL sorts texts:
// their UTF-8 bytes) and then id: a plain reading of every one.
std::vector<long long> partnersHolding(const std::vector<Json>& partners, const std::string& text)
{
    const QString folded = QString::fromStdString(text).toLower();
    std::vector<std::pair<std::string, long long>> found;
    for (const Json& p : partners) {
        const bool holds =
            std::any_of(partnerSearchColumns().begin(), partnerSearchColumns().end(), [&](const std::string& c) {
                return p.contains(c) && QString::fromStdString(p[c].get<std::string>()).toLower().contains(folded);
            });
        if (holds) found.emplace_back(p["name"].get<std::string>(), p["id"].get<long long>());
    }
    std::sort(found.begin(), found.end());
    std::vector<long long> ids;
    for (const auto& f : found) ids.push_back(f.second);
    return ids;
}

RecordPageQuery partnersByName(const std::string& text)
{
    RecordPageQuery query;
    query.orderBy = "name";
    query.descending = false;
    query.limit = 50;
    query.searches = {{partnerSearchColumns(), text}};
    return query;
}

}  // namespace

// A search through the text indexes finds, page after page, exactly what a
// reading of every row finds, whatever the phrase: shorter than three
// letters, of letters every row holds or a few, with blanks, quotes, accents,
// capitals or Arabic letters, found in one column or several, or nowhere.
TEST_F(RepoFixture, ASearchOfTheTextIndexesFindsWhatAReadingOfEveryRowFinds)
{
    auto r = repo("partners");
    const std::vector<Json> partners = searchedPartners(3000);
    r.append(partners);
    const std::vector<std::string> phrases{"0",
                                           "01",
                                           "010",
                                           "0100",
                                           "0100 ",
                                           "0100 1",
                                           "0100 12",
                                           "0100 299",
                                           "cust",
                                           "customer 1",
                                           "CUSTOMER 12 ",
                                           "r 12 ",
                                           "émile",
                                           "ÉMILE STRASSE",
                                           "straße 2",
                                           "مطعم",
                                           "الشرق 7",
                                           "ق 14",
                                           "\"the\"",
                                           "\"the\" b",
                                           "@example.com",
                                           "r3@ex",
                                           "+20 1",
                                           "20 100 17",
                                           "e",
                                           "nothing here",
                                           "0100\n1",
                                           "999999",
                                           "zed",
                                           "D ",
                                           " ",
                                           "     "};
    for (const std::string& text : phrases) {
        const std::vector<long long> expected = partnersHolding(partners, text);
        EXPECT_EQ(walkPages(r, partnersByName(text)), expected) << text;
        EXPECT_EQ(r.countMatching({}, partnersByName(text).searches), expected.size()) << text;
    }
    // Some of the phrases are rare, some are in most rows, some in none.
    EXPECT_EQ(partnersHolding(partners, "0100").size(), partners.size());
    EXPECT_EQ(partnersHolding(partners, "0100 ").size(), 7u);
    EXPECT_TRUE(partnersHolding(partners, "nothing here").empty());
}

// A phrase of letters that every row holds in one column and few rows in the
// others is looked for in each column's own index: the first page of the
// partners holding "0100 " (every phone starts "0100", a few mobile numbers
// have a blank after it) reads about as many pages of the file among 30,000
// partners as among 3,000, not the lists of the letters of every phone.
TEST_F(RepoFixture, APhraseCommonInOneColumnReadsAsMuchAmongManyRowsAsAmongFew)
{
    const auto pagesRead = [](long long count) {
        QTemporaryDir folder;
        const std::vector<Json> partners = searchedPartners(count);
        {
            std::unique_ptr<AppDatabase> filled = AppDatabase::open(folder.path());
            SqliteRecordRepository(*filled, manifestFor("partners")).append(partners);
        }
        // A connection whose cache holds nothing yet and which reads every
        // page through its cache, so that the count sees what it reads.
        std::unique_ptr<AppDatabase> cold = AppDatabase::open(folder.path());
        cold->sql().exec("PRAGMA cache_size = 20");
        cold->sql().exec("PRAGMA mmap_size = 0");
        SqliteRecordRepository reader(*cold, manifestFor("partners"));
        RecordPageQuery query = partnersByName("0100 ");
        query.limit = 5;
        std::vector<long long> ids;
        int misses = 0;
        int highest = 0;
        sqlite3_db_status(cold->sql().handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
        for (const Json& record : reader.page(query).records) ids.push_back(record["id"].get<long long>());
        sqlite3_db_status(cold->sql().handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0);
        std::vector<long long> expected = partnersHolding(partners, "0100 ");
        expected.resize(std::min<std::size_t>(expected.size(), 5));
        EXPECT_EQ(ids, expected) << count;
        return misses;
    };
    const int few = pagesRead(3000);
    const int many = pagesRead(30000);
    EXPECT_LT(many, few * 3 / 2 + 10) << few << " pages among 3,000 partners";
}

// An older file's one text index of every searched column gives way, at the
// next opening, to an index of each column, filled from the stored rows and
// kept in step from then on.
TEST_F(RepoFixture, AnOlderFilesOneTextIndexIsMadeAnewForEachColumn)
{
    auto r = repo("partners");
    const std::vector<Json> partners = searchedPartners(300);
    r.append(partners);
    // The file as older versions left it: one index of the five columns,
    // kept by triggers of the same names.
    for (const std::string& column : partnerSearchColumns()) db->sql().exec("DROP TABLE partners__text__" + column);
    db->sql().exec(
        "CREATE VIRTUAL TABLE partners__text USING fts5(name, email, phone, mobile, mobile_phone, "
        "tokenize = 'trigram case_sensitive 1')");
    db->sql().exec("DROP TRIGGER partners__text_on_insert");
    db->sql().exec("DROP TRIGGER partners__text_on_update");
    db->sql().exec("DROP TRIGGER partners__text_on_delete");
    db->sql().exec(
        "CREATE TRIGGER partners__text_on_insert AFTER INSERT ON partners BEGIN INSERT INTO "
        "partners__text (rowid, name) VALUES (NEW.pk, vaxel_fold(NEW.name)); END");
    db->sql().exec("INSERT INTO partners__text (rowid, name) SELECT pk, vaxel_fold(name) FROM partners");
    db.reset();
    db = AppDatabase::open(home.dataDir());
    db->ensureTable("partners");
    const std::vector<Json> indexes = db->sql().query(
        "SELECT name FROM sqlite_master WHERE sql LIKE 'CREATE VIRTUAL TABLE%' AND tbl_name LIKE 'partners%' ORDER BY name");
    std::vector<std::string> names;
    for (const Json& index : indexes) names.push_back(index.value("name", std::string()));
    EXPECT_EQ(names, (std::vector<std::string>{"partners__text__email", "partners__text__mobile",
                                               "partners__text__mobile_phone", "partners__text__name",
                                               "partners__text__phone"}));
    auto reopened = repo("partners");
    for (const std::string text : {"0100 ", "مطعم الشرق 1", "@example", "émile"})
        EXPECT_EQ(walkPages(reopened, partnersByName(text)), partnersHolding(partners, text)) << text;
    // A row without a text in a column gives that column's index no row.
    EXPECT_EQ(db->sql().query("SELECT COUNT(*) AS n FROM partners__text__mobile_phone").front().value("n", -1),
              300 / 17);
    // Every write keeps the new indexes in step.
    std::vector<Json> changed = partners;
    changed.push_back(Json{{"id", 301}, {"name", "New Shop"}, {"phone", "0100 301"}});
    changed[12]["mobile"] = "0111 222";
    changed[40]["mobile"] = "0100 41";
    changed.erase(changed.begin() + 25);
    reopened.replaceAll(changed);
    for (const std::string text : {"0100 ", "0111 2", "new sh", "customer 26 ", "0100 4"})
        EXPECT_EQ(walkPages(reopened, partnersByName(text)), partnersHolding(changed, text)) << text;
    // A change of other fields leaves the texts found as they were.
    reopened.updateById(41, Json{{"city", "Giza"}});
    EXPECT_EQ(walkPages(reopened, partnersByName("0100 41")), (std::vector<long long>{41}));
    reopened.updateById(41, Json{{"mobile", nullptr}});
    EXPECT_EQ(walkPages(reopened, partnersByName("0100 41")), (std::vector<long long>{}));
}

// A search the text index answers asks the index once for a page or a count:
// the rows it found are named to the statements that read them, so a phrase
// of letters that most rows hold is not looked up again by each of them.
TEST_F(RepoFixture, ASearchThroughTheTextIndexAsksTheIndexOnce)
{
    auto r = repo("sale_orders");
    std::vector<Json> rows;
    for (long long id = 1; id <= 300; ++id) {
        Json row{{"id", id}, {"name", "SO/2026/" + std::to_string(100000 + id)}, {"partner_name", "Mona"}};
        // Some orders have no date: a page reads them apart from the dated ones.
        if (id % 7 != 0) row["order_date"] = "2026-01-01T00:00:00." + std::to_string(100000 + id);
        rows.push_back(row);
    }
    r.append(rows);
    std::vector<std::string> run;
    const auto heard = [](unsigned, void* into, void* statement, void*) {
        if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
            static_cast<std::vector<std::string>*>(into)->emplace_back(sql);
        return 0;
    };
    const auto lookups = [&](const std::function<void()>& fn) {
        run.clear();
        sqlite3_trace_v2(db->sql().handle(), SQLITE_TRACE_STMT, heard, &run);
        fn();
        sqlite3_trace_v2(db->sql().handle(), 0, nullptr, nullptr);
        return std::count_if(run.begin(), run.end(),
                             [](const std::string& sql) { return sql.find(" MATCH ") != std::string::npos; });
    };
    struct Case {
        const char* text;
        std::vector<long long> ids;
    };
    const std::vector<Case> cases{
        {"/100140", {140}},
        {"/10028", {289, 288, 286, 285, 284, 283, 282, 281, 287, 280}},
        {"/2027/", {}},
    };
    for (const Case& c : cases) {
        RecordPageQuery query;
        query.orderBy = "order_date";
        query.limit = 20;
        query.searches = {{{"name", "partner_name"}, c.text}};
        std::vector<long long> ids;
        EXPECT_EQ(lookups([&] {
                      for (const Json& record : r.page(query).records) ids.push_back(record["id"].get<long long>());
                  }),
                  1)
            << c.text;
        EXPECT_EQ(ids, c.ids) << c.text;
        std::size_t counted = 0;
        EXPECT_EQ(lookups([&] { counted = r.countMatching({}, query.searches); }), 1) << c.text;
        EXPECT_EQ(counted, c.ids.size()) << c.text;
    }
}

// A search the text index does not answer (a table without one) reads the
// folded texts row by row and finds what the text index would: letters of
// any case and script, wildcards and quotes taken as plain letters, numbers
// by their digits, a missing text never.
TEST_F(RepoFixture, ASearchThatWalksTheRowsFindsWhatTheTextsHold)
{
    auto r = repo("customers");
    r.replaceAll({Json{{"id", 1}, {"name", "ÉMILE 50%"}}, Json{{"id", 2}, {"name", "émile 500"}},
                  Json{{"id", 3}, {"name", "مطعم الشرق"}}, Json{{"id", 4}, {"name", "O'Brien \\ Sons_Ltd"}},
                  Json{{"id", 5}, {"name", 4500}}, Json{{"id", 6}}, Json{{"id", 7}, {"name", "Straße KELVIN"}}});
    struct Case {
        const char* text;
        std::vector<long long> ids;
    };
    const std::vector<Case> cases{
        {"émile", {1, 2}}, {"ÉMILE 5", {1, 2}}, {"50%", {1}},     {"5_0", {}},         {"n_l", {}},
        {"s_ltd", {4}},    {"\\", {4}},         {"o'brien", {4}}, {"الشرق", {3}},      {"مطعم ا", {3}},
        {"450", {5}},      {"straße", {7}},     {"kelvin", {7}},  {"e", {1, 2, 4, 7}},
    };
    for (const Case& c : cases) {
        RecordPageQuery query;
        query.orderBy = "id";
        query.descending = false;
        query.searches = {{{"name"}, c.text}};
        std::vector<long long> ids;
        for (const Json& record : r.page(query).records) ids.push_back(record["id"].get<long long>());
        EXPECT_EQ(ids, c.ids) << c.text;
        EXPECT_EQ(r.countMatching({}, query.searches), c.ids.size()) << c.text;
    }
}

// A search the text index does not answer walks the order column down the
// index that holds the searched texts beside it, and reads a row itself only
// once it matches: with a cache of a few pages, a page of matches among
// thousands of large rows reads a few hundred pages, not one a row passed
// over; and it finds what a reading of every row finds.
TEST_F(RepoFixture, AWalkingSearchReadsARowOnlyOnceItMatches)
{
    auto r = repo("sale_orders");
    const std::string note(3000, 'n');
    std::vector<Json> rows;
    std::vector<long long> expected;
    const auto quotation = [](long long id) { return id % 3 != 0; };
    const auto partnerOf = [](long long id) { return id % 50 == 1 ? "Zoe Adel" : "Karim Fathy"; };
    for (long long id = 1; id <= 4000; ++id) {
        rows.push_back(Json{{"id", id},
                            {"name", "SO/" + std::to_string(100000 + id)},
                            {"partner_name", partnerOf(id)},
                            {"stage", quotation(id) ? "quotation" : "order"},
                            {"order_date", "2025-01-01T00:00:00." + std::to_string(100000 + id)},
                            {"note", note}});
    }
    for (long long id = 4000; id >= 1 && expected.size() < 20; --id) {
        if (quotation(id) && std::string(partnerOf(id)).starts_with("Zoe")) expected.push_back(id);
    }
    ASSERT_EQ(expected.size(), 20u);
    r.append(rows);
    // A connection of its own, whose cache holds nothing yet and which reads
    // every page through its cache (the file mapped in memory would bypass
    // the count of what it reads).
    std::unique_ptr<AppDatabase> cold = AppDatabase::open(home.dataDir());
    cold->sql().exec("PRAGMA cache_size = 20");
    cold->sql().exec("PRAGMA mmap_size = 0");
    SqliteRecordRepository reader(*cold, manifestFor("sale_orders"));

    RecordPageQuery query;
    query.orderBy = "order_date";
    query.limit = 20;
    query.where = {{"stage", RecordCondition::Op::Equal, "quotation"}};
    query.searches = {{{"name", "partner_name"}, "ZO"}};  // two letters: the text index does not answer
    int misses = 0;
    int highest = 0;
    sqlite3_db_status(cold->sql().handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
    std::vector<long long> ids;
    for (const Json& record : reader.page(query).records) ids.push_back(record["id"].get<long long>());
    sqlite3_db_status(cold->sql().handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0);
    EXPECT_EQ(ids, expected);
    // The page passes over some 1,500 rows of a page each.
    EXPECT_LT(misses, 400);
}

TEST_F(RepoFixture, SumsOfAColumnFollowTheConditionsAndSearches)
{
    auto r = repo("product_moves");
    r.replaceAll({Json{{"id", 1}, {"quantity", 5.5}, {"move_type", "purchase"}, {"product_name", "Tea"}},
                  Json{{"id", 2}, {"quantity", -2}, {"move_type", "sale"}, {"product_name", "tea cup"}},
                  Json{{"id", 3}, {"quantity", 0}, {"move_type", "sale"}, {"product_name", "Coffee"}},
                  Json{{"id", 4}, {"move_type", "sale"}, {"product_name", "Tea"}}});
    using Op = RecordCondition::Op;
    EXPECT_DOUBLE_EQ(r.sumMatching({}, {}, "quantity"), 3.5) << "a missing quantity adds nothing";
    EXPECT_DOUBLE_EQ(r.sumMatching({{"quantity", Op::Greater, 0, true}}, {}, "quantity"), 5.5);
    EXPECT_DOUBLE_EQ(r.sumMatching({{"move_type", Op::Equal, "sale"}}, {{{"product_name"}, "TEA"}}, "quantity"), -2);
    EXPECT_DOUBLE_EQ(r.sumMatching({{"move_type", Op::Equal, "out"}}, {}, "quantity"), 0) << "none";
    EXPECT_THROW(r.sumMatching({}, {}, "data"), std::exception);
}

TEST_F(RepoFixture, ListedTotalsGatherTheChosenRecordsItemsByOneMember)
{
    auto r = repo("pos_orders");
    const auto line = [](Json name, Json qty, Json price) {
        Json l = Json::object();
        if (!name.is_null()) l["product_name"] = name;
        if (!qty.is_null()) l["qty"] = qty;
        if (!price.is_null()) l["price_unit"] = price;
        return l;
    };
    r.replaceAll({Json{{"id", 1},
                       {"state", "paid"},
                       {"lines", Json::array({line("Tea", 2, 1.5), line("Cake", 1, 4), line("Tea", -1, 1.5)})}},
                  Json{{"id", 2}, {"state", "done"}, {"lines", Json::array({line("Cake", 3, 5), "not a line"})}},
                  Json{{"id", 3}, {"state", "draft"}, {"lines", Json::array({line("Tea", 50, 1)})}},
                  Json{{"id", 4}, {"state", "paid"}, {"lines", Json::array({line(nullptr, 1, nullptr)})}},
                  Json{{"id", 5}, {"state", "paid"}, {"lines", "broken"}}, Json{{"id", 6}, {"state", "paid"}}});
    ListedTotalsQuery query;
    query.where = {{"state", RecordCondition::Op::OneOf, Json::array({"paid", "done"})}};
    query.groupBy = "product_name";
    query.quantity = "qty";
    query.price = "price_unit";
    const std::vector<ListedTotal> totals = r.listedTotals(query);
    ASSERT_EQ(totals.size(), 3u);
    EXPECT_EQ(totals[0].group, "Cake");
    EXPECT_DOUBLE_EQ(totals[0].quantity, 4);
    EXPECT_DOUBLE_EQ(totals[0].amount, 19);
    EXPECT_EQ(totals[1].group, "") << "a line without a name";
    EXPECT_DOUBLE_EQ(totals[1].amount, 0);
    EXPECT_EQ(totals[2].group, "Tea") << "the draft's 50 are not counted, the negative line lowers both";
    EXPECT_DOUBLE_EQ(totals[2].quantity, 1);
    EXPECT_DOUBLE_EQ(totals[2].amount, 1.5);

    query.limit = 1;
    ASSERT_EQ(r.listedTotals(query).size(), 1u);
    query.groupBy = "product_name') --";
    EXPECT_THROW(r.listedTotals(query), std::exception);
}
