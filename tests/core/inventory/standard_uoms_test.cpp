/*
 * Checks the set-up of the units of measure at start-up, which works in three steps: make the
 * missing standard categories, classify stored units that predate categories, then add missing
 * standard units and repair category links. The first step returns the category ids by name, and
 * the other two need them, so the order is fixed. Tests fill the tables, run the whole set-up or a
 * single step, and read back the rows. The log tells what each step counted, and a second run must
 * find nothing to do.
 */
#include "core/inventory/standard_uoms.h"
#include "core/common/pos_error.h"
#include "core/inventory/inventory_registration.h"
#include "support/log_capture.h"
#include "uom_fixture.h"

#include <QFile>

namespace {

QString text(const Json& v) { return QString::fromStdString(v.get<std::string>()); }

// The pointer leads into the given vector and is valid only while that vector lives unchanged. The
// name must match in full, so "Box" does not find "Box / صندوق", and nullptr means that no row has
// it.
const Json* findUnit(const std::vector<Json>& rows, const char* name)
{
    for (const Json& row : rows) {
        if (row["name"] == name) return &row;
    }
    return nullptr;
}

class StandardUomSetup : public UomFixture {
protected:
    // Path of a table's JSON copy in the data folder, named after the table.
    QString mirror(const char* table) const { return home.dataDir() + QStringLiteral("/%1.json").arg(table); }
};

}  // namespace

TEST_F(StandardUomSetup, FromEmptyTablesAddsTheFiveCategoriesAndTwentyUnits)
{
    // The capture has to exist before the set-up runs, or the messages checked at the end would be
    // missed.
    LogCapture log;
    uoms.initialize();

    const std::vector<Json> cats = categories();
    ASSERT_EQ(cats.size(), 5u);
    const std::vector<std::pair<const char*, const char*>> names{
        {"Unit", "وحدة"}, {"Weight", "وزن"}, {"Volume", "حجم"}, {"Length", "طول"}, {"Time", "وقت"}};
    for (std::size_t i = 0; i < cats.size(); ++i) {
        EXPECT_EQ(cats[i]["id"], i + 1);
        EXPECT_EQ(cats[i]["name"], names[i].first);
        EXPECT_EQ(cats[i]["name_ar"], names[i].second);
        EXPECT_EQ(cats[i]["sequence"], i + 1);
        EXPECT_EQ(cats[i]["active"], true);
    }

    const std::vector<Json> rows = units();
    ASSERT_EQ(rows.size(), 20u);
    const auto& standard = StandardUoms::units();
    // A standard unit names its category by text while the stored row holds an id. On empty tables
    // the ids follow the order of the categories, which gives this map.
    const std::map<QString, long long> categoryIds{{QStringLiteral("Unit"), 1},
                                                   {QStringLiteral("Weight"), 2},
                                                   {QStringLiteral("Volume"), 3},
                                                   {QStringLiteral("Length"), 4},
                                                   {QStringLiteral("Time"), 5}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        // The keys are compared as a list, so a change in the order they are written fails as well
        // as a missing or an extra one.
        std::vector<std::string> keys;
        for (const auto& item : row.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "category_id", "conversion_ratio", "uom_type",
                                                  "rounding", "active", "created_at", "updated_at"}));
        EXPECT_EQ(row["id"], i + 1);
        EXPECT_EQ(text(row["name"]), standard[i].name);
        EXPECT_EQ(row["category_id"], categoryIds.at(standard[i].category));
        EXPECT_EQ(row["conversion_ratio"].get<double>(), standard[i].ratio);
        EXPECT_EQ(text(row["uom_type"]), standard[i].type);
        EXPECT_EQ(row["rounding"], 0.01);
    }
    // The loop above takes its expected values from StandardUoms, so a wrong entry there would go
    // unnoticed. These literals pin a few values independently: 0.016667 is 1/60 rounded to six
    // places.
    EXPECT_EQ(rows[18]["name"], "Minute / دقيقة");
    EXPECT_EQ(rows[18]["conversion_ratio"], 0.016667);
    EXPECT_EQ(rows[12]["conversion_ratio"], 1000.0);

    EXPECT_TRUE(log.contains(QStringLiteral("✅ Added 5 standard UOM categories")));
    // The classification runs before the standard units are added, so it still finds an empty
    // table here.
    EXPECT_TRUE(log.contains(QStringLiteral("No UOMs to migrate")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Added 20 standard UOMs, repaired 0 category links")));
}

TEST_F(StandardUomSetup, ASecondStartWritesNothing)
{
    uoms.initialize();
    const std::vector<Json> before = units();
    const std::vector<Json> categoriesBefore = categories();
    // Every write leaves a mirror file: with them gone, a write would show.
    ASSERT_TRUE(QFile::remove(mirror(UomConversionService::kUomTable)));
    ASSERT_TRUE(QFile::remove(mirror(UomConversionService::kCategoryTable)));

    // The capture starts after the first run, whose success messages would otherwise defeat the
    // last check of this test.
    LogCapture log;
    uoms.initialize();
    EXPECT_FALSE(QFile::exists(mirror(UomConversionService::kUomTable)));
    EXPECT_FALSE(QFile::exists(mirror(UomConversionService::kCategoryTable)));
    EXPECT_EQ(units(), before);
    EXPECT_EQ(categories(), categoriesBefore);
    EXPECT_TRUE(log.contains(QStringLiteral("UOMs already migrated")));
    EXPECT_FALSE(log.contains(QStringLiteral("✅")));
}

TEST_F(StandardUomSetup, ExistingCategoriesAreMatchedByEitherName)
{
    // Unit matches by its name, Weights only by its Arabic name, and "  VOLUME " once spaces and
    // letter case are ignored. The row without an id matches nothing and does not disturb the
    // numbering: the largest id is 9, so Length and Time get 10 and 11.
    putCategories({Json{{"id", 4}, {"name", "Unit"}, {"name_ar", ""}},
                   Json{{"id", 9}, {"name", "Weights"}, {"name_ar", "وزن"}}, Json{{"id", 2}, {"name", "  VOLUME "}},
                   Json{{"name", "no id yet"}}});
    LogCapture log;
    const auto ids = uoms.initializeStandardCategories();
    EXPECT_EQ(ids, (UomConversionService::CategoryIds{{QStringLiteral("Unit"), 4},
                                                      {QStringLiteral("Weight"), 9},
                                                      {QStringLiteral("Volume"), 2},
                                                      {QStringLiteral("Length"), 10},
                                                      {QStringLiteral("Time"), 11}}));
    const std::vector<Json> cats = categories();
    ASSERT_EQ(cats.size(), 6u);
    EXPECT_EQ(cats[2]["name"], "  VOLUME ");  // a found category is left as it is
    EXPECT_EQ(cats[4]["name"], "Length");
    // The sequence is the place in the standard list, where Length is fourth, and not the place in
    // the table, where it is fifth.
    EXPECT_EQ(cats[4]["sequence"], 4);
    EXPECT_EQ(cats[5]["sequence"], 5);
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Added 2 standard UOM categories")));
    EXPECT_EQ(uoms.initializeStandardCategories(), ids);  // the same ids the next time
}

TEST_F(StandardUomSetup, OnlyUnitCategoryStoredGetsTheOtherFourAfterIt)
{
    putCategories({Json{{"id", 7}, {"name", "Unit"}, {"name_ar", "وحدة"}}});
    const auto ids = uoms.initializeStandardCategories();
    const std::vector<Json> cats = categories();
    ASSERT_EQ(cats.size(), 5u);
    for (std::size_t i = 1; i < cats.size(); ++i) {
        // The new ids run from 8 to 11 after the stored 7, while the sequences run from 2 to 5.
        EXPECT_EQ(cats[i]["id"], 7 + i);
        EXPECT_EQ(cats[i]["sequence"], i + 1);
    }
    EXPECT_EQ(ids.at(QStringLiteral("Unit")), 7);
}

TEST_F(StandardUomSetup, ACategoryWhoseIdIsNoNumberEndsTheSetUp)
{
    putCategories({Json{{"id", "one"}, {"name", "Unit"}}});
    // The categories come first, so an id that cannot be read ends the set-up before a unit is
    // written.
    EXPECT_THROW(uoms.initialize(), PosError);
    EXPECT_TRUE(units().empty());
}

// Units written before categories existed, sorted by the words of their names.
TEST_F(StandardUomSetup, OlderUnitsAreClassifiedOnceByWholeWords)
{
    // The name is what an older table holds; the other three members are what the classification
    // must store for it.
    struct Case {
        const char* name;
        long long category;
        double ratio;
        const char* type;
    };
    // A keyword counts only as a word of its own, but a digit before it also ends a word, so 500g
    // is read as grams while Bag is not. The number in a name does not enter the ratio: 500g gets
    // 0.001, the ratio of a gram, and not 0.5.
    const std::vector<Case> cases{
        {"Kilogram", 2, 1.0, "reference"},
        {"Bag", 1, 1.0, "reference"},            // no "g" inside a word
        {"500 ml bottle", 1, 1.0, "reference"},  // bottle comes first in trial order
        {"Milliliter", 3, 0.001, "smaller"},
        {"Centimeter", 4, 0.01, "smaller"},
        {"Pcs", 1, 1.0, "reference"},
        {"Item", 1, 1.0, "reference"},  // no "m"
        {"Roll", 1, 1.0, "reference"},  // no "l"
        {"500g", 2, 0.001, "smaller"},
        {"1.5L", 3, 1.0, "reference"},
        {"Pieces", 1, 1.0, "reference"},
        {"Tonic water", 1, 1.0, "reference"},  // no "ton"
        {"Tons", 2, 1000.0, "bigger"},
        {"كيس 5 كيلوجرام", 2, 1.0, "reference"},
        {"الكوب", 1, 1.0, "reference"},
        {"قطن", 1, 1.0, "reference"},  // cotton, not ton ("طن")
        {"cm", 4, 0.01, "smaller"},
    };
    std::vector<Json> old;
    // The rows have no category_id key, which is what makes the classification run at all.
    for (std::size_t i = 0; i < cases.size(); ++i)
        old.push_back(Json{{"id", 100 + i}, {"name", cases[i].name}, {"active", true}});
    putUnits(old);

    LogCapture log;
    uoms.migrateExistingUoms(uoms.initializeStandardCategories());
    const std::vector<Json> rows = units();
    ASSERT_EQ(rows.size(), cases.size());
    // A name without a keyword still gets a category, Unit with ratio 1, so each of the 17 rows is
    // checked. Only the 11 matched by a keyword are counted in the log.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(rows[i]["category_id"], cases[i].category) << cases[i].name;
        EXPECT_EQ(rows[i]["conversion_ratio"], cases[i].ratio) << cases[i].name;
        EXPECT_EQ(rows[i]["uom_type"], cases[i].type) << cases[i].name;
        EXPECT_EQ(rows[i]["rounding"], 0.01);
        EXPECT_TRUE(rows[i].contains("updated_at"));
    }
    // Bag, Pcs, Item, Roll, Tonic water and قطن match no keyword.
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Migrated 11 UOMs to categories")));
}

TEST_F(StandardUomSetup, TheClassificationRunsOnlyWhenTheFirstUnitHasNoCategory)
{
    // The presence of the key on the first unit decides, even with null as its value: the table
    // counts as classified, and Kilogram stays without a category. The empty id map is enough
    // because the step ends before it needs one.
    const std::vector<Json> stored{Json{{"id", 1}, {"name", "Box"}, {"category_id", nullptr}},
                                   Json{{"id", 2}, {"name", "Kilogram"}}};
    putUnits(stored);
    LogCapture log;
    uoms.migrateExistingUoms({});
    EXPECT_EQ(units(), stored);
    EXPECT_TRUE(log.contains(QStringLiteral("UOMs already migrated")));
}

TEST_F(StandardUomSetup, OverOldUnitsAddsOnlyTheMissingStandardOnes)
{
    putUnits(
        {Json{{"id", 3}, {"name", "Kilogram"}}, Json{{"id", 8}, {"name", "Box"}}, Json{{"id", 9}, {"name", "قطعة"}}});
    LogCapture log;
    uoms.initialize();
    const std::vector<Json> rows = units();
    // Kilogram and Box keep their rows; the Arabic-only piece matches no name.
    ASSERT_EQ(rows.size(), 3u + 18u);
    // The classification has linked these three units before the standard ones are compared with
    // them, which is why the log reports 0 repaired links.
    EXPECT_EQ(rows[0]["category_id"], 2);
    EXPECT_EQ(rows[1]["category_id"], 1);
    EXPECT_EQ(rows[2]["category_id"], 1);
    // New units continue after the largest stored id, 9.
    EXPECT_EQ(rows[3]["id"], 10);
    EXPECT_EQ(rows[3]["name"], "Piece / قطعة");
    // A standard unit counts as present when a stored name equals its English part, so Box and
    // Kilogram get no bilingual twin.
    EXPECT_EQ(findUnit(rows, "Box / صندوق"), nullptr);
    EXPECT_EQ(findUnit(rows, "Kilogram / كيلوجرام"), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Migrated 3 UOMs to categories")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Added 18 standard UOMs, repaired 0 category links")));
}

TEST_F(StandardUomSetup, RelinksOnlyUnitsWithoutAnExistingCategory)
{
    putCategories({Json{{"id", 1}, {"name", "Unit"}}, Json{{"id", 2}, {"name", "Weight"}},
                   Json{{"id", 3}, {"name", "Volume"}}, Json{{"id", 4}, {"name", "Length"}},
                   Json{{"id", 5}, {"name", "Time"}}, Json{{"id", 6}, {"name", "Packaging"}}});
    // Four of the six links need repair: 42 belongs to no category, one is null, one is absent,
    // and "4" is text and not a number. Box keeps category 6 because that category exists,
    // although it is not the standard one for a box.
    putUnits({
        Json{{"id", 1}, {"name", "Box"}, {"category_id", 6}},                                     // the user's choice
        Json{{"id", 2}, {"name", "Gram / جرام"}, {"category_id", 42}},                            // a deleted category
        Json{{"id", 3}, {"name", "Piece"}, {"category_id", nullptr}},                             // no category
        Json{{"id", 4}, {"name", "Cup"}, {"active", true}},                                       // no category key
        Json{{"id", 5}, {"name", "Liter / لتر"}, {"category_id", 3}, {"conversion_ratio", 1.0}},  // in place
        Json{{"id", 6}, {"name", "Meter"}, {"category_id", "4"}, {"uom_type", "bigger"}},         // names no category
    });
    LogCapture log;
    // Runs the two steps directly and leaves out the classification, so the links below can only
    // come from the repair.
    uoms.initializeStandardUoms(uoms.initializeStandardCategories());
    const std::vector<Json> rows = units();
    EXPECT_EQ(rows[0]["category_id"], 6);
    // Without a stamp the row was not touched at all, not merely written back with the same
    // category.
    EXPECT_FALSE(rows[0].contains("updated_at"));
    EXPECT_EQ(rows[1]["category_id"], 2);
    EXPECT_EQ(rows[1]["conversion_ratio"], 0.001);  // a missing ratio and type are filled
    EXPECT_EQ(rows[1]["uom_type"], "smaller");
    EXPECT_EQ(rows[2]["category_id"], 1);
    EXPECT_EQ(rows[2]["conversion_ratio"], 1.0);
    EXPECT_EQ(rows[2]["uom_type"], "reference");
    EXPECT_EQ(rows[3]["category_id"], 1);
    EXPECT_EQ(rows[4]["category_id"], 3);
    EXPECT_EQ(rows[5]["category_id"], 4);
    EXPECT_EQ(rows[5]["uom_type"], "bigger");  // a type it has stays
    // The six stored names each match a standard unit, so 20 - 6 = 14 are added.
    ASSERT_EQ(rows.size(), 6u + 14u);
    EXPECT_EQ(findUnit(rows, "Box / صندوق"), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Added 14 standard UOMs, repaired 4 category links")));
}

TEST_F(StandardUomSetup, ADeletedStandardCategoryComesBackWithItsUnits)
{
    uoms.initialize();
    std::vector<Json> cats = categories();
    // This removes id 2 while 5 stays the largest, so the category comes back as 6 and not under
    // its old id. Units that still hold 2 then point to nothing.
    cats.erase(cats.begin() + 1);  // Weight
    putCategories(cats);
    std::vector<Json> rows = units();
    rows.push_back(Json{{"id", 21}, {"name", "Sack"}, {"category_id", 2}});
    putUnits(rows);

    // The first unit has its category_id, so the classification is skipped and the links are
    // mended by the step for the standard units.
    uoms.initialize();
    const std::vector<Json> after = units();
    EXPECT_EQ(categories().back()["name"], "Weight");
    EXPECT_EQ(categories().back()["id"], 6);
    EXPECT_EQ((*findUnit(after, "Gram / جرام"))["category_id"], 6);
    EXPECT_EQ((*findUnit(after, "Ton / طن"))["category_id"], 6);
    EXPECT_EQ((*findUnit(after, "Sack"))["category_id"], 2);  // not a standard unit: left alone
}

TEST_F(StandardUomSetup, TheStartUpStepRunsTheSetUp)
{
    std::function<void()> uomDefaults;
    InventoryRegistration::registerInventory(uomDefaults, uoms);
    // Calling an empty std::function throws, so the test stops here if the registration did not
    // set the callback.
    ASSERT_TRUE(uomDefaults);
    uomDefaults();
    EXPECT_EQ(units().size(), 20u);
}
