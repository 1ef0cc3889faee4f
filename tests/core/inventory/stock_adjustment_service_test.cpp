/*
 * Runs stock counts against a store built anew for each test or table case and checks the rows
 * they leave behind. A count goes in as lines carrying their own on hand, count and cost; changed
 * lines come out as product moves, one report and, where the value is large enough, journal
 * entries. The tests read those tables back, so they also pin the numbering, the accounts made on
 * first use and the fact that a failed count writes nothing. The remaining tests cover paging,
 * parsing of stored reports and the smallest value that posts an entry.
 */
#include "core/inventory/stock_adjustment_service.h"
#include "core/accounting/journal_entry.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/inventory/inventory_services.h"
#include "support/branch_scale.h"
#include "support/broken_table.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using CountKind = StockCountLine::Kind;

// Decimals as binary reals carry them.
constexpr double kCountSlack = 1e-9;

// Template 1 "Shirt" with its variants 10 "Shirt S" and 11 "Shirt L";
// templates 2 "Cap" and 3 "Mug" without variants. No chart of accounts.
struct CountGraph {
    // Has to stay the first member: the two references below bind into it, and members are
    // initialised in the order they are declared.
    TestGraph<InventoryServices> graph;
    SimpleDatabaseService& store = graph.store;
    StockAdjustmentService& counts = graph.stockAdjustments;

    // Stored quantities start at 0, while many cases pass lines with another on hand. The expected
    // moves follow the line: on hand 1 and count 3 give a move of 2, whatever the store holds.
    CountGraph()
    {
        store.writeTable("products", {Json{{"id", 1}, {"name", "Shirt"}, {"qty_available", 0.0}},
                                      Json{{"id", 2}, {"name", "Cap"}, {"qty_available", 0.0}},
                                      Json{{"id", 3}, {"name", "Mug"}, {"qty_available", 0.0}}});
        store.writeTable("product_variants",
                         {Json{{"id", 10}, {"product_tmpl_id", 1}, {"name", "Shirt S"}, {"qty_available", 0.0}},
                          Json{{"id", 11}, {"product_tmpl_id", 1}, {"name", "Shirt L"}, {"qty_available", 0.0}}});
    }

    std::vector<Json> rows(const char* table) { return store.readTable(table); }
};

// The line is filled by position, and on hand and count are neighbouring doubles. Swapping them
// would still compile and would flip the sign of each expected difference.
StockCountLine countedGood(long long id, const char* name, double onHand, double count, std::optional<double> cost)
{
    return {CountKind::product, id, std::nullopt, QString::fromUtf8(name), onHand, count, cost, std::nullopt};
}

// The id is the variant's own; the template's id goes into the last field, which stays empty for a
// plain product.
StockCountLine countedVariant(long long id, long long templateId, const char* name, double onHand, double count,
                              std::optional<double> cost)
{
    return {CountKind::variant, id, std::nullopt, QString::fromUtf8(name), onHand, count, cost, templateId};
}

// One side of a posted entry: the account's code, the debit and the credit.
struct EntrySide {
    std::string code;
    double debit;
    double credit;
};

// One count in a store of its own. The lists moved and values run in parallel, one element per
// changed item; an empty moved means that the count must return no id and store no report.
struct AdjustmentCase {
    const char* what;
    std::vector<StockCountLine> items;
    std::vector<double> moved;          // the moves' quantities, in order
    std::vector<double> values;         // the report's value differences, in order
    std::vector<EntrySide> firstEntry;  // empty: no entry
    // Checked in every case, also when firstEntry is empty, so a case that posts nothing has to
    // state 0 here.
    std::size_t entries;
    QString label;  // of the first entry's lines
};

}  // namespace

TEST(StockAdjustmentService, CountsByTheTable)
{
    // Two thresholds apply one after the other. The quantity must differ by more than 0.001 to
    // give a move, and the resulting value, difference times cost, must be large enough to post:
    // 0.5 at a cost of 0.01 is 0.005, which moves stock without an entry, while 0.0015 at 10 is
    // 0.015 and posts. With a cost of -3.5 a gain of 2 is worth -7, yet it still debits 1500 with
    // 7.
    const std::vector<AdjustmentCase> cases = {
        {"differences of 0.001 or less change nothing",
         {countedGood(2, "Cap", 5, 5.001, 10), countedGood(3, "Mug", 2, 1.999, 10)},
         {},
         {},
         {},
         0,
         {}},
        {"a difference of 0.0015 is processed",
         {countedGood(2, "Cap", 5, 5.0015, 10)},
         {0.0015},
         {0.015},
         {{"1500", 0.015, 0}, {"6000", 0, 0.015}},
         1,
         QStringLiteral("Stock Adjustment - Cap")},
        {"a value difference of 0.005 moves stock but posts nothing",
         {countedGood(2, "Cap", 1, 1.5, 0.01)},
         {0.5},
         {0.005},
         {},
         0,
         {}},
        {"an item without a cost has no value and no entry",
         {countedGood(2, "Cap", 1, 3, std::nullopt)},
         {2},
         {0},
         {},
         0,
         {}},
        {"a gain debits the inventory",
         {countedGood(2, "Cap", 1, 3, 3.5)},
         {2},
         {7},
         {{"1500", 7, 0}, {"6000", 0, 7}},
         1,
         QStringLiteral("Stock Adjustment - Cap")},
        {"a loss debits the cost of goods sold",
         {countedGood(2, "Cap", 3, 1, 3.5)},
         {-2},
         {-7},
         {{"6000", 7, 0}, {"1500", 0, 7}},
         1,
         QStringLiteral("Stock Adjustment - Cap")},
        {"a negative cost: the sides follow the quantity, the amount the magnitude",
         {countedGood(2, "Cap", 1, 3, -3.5)},
         {2},
         {-7},
         {{"1500", 7, 0}, {"6000", 0, 7}},
         1,
         QStringLiteral("Stock Adjustment - Cap")},
        {"a variant is named after itself and counted under its template",
         {countedVariant(11, 1, "Shirt L", 0, 4, 2), countedGood(3, "Mug", 1, 1, 5)},
         {4},
         {8},
         {{"1500", 8, 0}, {"6000", 0, 8}},
         1,
         QStringLiteral("Stock Adjustment - Shirt L (Shirt L)")},
    };
    for (const AdjustmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new graph per case restarts ids and numbers, which is why each case can expect report
        // 1 and ADJ/00001.
        CountGraph g;
        const std::optional<long long> id = g.counts.process(c.items, QStringLiteral("Counted"));
        const std::vector<Json> moves = g.rows("product_moves");
        // The loop below indexes both lists by the same i, so a size mismatch has to end the test
        // here.
        ASSERT_EQ(moves.size(), c.moved.size());
        for (std::size_t i = 0; i < moves.size(); ++i) {
            EXPECT_NEAR(moves[i]["quantity"].get<double>(), c.moved[i], kCountSlack);
            EXPECT_EQ(moves[i]["move_type"], "adjustment");
            EXPECT_EQ(moves[i]["notes"], "Stock Adjustment ADJ/00001");
        }
        const std::vector<Json> entries = g.rows("journal_entries");
        EXPECT_EQ(entries.size(), c.entries);
        // A count without changes must not use up a number either: the next one offered is still
        // ADJ/00001.
        if (c.moved.empty()) {
            EXPECT_FALSE(id.has_value());
            EXPECT_TRUE(g.rows(StockAdjustmentService::kTable).empty());
            EXPECT_EQ(g.counts.generateReportNumber(), QStringLiteral("ADJ/00001"));
            continue;
        }
        ASSERT_EQ(id, 1);
        const std::optional<StockAdjustmentReport> report = g.counts.getReportById(1);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->name, QStringLiteral("ADJ/00001"));
        EXPECT_EQ(report->notes, QStringLiteral("Counted"));
        // Only changed items get a report line. In the variant case Mug is counted at its on hand
        // of 1, so two items give one line.
        ASSERT_EQ(report->lines.size(), c.values.size());
        double total = 0;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_NEAR(report->lines[i].valueDifference, c.values[i], kCountSlack);
            total += c.values[i];
        }
        EXPECT_NEAR(report->totalValueDifference, total, kCountSlack);
        // Leaves out only the look at the entry's contents; the number of entries was compared
        // above.
        if (c.firstEntry.empty()) continue;
        const JournalEntry entry = JournalEntry::fromMap(entries.front());
        EXPECT_EQ(entry.state, QStringLiteral("posted"));
        EXPECT_EQ(entry.referenceType, QStringLiteral("stock_adjustment"));
        EXPECT_EQ(entry.referenceName, QStringLiteral("ADJ/00001"));
        // The entry refers to its report by type and name; the id stays empty.
        EXPECT_FALSE(entry.referenceId.has_value());
        EXPECT_EQ(entry.journalName, QStringLiteral("Stock Move Entry"));
        ASSERT_EQ(entry.lines.size(), c.firstEntry.size());
        // Order matters here: the debit side is expected first, so a gain lists 1500 before 6000
        // and a loss the reverse.
        for (std::size_t i = 0; i < entry.lines.size(); ++i) {
            EXPECT_EQ(entry.lines[i].accountCode.toStdString(), c.firstEntry[i].code);
            EXPECT_NEAR(entry.lines[i].debit, c.firstEntry[i].debit, kCountSlack);
            EXPECT_NEAR(entry.lines[i].credit, c.firstEntry[i].credit, kCountSlack);
            EXPECT_EQ(entry.lines[i].label, c.label);
        }
    }
}

TEST(StockAdjustmentService, AVariantLineNamesItsTemplateAndItself)
{
    CountGraph g;
    ASSERT_TRUE(g.counts.process({countedVariant(10, 1, "Shirt S", 0, 2, 1)}, std::nullopt));
    // The line is copied out because the optional report is a temporary that ends with this
    // statement; a reference into it would dangle.
    const AdjustmentLine line = g.counts.getReportById(1)->lines.at(0);
    EXPECT_EQ(line.productId, 1);
    // The product id is the template's, but the product name is the variant's own, not "Shirt".
    EXPECT_EQ(line.productName, QStringLiteral("Shirt S"));
    EXPECT_EQ(line.variantId, 10);
    EXPECT_EQ(line.variantName, QStringLiteral("Shirt S"));
    EXPECT_EQ(g.rows("product_moves").at(0)["variant_id"], 10);
    // The counted quantities are the on hand now: the variant's, then its template's sum.
    EXPECT_EQ(g.rows("product_variants")[0]["qty_available"], 2.0);
    // The sum over both variants: 2 for Shirt S and 0 for Shirt L.
    EXPECT_EQ(g.rows("products")[0]["qty_available"], 2.0);
}

// The first count runs in a store without accounts or a journal and has to create them; the
// second, a loss, must reuse the same rows although it debits the other account.
TEST(StockAdjustmentService, MakesTheAccountsAndTheJournalOnceThenFindsThem)
{
    CountGraph g;
    ASSERT_TRUE(g.counts.process({countedGood(2, "Cap", 0, 1, 3), countedGood(3, "Mug", 0, 2, 3)}, std::nullopt));
    ASSERT_TRUE(g.counts.process({countedGood(2, "Cap", 1, 0, 3)}, std::nullopt));
    const std::vector<Json> accounts = g.rows("account_account");
    ASSERT_EQ(accounts.size(), 2u);
    // Ids show the order of creation: 6000 is made before 1500, even though a gain debits 1500.
    EXPECT_EQ(accounts[0]["code"], "6000");
    EXPECT_EQ(accounts[0]["id"], 1);
    EXPECT_EQ(accounts[1]["code"], "1500");
    EXPECT_EQ(accounts[1]["id"], 2);
    const std::vector<Json> journals = g.rows("account_journal");
    ASSERT_EQ(journals.size(), 1u);
    EXPECT_EQ(journals[0]["code"], "STK");
    EXPECT_EQ(journals[0]["active"], 1);
    const std::vector<Json> entries = g.rows("journal_entries");
    ASSERT_EQ(entries.size(), 3u);
    for (const Json& e : entries) EXPECT_EQ(e["journal_id"], journals[0]["id"]);
    // Entries and reports are numbered apart. The first count posts two entries and the second
    // one, so the third entry belongs to report ADJ/00002.
    EXPECT_EQ(entries[2]["name"], "JE/00003");
    EXPECT_EQ(entries[2]["reference_name"], "ADJ/00002");
    EXPECT_EQ(g.counts.getReportById(2)->name, QStringLiteral("ADJ/00002"));
}

// Lets the first item's entry through and fails on the second, so that moves, accounts and one
// entry have to be undone together.
TEST(StockAdjustmentService, AFailedSecondEntryLeavesNothingWritten)
{
    CountGraph g;
    // A trigger can only be created on an existing table, hence this write of no rows beforehand.
    g.store.writeTable("journal_entries", {});
    // ABORT undoes just the failing statement and keeps earlier changes of the transaction, so the
    // empty tables below depend on the count rolling back as a whole. The condition matches memos
    // ending in "- Mug", which spares the entry for Cap.
    g.store.appDb().sql().exec(
        "CREATE TRIGGER fail_second_entry BEFORE INSERT ON journal_entries WHEN json_extract(NEW.data, '$.memo') "
        "LIKE '%- Mug' BEGIN SELECT RAISE(ABORT, 'the disk said no'); END");
    const std::vector<StockCountLine> items = {countedGood(2, "Cap", 0, 4, 1), countedGood(3, "Mug", 0, 6, 1)};
    EXPECT_THROW(g.counts.process(items, std::nullopt), std::exception);
    // The same failure through the other entry point: process passes the exception on,
    // processAdjustment turns it into an empty result.
    EXPECT_FALSE(g.counts.processAdjustment(items, std::nullopt).has_value());
    EXPECT_TRUE(g.rows("product_moves").empty());
    EXPECT_TRUE(g.rows("journal_entries").empty());
    EXPECT_TRUE(g.rows(StockAdjustmentService::kTable).empty());
    EXPECT_TRUE(g.rows("account_account").empty());
    EXPECT_EQ(g.rows("products")[1]["qty_available"], 0.0);

    g.store.appDb().sql().exec("DROP TRIGGER fail_second_entry");
    // The same lines now succeed with id 1 and number ADJ/00001, so the two failed attempts
    // consumed neither.
    EXPECT_EQ(g.counts.process(items, std::nullopt), 1);
    EXPECT_EQ(g.counts.getReportById(1)->name, QStringLiteral("ADJ/00001"));
    EXPECT_EQ(g.rows("journal_entries").size(), 2u);
    EXPECT_EQ(g.rows("products")[2]["qty_available"], 6.0);
}

TEST(StockAdjustmentService, AMoveThatCannotBeMadeStopsTheCountBeforeAnyWrite)
{
    CountGraph g;
    // Cap comes first and is valid, variant 99 does not exist. That no move for Cap is found
    // afterwards shows that one bad line stops the whole count.
    const std::vector<StockCountLine> items = {countedGood(2, "Cap", 0, 4, 1), countedVariant(99, 1, "Gone", 0, 1, 1)};
    EXPECT_THROW(g.counts.process(items, std::nullopt), std::exception);
    EXPECT_TRUE(g.rows("product_moves").empty());
    EXPECT_TRUE(g.rows(StockAdjustmentService::kTable).empty());
}

TEST(StockAdjustmentService, UnreadableReportsReadAsNoneAndAreKeptByTheNextCount)
{
    CountGraph g;
    ASSERT_TRUE(g.counts.process({countedGood(2, "Cap", 0, 1, 1)}, std::nullopt));
    breakStoredTable(g.store, StockAdjustmentService::kTable);
    EXPECT_TRUE(g.counts.getAllReports().empty());
    EXPECT_FALSE(g.counts.getReportById(1).has_value());
    // The new report gets id 2 although report 1 can't be read, so the damaged row still holds its
    // id and isn't overwritten.
    EXPECT_EQ(g.counts.process({countedGood(2, "Cap", 1, 2, 1)}, std::nullopt), 2);
    EXPECT_EQ(g.store.countRecords(StockAdjustmentService::kTable), 2u) << "the damaged report stays";
}

TEST(StockAdjustmentService, PagesNewestFirst)
{
    CountGraph g;
    // Each round raises Cap by one, from i - 1 to i. A round without a difference would make no
    // report and break the match between i and the id.
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(g.counts.process({countedGood(2, "Cap", i - 1, i, 1)}, std::nullopt), i);
    const StockAdjustmentService::Page first = g.counts.page(std::nullopt, 2);
    ASSERT_EQ(first.reports.size(), 2u);
    EXPECT_EQ(first.reports[0].header.name, QStringLiteral("ADJ/00005"));
    EXPECT_EQ(first.reports[1].header.name, QStringLiteral("ADJ/00004"));
    EXPECT_TRUE(first.reports[0].header.lines.empty()) << "lines are read when a report is opened";
    EXPECT_EQ(first.reports[0].lineCount(), 1u);
    // The cursor is the id of the last report shown and is exclusive: after 5 and 4 it is 4, and
    // the next page starts at 3.
    ASSERT_EQ(first.nextBelowId, 4);
    const StockAdjustmentService::Page rest = g.counts.page(first.nextBelowId, 10);
    ASSERT_EQ(rest.reports.size(), 3u);
    EXPECT_EQ(rest.reports[2].header.name, QStringLiteral("ADJ/00001"));
    // An empty cursor marks the end; three reports under a limit of 10 leave nothing to fetch.
    EXPECT_FALSE(rest.nextBelowId.has_value());
}

TEST(StockAdjustmentService, ReportsReadStrictly)
{
    const Json line{{"product_id", 1},      {"product_name", "Cap"}, {"variant_id", nullptr}, {"variant_name", nullptr},
                    {"onhand_qty", 1},      {"counted_qty", 2.5},    {"difference", 1.5},     {"cost", 2},
                    {"value_difference", 3}};
    Json report{{"id", 4},
                {"name", "ADJ/00004"},
                {"adjustment_date", "2026-03-01T14:05:09.123"},
                {"lines", Json::array({line})},
                {"total_value_difference", 3},
                {"notes", nullptr}};
    const StockAdjustmentReport read = StockAdjustmentReport::fromMap(report);
    EXPECT_EQ(read.lines.at(0).countedQty, 2.5);
    EXPECT_EQ(read.totalValueDifference, 3.0);
    // The map has no created_at, and that is accepted: the date is merely invalid. Writing the
    // report back still yields a string for it, as checked below.
    EXPECT_FALSE(read.createdAt.isValid());
    const Json written = read.toMap();
    // JSON numbers compare by value, so the integer 1 read in equals a 1.0 written out.
    EXPECT_EQ(written["lines"][0], line);
    EXPECT_TRUE(written["notes"].is_null());
    EXPECT_TRUE(written["created_at"].is_string());

    for (const char* key : {"name", "adjustment_date", "lines", "total_value_difference"}) {
        SCOPED_TRACE(key);
        // Erases from a new copy each time, so exactly one key is missing and the exception can be
        // put down to it.
        Json broken = report;
        broken.erase(key);
        EXPECT_THROW(StockAdjustmentReport::fromMap(broken), std::exception);
    }
    Json badLine = report;
    // A number held as text is refused, not converted.
    badLine["lines"][0]["cost"] = "2";
    EXPECT_THROW(StockAdjustmentReport::fromMap(badLine), std::exception);
    // Reading only the header doesn't check the lines' values, so a report with a bad line can
    // still be listed.
    EXPECT_NO_THROW(StockAdjustmentReport::headerFromMap(badLine));
}

// A value difference posts its entry from one unit of the branch currency on.
TEST(StockAdjustmentEntries, ADifferenceOfOneUnitOfTheCurrencyPostsItsEntry)
{
    struct Case {
        int decimals;
        double difference;
        bool posts;
    };
    // The magnitude decides, not the sign. With two decimals the unit is 0.01, with three 0.001,
    // so 0.005 posts only in the second. In binary, 0.29 - 0.28 comes out slightly below 0.01 and
    // must still count as a full unit, which a bare comparison would miss.
    const Case cases[] = {
        {2, 0.005, false},  {2, -0.0099, false}, {2, 0.01, true},   {2, -0.01, true}, {2, 0.29 - 0.28, true},
        {3, 0.0005, false}, {3, 0.001, true},    {3, -0.001, true}, {3, 0.005, true}, {3, 0.0009, false},
    };
    for (const Case& c : cases) {
        // postsEntry receives no decimals as an argument, so this object has to exist while it is
        // called.
        const BranchScale scale(c.decimals);
        EXPECT_EQ(StockAdjustmentService::postsEntry(c.difference), c.posts) << c.decimals << " " << c.difference;
    }
}
