/*
 * Checks how products, variants and attributes are stored through the catalog accessors: which ids
 * new records get, how a given id is matched, what a change merges and stamps, and when nothing is
 * written. Each test fills a table through the store, calls an accessor and compares the whole
 * table afterwards. Whether a table was written is read from the .bak copy beside its mirror file,
 * so such a check needs markUnwritten before the call. The clock is fixed for each test, which
 * makes the time stamps exact. Update and delete match ids by different rules, and several tests
 * turn on that difference.
 */
#include "core/catalog/catalog_accessors.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "support/held_write.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QFile>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <limits>

using namespace std::chrono_literals;

namespace {

// The milliseconds are not zero, so a stamp that dropped them would not match the text below.
const QDateTime kNow(QDate(2025, 1, 31), QTime(14, 5, 9, 123));
// 9007199254740991 is 2^53 - 1; up to there a double holds every integer exactly, so an id
// survives a reader that keeps numbers as doubles.
constexpr long long kLargestId = RecordIds::kLargestId;
const QString kNowText = QStringLiteral("2025-01-31T14:05:09.123");

// The order of the members matters: the store opens in the folder of home, and catalog is built on
// the store, so each has to be declared after the one it needs.
struct AccessorTest : ::testing::Test {
    TempDataFolder home;
    std::unique_ptr<SimpleDatabaseService> store = std::make_unique<SimpleDatabaseService>(home.dataDir());
    CatalogAccessors catalog{*store};

    void SetUp() override { Clock::setFixed(kNow); }
    void TearDown() override
    {
        // Closes the store while the clock is still fixed and the folder still exists. The catalog
        // must not be used after this line.
        store.reset();
        Clock::reset();
    }

    QString mirrorPath(const std::string& table) const
    {
        return home.dataDir() + QLatin1Char('/') + QString::fromStdString(table) + QStringLiteral(".json");
    }
    // Every write of a table that has a mirror leaves a .bak copy once the
    // mirrors have caught up: removing it first shows afterwards whether the
    // table was written.
    void markUnwritten(const std::string& table) const
    {
        // Without this flush, a mirror still pending from an earlier write could leave its .bak
        // copy after the removal and pass for a new write.
        store->flushMirrors();
        QFile::remove(mirrorPath(table) + QStringLiteral(".bak"));
    }
    // Tells whether the table was written since the last markUnwritten, not how often. It catches
    // a rewrite with the same contents, which comparing the records cannot show.
    bool writtenSinceMark(const std::string& table) const
    {
        // Lets a pending write reach the mirror first; otherwise a missing .bak copy would prove
        // nothing.
        store->flushMirrors();
        return QFile::exists(mirrorPath(table) + QStringLiteral(".bak"));
    }
    std::vector<Json> stored(const std::string& table) { return store->readTable(table); }
};

// Naming the element type makes each inner brace list one Json record, instead of leaving the
// choice to the constructors of vector.
std::vector<Json> records(std::initializer_list<Json> list) { return std::vector<Json>(list); }

}  // namespace

// A missing id, null, 0 and 0.0 all ask for a new id, which is the largest stored one plus one:
// after 3 and 9 comes 10. An id that is given is kept without a check for duplicates, so with 25
// stored and 25 given the table ends with two records of that id.
TEST_F(AccessorTest, NewProductIdsFollowTheLargestStoredId)
{
    struct Case {
        const char* name;
        std::vector<Json> table;
        Json product;
        long long id;
    };
    const Case cases[] = {
        {"empty table", {}, Json{{"name", "Tea"}}, 1},
        {"largest plus one, a product without id ignored", records({{{"id", 3}}, {{"id", 9}}, {{"name", "no id"}}}),
         Json{{"name", "Tea"}}, 10},
        {"null id", records({{{"id", 4}}}), Json{{"id", nullptr}, {"name", "Tea"}}, 5},
        {"zero id", records({{{"id", 4}}}), Json{{"id", 0}, {"name", "Tea"}}, 5},
        {"floating zero id", records({{{"id", 4}}}), Json{{"id", 0.0}, {"name", "Tea"}}, 5},
        {"a smaller fraction is passed over", records({{{"id", 12}}, {{"id", 9.5}}}), Json{{"name", "Tea"}}, 13},
        {"given id kept even when taken", records({{{"id", 25}}}), Json{{"id", 25}, {"name", "Tea"}}, 25},
        {"up to the largest id", records({{{"id", kLargestId - 1}}}), Json{{"name", "Tea"}}, kLargestId},
        {"the largest id given", {}, Json{{"id", kLargestId}, {"name", "Tea"}}, kLargestId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole table, so no case sees the records of the one before.
        store->writeTable("products", c.table);
        Json product = c.product;
        // A creation time brought along by the caller must be overwritten by the clock.
        product["created_at"] = "given";
        // The insert also changes its argument: the id and both stamps are put into product, and
        // the stored record equals it.
        EXPECT_EQ(catalog.insertProduct(product), c.id);

        EXPECT_EQ(product["id"], c.id);
        EXPECT_EQ(product["created_at"], kNowText.toStdString());
        EXPECT_EQ(product["updated_at"], kNowText.toStdString());
        const auto after = stored("products");
        ASSERT_EQ(after.size(), c.table.size() + 1);
        EXPECT_EQ(after.back(), product);
    }
}

// Covers ids that are given and ids already stored. A stored fraction matters when it is the
// largest: 9.5 over 3 stops the insert, while the test above passes over 9.5 below 12. The limit
// holds for negative ids too, and the largest 64-bit integer, to which one cannot be added without
// overflow, gets the same kind of message.
TEST_F(AccessorTest, BadIdsAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::vector<Json> table;
        Json product;
        const char* message;
    };
    const Case cases[] = {
        {"text id given", {}, Json{{"id", "7"}}, "Id must be an integer: \"7\""},
        {"fraction given", {}, Json{{"id", 7.5}}, "Id must be an integer: 7.5"},
        {"boolean given", {}, Json{{"id", true}}, "Id must be an integer: true"},
        {"largest stored id is a fraction", records({{{"id", 3}}, {{"id", 9.5}}}), Json::object(),
         "Stored id is not an integer: 9.5"},
        {"stored text id", records({{{"id", 3}}, {{"id", "12"}}}), Json::object(),
         "Stored id is not an integer: \"12\""},
        {"the largest id stored", records({{{"id", kLargestId}}}), Json::object(),
         "No id is left after 9007199254740991: ids end at 9007199254740991"},
        {"the largest 64-bit integer stored", records({{{"id", std::numeric_limits<long long>::max()}}}),
         Json::object(), "No id is left after 9223372036854775807: ids end at 9007199254740991"},
        {"an id beyond the largest given",
         {},
         Json{{"id", kLargestId + 1}},
         "Id 9007199254740992 is beyond the largest id, 9007199254740991"},
        {"a negative id beyond it given",
         {},
         Json{{"id", -kLargestId - 1}},
         "Id -9007199254740992 is beyond the largest id, 9007199254740991"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->writeTable("products", c.table);
        markUnwritten("products");
        Json product = c.product;
        try {
            catalog.insertProduct(product);
            // Reached when the insert did not throw. It does not end the test, so the checks below
            // still show what was written.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The refusal comes before the argument is touched, so it has neither a new id nor any
        // time stamp.
        EXPECT_EQ(product, c.product);
        EXPECT_EQ(stored("products"), c.table);
        EXPECT_FALSE(writtenSinceMark("products"));
    }
}

// The id has to be chosen while the table's write lock is held. If both inserts looked up the
// largest id, 1, before waiting for their turn, both would take 2.
TEST_F(AccessorTest, OverlappingInsertsTakeDifferentIds)
{
    store->writeTable("products", records({{{"id", 1}, {"name", "Tea"}}}));
    // Declared outside the block on purpose of order: a future from std::async waits for its task
    // when destroyed. Inside the block both would be destroyed before pull, and would wait for
    // inserts that the held write still blocks.
    std::future<long long> first;
    std::future<long long> second;
    {
        HeldWrite pull(*store, "products");
        first = std::async(std::launch::async, [&] {
            Json p{{"name", "Coffee"}};
            return catalog.insertProduct(p);
        });
        second = std::async(std::launch::async, [&] {
            Json p{{"name", "Juice"}};
            return catalog.insertProduct(p);
        });
        // Three are the held write and the two inserts. Waiting for them makes sure that the
        // inserts really overlap before the block ends and lets them go.
        ASSERT_TRUE(store->writeLocks().waitUntilQueued("products", 3, 5000ms));
    }
    const long long a = first.get();
    const long long b = second.get();
    EXPECT_NE(a, b);
    // Which insert gets 2 and which gets 3 depends on the order in which the threads queued, so
    // the ids are compared as a set.
    EXPECT_EQ(std::set<long long>({a, b}), std::set<long long>({2, 3}));
    EXPECT_EQ(stored("products").size(), 3u);
}

// The stored id is turned into text and compared with "7". The number 7 and the text "7" match;
// 7.0 does not, as its text is "7.0". Reading a product and updating it follow the same rule, and
// an update that finds nothing writes nothing.
TEST_F(AccessorTest, UpdateMatchesTheIdAsText)
{
    struct Case {
        const char* name;
        Json storedId;
        bool matches;
    };
    const Case cases[] = {
        {"integer", 7, true}, {"text", "7", true},      {"floating", 7.0, false},
        {"other", 70, false}, {"null", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Json> table = records(
            {{{"id", 1}, {"name", "Tea"}},
             {{"id", c.storedId}, {"name", "Cake"}, {"qty_available", 3}, {"created_at", "2024-01-01T00:00:00.000"}}});
        store->writeTable("products", table);
        markUnwritten("products");
        EXPECT_EQ(catalog.getProductById(7), c.matches ? std::optional<Json>(table[1]) : std::nullopt);
        EXPECT_EQ(catalog.updateProduct(7, Json{{"qty_available", 5}, {"barcode", "123"}}), c.matches);
        EXPECT_EQ(writtenSinceMark("products"), c.matches);
        const auto after = stored("products");
        if (!c.matches) {
            EXPECT_EQ(after, table);
            continue;
        }
        EXPECT_EQ(after[0], table[0]);
        // The changes are merged over the record: keys not named stay, new ones are added, and
        // updated_at is stamped while created_at is kept. The id ends as the number 7 even in the
        // case where it was stored as text.
        EXPECT_EQ(after[1], (Json{{"id", 7},
                                  {"name", "Cake"},
                                  {"qty_available", 5},
                                  {"created_at", "2024-01-01T00:00:00.000"},
                                  {"barcode", "123"},
                                  {"updated_at", kNowText.toStdString()}}));
    }
}

// Compares the complete list of lines, so one trace line more, less or in another place fails the
// test. The counts are of the whole table, since an update loads and saves all its records.
TEST_F(AccessorTest, UpdateProductTracesItsWork)
{
    store->writeTable("products", records({{{"id", 1}}, {{"id", 7}, {"qty_available", 3}}}));
    // Starts after the table is filled, so nothing logged by that write gets into the list.
    LogCapture log;
    ASSERT_TRUE(catalog.updateProduct(7, Json{{"qty_available", 5}}));
    EXPECT_EQ(log.lines(), (QStringList{
                               "🟡 updateProduct called: id=7, updates={\"qty_available\":5}",
                               "🟡 Loaded 2 products from database",
                               "🟡 Before merge: qty_available=3",
                               "🟡 After merge: qty_available=5",
                               "🟡 Calling _writeTable to save 2 products...",
                               "🟡 _writeTable completed successfully",
                           }));
    EXPECT_FALSE(catalog.updateProduct(8, Json{{"name", "x"}}));
    EXPECT_TRUE(log.contains("🟡 Product id=8 NOT FOUND in database!"));
}

// A removal compares ids as JSON values: the text "7" is not equal to 7 and stays, while 7.0 is
// equal and goes. This is the reverse of what an update does with the same two ids.
TEST_F(AccessorTest, DeleteProductRemovesEqualIdsOnly)
{
    const std::vector<Json> table = records({{{"id", "7"}}, {{"id", 8}}});
    store->writeTable("products", table);
    markUnwritten("products");
    EXPECT_FALSE(catalog.deleteProduct(7));
    EXPECT_FALSE(writtenSinceMark("products"));

    store->writeTable("products", records({{{"id", 7}}, {{"id", 8}}, {{"id", 7.0}}}));
    // Every equal record is removed, here both 7 and 7.0.
    EXPECT_TRUE(catalog.deleteProduct(7));
    EXPECT_EQ(stored("products"), records({{{"id", 8}}}));
}

TEST_F(AccessorTest, IdsOfTheSameNumberInAnotherFormAreToldApart)
{
    // The id index holds 7.0 and "7" as 7; the text rule of a change and the
    // number rule of a removal still tell them apart.
    store->writeTable("products", records({{{"id", 7.0}, {"name", "Fraction"}},
                                           {{"id", 7}, {"name", "Integer"}},
                                           {{"id", "7"}, {"name", "Text"}}}));
    // Both the number 7 and the text "7" fit the text rule, yet just the first of them in table
    // order changes. The 7.0 ahead of them is passed over.
    ASSERT_TRUE(catalog.updateProduct(7, Json{{"name", "Changed"}}));
    std::vector<Json> after = stored("products");
    EXPECT_EQ(after[0]["name"], "Fraction");
    EXPECT_EQ(after[1]["name"], "Changed");
    EXPECT_EQ(after[2]["name"], "Text");

    // Removes 7.0 together with 7, though the update above had left 7.0 alone.
    ASSERT_TRUE(catalog.deleteProduct(7));
    after = stored("products");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["id"], "7");
}

// The template id is matched by the text rule: 12 and "12" belong to template 12, while null, 120,
// 12.0 and a missing key do not. Without an argument the variants come back unfiltered.
TEST_F(AccessorTest, VariantsOfATemplateAndTheirChanges)
{
    store->writeTable("product_variants", records({{{"id", 1}, {"product_tmpl_id", 12}},
                                                   {{"id", 2}, {"product_tmpl_id", "12"}},
                                                   {{"id", 3}, {"product_tmpl_id", nullptr}},
                                                   {{"id", 4}, {"product_tmpl_id", 120}},
                                                   {{"id", 5}, {"product_tmpl_id", 12.0}},
                                                   {{"id", 6}}}));
    std::vector<long long> ids;
    for (const auto& v : catalog.getProductVariants(12)) ids.push_back(v["id"].get<long long>());
    EXPECT_EQ(ids, (std::vector<long long>{1, 2}));
    EXPECT_EQ(catalog.getProductVariants().size(), 6u);

    Json variant{{"product_tmpl_id", 12}, {"name", "Large"}};
    // The largest stored id is 6, so the new variant gets 7.
    EXPECT_EQ(catalog.insertProductVariant(variant), 7);
    EXPECT_EQ(catalog.updateProductVariant(7, Json{{"name", "Extra large"}}), 7);
    EXPECT_EQ(stored("product_variants").back()["name"], "Extra large");
    try {
        // An unknown variant makes the update throw, unlike updateProduct and
        // updateProductAttribute, which return false.
        catalog.updateProductVariant(99, Json{{"name", "x"}});
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Variant with id 99 not found");
    }

    // Deleting an unknown variant writes nothing.
    markUnwritten("product_variants");
    catalog.deleteProductVariant(99);
    EXPECT_FALSE(writtenSinceMark("product_variants"));
    catalog.deleteProductVariant(7);
    EXPECT_EQ(stored("product_variants").size(), 6u);
}

// The first read of an empty table gives four default attributes. They are a start, not a
// fallback: once a user has deleted them, the table stays empty.
TEST_F(AccessorTest, AttributesStartWithTheDefaultsOnce)
{
    const auto first = catalog.getProductAttributes();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], (Json{{"id", 1},
                              {"name", "Size"},
                              {"type", "select"},
                              {"values", {"Small", "Medium", "Large", "Extra Large"}},
                              {"required", true}}));
    EXPECT_EQ(first[1]["name"], "Color");
    EXPECT_EQ(first[1]["type"], "color");
    EXPECT_EQ(first[1]["values"].size(), 6u);
    EXPECT_EQ(first[2]["name"], "Material");
    EXPECT_EQ(first[3]["values"], (Json{"Classic", "Modern", "Vintage", "Sport"}));
    EXPECT_EQ(first[3]["required"], false);

    const Json fit{{"id", 1}, {"name", "Fit"}};
    // The id 1 brought along is not kept, unlike in insertProduct; the new attribute follows the
    // four defaults as 5.
    EXPECT_EQ(catalog.insertProductAttribute(fit), 5);
    EXPECT_EQ(fit, (Json{{"id", 1}, {"name", "Fit"}}));
    EXPECT_EQ(stored("product_attributes").back(), (Json{{"id", 5}, {"name", "Fit"}}));

    // The record to change is named by the id inside the argument, and the other keys are merged
    // into it, so the name Fit stays.
    EXPECT_TRUE(catalog.updateProductAttribute(Json{{"id", 5}, {"required", true}}));
    markUnwritten("product_attributes");
    EXPECT_FALSE(catalog.updateProductAttribute(Json{{"id", 50}, {"name", "None"}}));
    EXPECT_FALSE(catalog.deleteProductAttribute(50));
    EXPECT_FALSE(writtenSinceMark("product_attributes"));
    // The insert stored Fit without values; what is read back has an empty list in their place.
    EXPECT_EQ(catalog.getProductAttributes().back(),
              (Json{{"id", 5}, {"name", "Fit"}, {"values", Json::array()}, {"required", true}}));

    for (long long id = 1; id <= 5; ++id) EXPECT_TRUE(catalog.deleteProductAttribute(id));
    // The table is now empty but has held records. Neither the delete nor the read that follows
    // may write the defaults again.
    markUnwritten("product_attributes");
    EXPECT_FALSE(catalog.deleteProductAttribute(1));
    EXPECT_TRUE(catalog.getProductAttributes().empty());
    EXPECT_FALSE(writtenSinceMark("product_attributes"));
}

// Values become text, so 6 turns into "6" and null into "null", and a missing list becomes an
// empty one. A required flag that is not a boolean becomes false, even 1 and the text "true".
TEST_F(AccessorTest, AttributeWritesStoreTheNormalisedForm)
{
    store->writeTable("product_attributes",
                      records({{{"id", 2}, {"name", "Pack"}, {"values", {6, "12", nullptr}}, {"required", 1}},
                               {{"id", "x"}, {"name", "Odd"}, {"required", "true"}}}));
    EXPECT_EQ(catalog.getProductAttributes()[0]["values"], (Json{"6", "12", "null"}));
    // The id "x" does not get in the way of choosing the next id: 2 + 1 = 3.
    EXPECT_EQ(catalog.insertProductAttribute(Json{{"name", "Fit"}}), 3);
    // One insert rewrites the older records in their normalised form, while the new record is
    // stored as given, with its id added and no values list.
    EXPECT_EQ(stored("product_attributes"),
              records({{{"id", 2}, {"name", "Pack"}, {"values", {"6", "12", "null"}}, {"required", false}},
                       {{"id", "x"}, {"name", "Odd"}, {"required", false}, {"values", Json::array()}},
                       {{"name", "Fit"}, {"id", 3}}}));

    // Values that are not a list stop every attribute operation.
    store->writeTable("product_attributes", records({{{"id", 1}, {"values", "Small"}}}));
    EXPECT_ANY_THROW(catalog.getProductAttributes());
    EXPECT_ANY_THROW(catalog.insertProductAttribute(Json{{"name", "Fit"}}));
    EXPECT_ANY_THROW(catalog.deleteProductAttribute(1));
    // Still one record: the insert threw before it stored anything, and the delete removed
    // nothing.
    EXPECT_EQ(stored("product_attributes").size(), 1u);
}

// Whether the defaults go in depends on the records in the store. A missing mirror file must not
// make a filled table look new, or the defaults would take the place of Flavour.
TEST_F(AccessorTest, AttributesWithoutAMirrorAreNotReplacedByTheDefaults)
{
    store->writeTable("product_attributes", records({{{"id", 1}, {"name", "Flavour"}, {"values", {"Mint"}}}}));
    ASSERT_TRUE(QFile::remove(mirrorPath("product_attributes")));
    const auto attributes = catalog.getProductAttributes();
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes[0]["name"], "Flavour");
}

// Inserts without any read beforehand. The defaults have to be put in first all the same;
// otherwise the new attribute would be alone in the table, and a table with records no longer gets
// them.
TEST_F(AccessorTest, FirstAttributeChangeStartsFromTheDefaults)
{
    EXPECT_EQ(catalog.insertProductAttribute(Json{{"id", 1}, {"name", "Fit"}}), 5);
    const auto attributes = stored("product_attributes");
    ASSERT_EQ(attributes.size(), 5u);
    EXPECT_EQ(attributes[0]["name"], "Size");
    EXPECT_EQ(attributes[4], (Json{{"id", 5}, {"name", "Fit"}}));
}
