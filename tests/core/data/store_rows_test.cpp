/*
 * Exercises the record store on a real database in a temporary folder, through row-level calls,
 * indexed reads and units spanning several tables. Row-level results are compared with whole-table
 * writes that mean the same, both in the database and in the JSON mirrors, which must be flushed
 * before they are read. Other tests close the store, strip columns, indexes or triggers from the
 * file over a plain connection, and reopen it to see the missing parts rebuilt from the stored
 * records.
 */
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QFile>
#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The members depend on each other in this order: folder, path, store. The store sits behind a
// pointer so that a test can close it, alter the file and open a new one on the same folder.
struct RowsTest : ::testing::Test {
    TempDataFolder home;
    QString folder = home.dataDir();
    std::unique_ptr<SimpleDatabaseService> store = std::make_unique<SimpleDatabaseService>(folder);

    // The table's mirror once every mirror has caught up with its table.
    Json mirror(const std::string& table) const
    {
        // Mirrors may lag behind their tables, so without the flush this could read an outdated
        // file.
        store->flushMirrors();
        return Json::parse(TestFiles::read(folder + "/" + QString::fromStdString(table) + ".json").toStdString());
    }
};

// Two drafts and one paid order give the counts used below. Just the first record has an odoo_id,
// which shows whether a merge keeps keys it was not given.
std::vector<Json> seed()
{
    return {Json{{"id", 1}, {"name", "A"}, {"state", "draft"}, {"odoo_id", 41}},
            Json{{"id", 2}, {"name", "B"}, {"state", "paid"}}, Json{{"id", 3}, {"name", "C"}, {"state", "draft"}}};
}

// Each row-level change against the whole-table change that means the same.
struct RowCase {
    const char* what;
    std::function<bool(SimpleDatabaseService&)> rowLevel;
    std::function<bool(std::vector<Json>&)> wholeTable;
    // What the row-level call must return: whether the id existed. The append case has no such
    // answer, so its lambda returns true itself.
    bool found;
};

TEST_F(RowsTest, RowLevelCallsEndLikeTheirWholeTableEquivalents)
{
    const std::vector<RowCase> cases{
        {"append",
         [](SimpleDatabaseService& s) {
             s.appendRecords("pos_orders", {Json{{"id", 4}, {"name", "D"}}});
             return true;
         },
         [](std::vector<Json>& r) {
             r.push_back(Json{{"id", 4}, {"name", "D"}});
             return true;
         },
         true},
        {"merge keeps the keys the change does not carry",
         [](SimpleDatabaseService& s) {
             // The id 9 inside the change is ignored: the record keeps id 1, and its name and
             // odoo_id survive while the state becomes paid.
             return s.mergeRecord("pos_orders", 1, Json{{"state", "paid"}, {"id", 9}});
         },
         [](std::vector<Json>& r) {
             r[0]["state"] = "paid";
             return true;
         },
         true},
        {"replace",
         [](SimpleDatabaseService& s) {
             // Replacing drops the old state, and the record keeps id 2 although the new content
             // carries none.
             return s.replaceRecord("pos_orders", 2, Json{{"name", "B2"}});
         },
         [](std::vector<Json>& r) {
             r[1] = Json{{"name", "B2"}, {"id", 2}};
             return true;
         },
         true},
        {"delete", [](SimpleDatabaseService& s) { return s.deleteRecord("pos_orders", 2); },
         [](std::vector<Json>& r) {
             r.erase(r.begin() + 1);
             return true;
         },
         true},
        {"merge of an unknown id",
         [](SimpleDatabaseService& s) { return s.mergeRecord("pos_orders", 77, Json::object()); },
         [](std::vector<Json>&) { return false; }, false},
        {"delete of an unknown id", [](SimpleDatabaseService& s) { return s.deleteRecord("pos_orders", 77); },
         [](std::vector<Json>&) { return false; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are seeded again for each case, since the previous case changed them.
        store->writeTable("pos_orders", seed());
        store->writeTable("expected", seed());
        EXPECT_EQ(c.rowLevel(*store), c.found);
        std::vector<Json> expected = seed();
        c.wholeTable(expected);
        // The expected records go through the store as well, so both sides of the comparison are
        // written and read the same way.
        store->writeTable("expected", expected);
        EXPECT_EQ(store->readTable("pos_orders"), store->readTable("expected"));
        EXPECT_EQ(mirror("pos_orders"), mirror("expected"));
    }
}

TEST_F(RowsTest, ReadsGoThroughIndexedColumns)
{
    store->writeTable("pos_orders", seed());
    EXPECT_EQ(store->findRecord("pos_orders", 2).value()["name"], "B");
    EXPECT_FALSE(store->findRecord("pos_orders", 5).has_value());
    // Matches come back in stored order, A before C.
    const auto drafts = store->findRecords("pos_orders", "state", "draft");
    ASSERT_EQ(drafts.size(), 2u);
    EXPECT_EQ(drafts[0]["name"], "A");
    EXPECT_EQ(drafts[1]["name"], "C");
    EXPECT_EQ(store->countRecords("pos_orders"), 3u);
    EXPECT_EQ(store->countRecords("pos_orders", "state", "paid"), 1u);
    EXPECT_EQ(store->largestId("pos_orders"), 3);
    // A table that was never written answers 0 here, and false below, instead of throwing.
    EXPECT_EQ(store->largestId("never_written"), 0);
    EXPECT_TRUE(store->hasRecords("pos_orders"));
    EXPECT_FALSE(store->hasRecords("never_written"));
    // Once emptied, the table still exists, so hasRecords must look at its rows and not at its
    // existence.
    store->writeTable("pos_orders", {});
    EXPECT_FALSE(store->hasRecords("pos_orders"));
    // A column the manifest does not index is refused, whatever it holds.
    EXPECT_THROW(store->findRecords("pos_orders", "name\" OR 1=1 --", "x"), PosError);
    // A harmless-looking key name is refused too: being indexed is what counts, not how the name
    // is spelled.
    EXPECT_THROW(store->findRecords("pos_orders", "amount_paid", 3), PosError);
}

TEST_F(RowsTest, RangesAndLargestIdFollowTheStoredKinds)
{
    // The first record lies one millisecond before the day and the last exactly at the start of
    // the next, so neither may be found. The second sits on the lower bound itself, which belongs
    // to the range.
    store->writeTable("pos_orders", {Json{{"id", 2}, {"date_order", "2025-01-30T23:59:59.999"}},
                                     Json{{"id", "abc"}, {"date_order", "2025-01-31T00:00:00.000"}},
                                     Json{{"id", 7.5}, {"date_order", "2025-01-31T18:00:00.000"}},
                                     Json{{"date_order", "2025-02-01T00:00:00.000"}}});
    // Times in this fixed-width form sort as text in the same order as in time, so text bounds are
    // enough.
    const auto day =
        store->findRecordsBetween("pos_orders", "date_order", "2025-01-31T00:00:00.000", "2025-01-31T23:59:59.999");
    ASSERT_EQ(day.size(), 2u);
    EXPECT_EQ(day[0]["id"], "abc");
    // Text ids are no numbers; a fractional one counts by its whole part.
    EXPECT_EQ(store->largestId("pos_orders"), 7);
}

TEST_F(RowsTest, AUnitCommitsWholeOrNotAtAll)
{
    store->writeTable("pos_orders", seed());
    store->writeTable("payments", {});
    // The exception comes after both tables were changed, so the checks below prove that both
    // changes are rolled back and that the exception still reaches the caller.
    EXPECT_THROW(store->inUnit({"pos_orders", "payments"},
                               [](StoreUnit& unit) {
                                   unit.table("payments").append(Json{{"id", 1}, {"amount", 5}});
                                   unit.table("pos_orders").merge(1, Json{{"state", "paid"}});
                                   throw PosError(QStringLiteral("card refused"));
                               }),
                 PosError);
    EXPECT_TRUE(store->readTable("payments").empty());
    EXPECT_EQ(store->readTable("pos_orders"), seed());

    const long long id = store->inUnit({"payments", "pos_orders"}, [](StoreUnit& unit) {
        auto& payments = unit.table("payments");
        // The rolled-back payment left no trace: the table is empty, its largest id is 0, and the
        // next id is 1. The lambda's result becomes the result of inUnit.
        const long long next = payments.largestId() + 1;
        payments.append(Json{{"id", next}, {"amount", 5}});
        unit.table("pos_orders").merge(1, Json{{"state", "paid"}});
        return next;
    });
    EXPECT_EQ(id, 1);
    EXPECT_EQ(store->readTable("payments").size(), 1u);
    EXPECT_EQ(mirror("payments").size(), 1u);
    EXPECT_EQ(store->findRecord("pos_orders", 1).value()["state"], "paid");
    // A unit may touch only the tables named when it starts; asking for another one throws.
    EXPECT_THROW(store->inUnit({"payments"}, [](StoreUnit& unit) { unit.table("pos_orders"); }), PosError);
}

// If units locked their tables in the order given, each worker could hold one table while waiting
// for the other. The opposite orders make such a deadlock likely to show within the rounds.
TEST_F(RowsTest, UnitsOverOverlappingTablesInOppositeOrdersBothFinish)
{
    store->writeTable("pos_orders", {});
    store->writeTable("payments", {});
    constexpr int kRounds = 50;
    // Each worker takes its own copy of the table list, because it runs on another thread.
    auto worker = [&](std::vector<std::string> tables) {
        for (int i = 0; i < kRounds; ++i) {
            store->inUnit(tables, [&](StoreUnit& unit) {
                for (const auto& t : tables) {
                    auto& rows = unit.table(t);
                    // Reading the largest id and appending are two steps, so the ids stay unique
                    // only if no other unit gets in between.
                    rows.append(Json{{"id", rows.largestId() + 1}});
                }
            });
        }
    };
    auto a = std::async(std::launch::async, worker, std::vector<std::string>{"pos_orders", "payments"});
    auto b = std::async(std::launch::async, worker, std::vector<std::string>{"payments", "pos_orders"});
    ASSERT_EQ(a.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    ASSERT_EQ(b.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // get() rethrows an exception from the worker, which would otherwise go unnoticed.
    a.get();
    b.get();
    for (const char* t : {"pos_orders", "payments"}) {
        const auto rows = store->readTable(t);
        // Two workers with 50 rounds each append 100 rows to each table, so the ids must run from
        // 1 to 100 without gaps.
        ASSERT_EQ(rows.size(), 2u * kRounds);
        // Ids handed out inside the unit never repeat.
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]["id"], i + 1);
    }
}

TEST_F(RowsTest, AnOlderFileGetsTheManifestsNewColumnsFilledFromItsRecords)
{
    store->writeTable("pos_orders", seed());
    // Closes the store before another connection alters the file's structure.
    store.reset();
    {
        // A file from before the state column was indexed.
        SqliteDatabase db = SqliteDatabase::openPlain(folder + "/" + AppDatabase::kFileName);
        // SQLite refuses to drop a column that an index still uses, so the three indexes
        // containing state go first.
        db.exec("DROP INDEX idx_pos_orders_for_delivery__state__delivery_man_id");
        db.exec("DROP INDEX idx_pos_orders_delivery_man_id__state__date_order");
        db.exec("DROP INDEX idx_pos_orders_state");
        db.exec("ALTER TABLE pos_orders DROP COLUMN state");
    }
    store = std::make_unique<SimpleDatabaseService>(folder);
    // Finding both drafts proves that reopening added the column and filled it from the stored
    // records; the append below shows that new records fill it too.
    EXPECT_EQ(store->countRecords("pos_orders", "state", "draft"), 2u);
    store->appendRecords("pos_orders", {Json{{"id", 4}, {"state", "draft"}}});
    EXPECT_EQ(store->countRecords("pos_orders", "state", "draft"), 3u);
}

// The sum of a key over the records of one value of an indexed column:
// other values, keys that are not numbers and missing keys add nothing.
TEST_F(RowsTest, ASumGoesOverTheMatchingRecordsOnly)
{
    store->writeTable(
        "product_moves",
        {Json{{"id", 1}, {"product_id", 4}, {"quantity", 2.5}}, Json{{"id", 2}, {"product_id", 4}, {"quantity", -1}},
         Json{{"id", 3}, {"product_id", 5}, {"quantity", 100}}, Json{{"id", 4}, {"product_id", 4}, {"quantity", "7"}},
         Json{{"id", 5}, {"product_id", 4}}});
    // 2.5 and -1 add up to 1.5. The text "7" is not converted, and the 100 belongs to product 5.
    EXPECT_DOUBLE_EQ(store->sumRecords("product_moves", "product_id", 4, "quantity"), 1.5);
    // No matching record gives 0.0, not an error.
    EXPECT_DOUBLE_EQ(store->sumRecords("product_moves", "product_id", 6, "quantity"), 0.0);
    // The summed key is a plain key name, the column an indexed one.
    for (const char* field : {"", "quantity') --", "$.quantity", "a.b"})
        EXPECT_THROW(store->sumRecords("product_moves", "product_id", 4, field), PosError) << field;
    EXPECT_THROW(store->sumRecords("product_moves", "variant_name", 4, "quantity"), PosError);
}

// Moves stored while the table indexed a "date" that no move carries: once
// the file is opened again, they are found by the move_date they carry.
TEST_F(RowsTest, MovesOfAnOlderFileAreFoundByTheirMoveDate)
{
    store->writeTable("product_moves", {Json{{"id", 1}, {"product_id", 4}, {"move_date", "2026-03-01T08:00:00.000"}},
                                        Json{{"id", 2}, {"product_id", 4}, {"move_date", "2026-03-02T08:00:00.000"}}});
    store.reset();
    {
        SqliteDatabase db = SqliteDatabase::openPlain(folder + "/" + AppDatabase::kFileName);
        db.exec("DROP INDEX idx_product_moves_move_date");
        db.exec("ALTER TABLE product_moves DROP COLUMN move_date");
        // Recreates the old layout, whose date column stays empty because the moves carry
        // move_date instead.
        db.exec("ALTER TABLE product_moves ADD COLUMN date TEXT");
    }
    store = std::make_unique<SimpleDatabaseService>(folder);
    // The bounds cover a whole day without naming its times: the bare date sorts before any text
    // that continues it, and "~" sorts after the "T" that follows the date in a stored time.
    const auto march2 =
        store->findRecordsBetween("product_moves", "move_date", Json("2026-03-02"), Json("2026-03-02~"));
    ASSERT_EQ(march2.size(), 1u);
    EXPECT_EQ(march2.front()["id"], 2);
}

// The ids of the products one of whose unit barcodes is the barcode.
std::vector<long long> holdersOf(SimpleDatabaseService& store, const char* barcode)
{
    // Ids come back once per product, in the order the lookup returns them; the lookup is reached
    // through a unit's table.
    return store.inUnit({"products"}, [&](StoreUnit& unit) {
        std::vector<long long> ids;
        for (const Json& row : unit.table("products").whereListed("uom_barcode", barcode))
            ids.push_back(row["id"].get<long long>());
        return ids;
    });
}

// Takes the column name instead of the barcode, so a test can ask for a column that is not a
// listed one.
std::size_t holdersOfColumn(SimpleDatabaseService& store, const char* listed)
{
    return store.inUnit({"products"},
                        [&](StoreUnit& unit) { return unit.table("products").whereListed(listed, "1").size(); });
}

Json withUnitBarcodes(long long id, std::initializer_list<Json> items)
{
    return Json{{"id", id}, {"name", "P" + std::to_string(id)}, {"uom_barcodes", Json(items)}};
}

Json unitBarcode(const char* barcode) { return Json{{"uomId", "2"}, {"uomName", "Box"}, {"barcode", barcode}}; }

// The barcodes inside a product's list of unit barcodes are found through an
// index the database keeps in step with every kind of write.
TEST_F(RowsTest, ListedValuesFollowEveryWrite)
{
    // Product 2 lists 222 twice but must be found once. Product 3 holds text instead of a list,
    // and product 4 holds a bare text, an empty barcode and a number; none of these may be indexed
    // or break the write.
    store->writeTable("products", {withUnitBarcodes(1, {unitBarcode("111"), unitBarcode("222")}),
                                   withUnitBarcodes(2, {unitBarcode("222"), unitBarcode("222")}),
                                   Json{{"id", 3}, {"uom_barcodes", "not a list"}},
                                   withUnitBarcodes(4, {Json("333"), unitBarcode(""), Json{{"barcode", 333}}})});
    EXPECT_EQ(holdersOf(*store, "111"), std::vector<long long>({1}));
    EXPECT_EQ(holdersOf(*store, "222"), std::vector<long long>({1, 2}));
    EXPECT_TRUE(holdersOf(*store, "333").empty());
    // Product 4 does carry an empty barcode, yet searching for an empty one finds nothing.
    EXPECT_TRUE(holdersOf(*store, "").empty());

    // Each call takes a different write path: product 5 is added and later deleted, the merge
    // swaps 111 and 222 for 999, and the replacement drops product 2's list. Entries left over
    // from the old lists would show up in the checks below.
    store->appendRecords("products", {withUnitBarcodes(5, {unitBarcode("555")})});
    store->mergeRecord("products", 1, Json{{"uom_barcodes", Json::array({unitBarcode("999")})}});
    store->replaceRecord("products", 2, Json{{"name", "no units"}});
    store->deleteRecord("products", 5);
    EXPECT_EQ(holdersOf(*store, "999"), std::vector<long long>({1}));
    EXPECT_TRUE(holdersOf(*store, "111").empty());
    EXPECT_TRUE(holdersOf(*store, "222").empty());
    EXPECT_TRUE(holdersOf(*store, "555").empty());

    // Rewriting the table as a whole must keep product 1's entry and add the one for product 6.
    store->updateTable("products", [](std::vector<Json> rows) {
        rows.push_back(withUnitBarcodes(6, {unitBarcode("999")}));
        return rows;
    });
    EXPECT_EQ(holdersOf(*store, "999"), std::vector<long long>({1, 6}));
    store->writeTable("products", {});
    EXPECT_TRUE(holdersOf(*store, "999").empty());

    // A name that is not a listed column is refused; the index is the
    // database's own, no business table of backups and mirrors.
    EXPECT_THROW(holdersOfColumn(*store, "barcode"), PosError);
    std::vector<std::string> tables;
    store->withDatabase([&](AppDatabase& db) { tables = db.tableNames(); });
    // Finding products first shows that the list of names is filled, so the absence checked next
    // means something.
    EXPECT_NE(std::find(tables.begin(), tables.end(), "products"), tables.end());
    EXPECT_EQ(std::find(tables.begin(), tables.end(), "products__uom_barcode"), tables.end());
}

TEST_F(RowsTest, AnOlderFileGetsItsListedValuesIndexedFromItsRecords)
{
    store->writeTable("products", {withUnitBarcodes(1, {unitBarcode("111")}), Json{{"id", 2}}});
    store.reset();
    {
        // A file from before unit barcodes were indexed.
        SqliteDatabase db = SqliteDatabase::openPlain(folder + "/" + AppDatabase::kFileName);
        // The triggers go as well as the index table, since the older file has neither.
        for (const char* trigger : {"insert", "update", "delete"})
            db.exec(std::string("DROP TRIGGER products__uom_barcode_") + trigger);
        db.exec("DROP TABLE products__uom_barcode");
    }
    store = std::make_unique<SimpleDatabaseService>(folder);
    EXPECT_EQ(holdersOf(*store, "111"), std::vector<long long>({1}));
    // Product 1 was indexed on opening. This later write checks that the upkeep is back too, so
    // product 2 is found without another reopening.
    store->mergeRecord("products", 2, Json{{"uom_barcodes", Json::array({unitBarcode("111")})}});
    EXPECT_EQ(holdersOf(*store, "111"), std::vector<long long>({1, 2}));
}

}  // namespace
