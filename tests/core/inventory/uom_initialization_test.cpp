/*
 * Fills the category and unit tables with raw rows, runs the set-up once, then reads the tables
 * back through the fixture to see what it added, linked or left alone. The set-up object and the
 * fixture helpers work over the same store, so rows put just before a run are its input and a
 * later read shows its result. Every put replaces the whole table, which lets one test run several
 * starting states in turn.
 */
#include "core/inventory/uom_initialization.h"
#include "uom_fixture.h"

#include <vector>

namespace {

class UomSetUp : public UomFixture {
protected:
    // The base fixture is built first, so its store reference is already bound when this member
    // takes it.
    UomInitialization setUp{store};

    // id, name and sequence of each category, in stored order.
    std::vector<std::tuple<long long, std::string, long long>> shape()
    {
        std::vector<std::tuple<long long, std::string, long long>> out;
        // A row without a sequence is shown as 0, while a missing id or name throws and fails the
        // test.
        for (const Json& c : categories())
            out.emplace_back(c["id"].get<long long>(), c["name"].get<std::string>(), c.value("sequence", 0LL));
        return out;
    }
};

using Shape = std::vector<std::tuple<long long, std::string, long long>>;

}  // namespace

TEST_F(UomSetUp, AnEmptyTableGetsTheFiveCategoriesAndUnitsWithoutOneJoinUnit)
{
    putCategories({});
    // Box has no category key and Bag has a null one; both count as unlinked. Kept already names
    // category 9, so it must not be touched although no such category is stored.
    putUnits({Json{{"id", 1}, {"name", "Box"}, {"conversion_ratio", 6.0}},
              Json{{"id", 2}, {"name", "Bag"}, {"category_id", nullptr}},
              Json{{"id", 3}, {"name", "Kept"}, {"category_id", 9}, {"conversion_ratio", 2.0}}});
    EXPECT_EQ(setUp.categoryCount(), 0);

    const UomInitialization::Outcome outcome = setUp.initialize();
    EXPECT_EQ(outcome.addedCategories, 5);
    EXPECT_EQ(outcome.linkedUnits, 2);
    EXPECT_EQ(shape(), (Shape{{1, "Unit", 1}, {2, "Weight", 2}, {3, "Volume", 3}, {4, "Length", 4}, {5, "Time", 5}}));
    EXPECT_EQ(categories()[1]["name_ar"], "وزن");
    EXPECT_EQ(categories()[1]["active"], true);
    for (int i : {0, 1}) {
        const Json u = units()[static_cast<std::size_t>(i)];
        // Linking also resets the conversion: Box came in with ratio 6.0 and leaves as a reference
        // unit with ratio 1.0.
        EXPECT_EQ(u["category_id"], 1) << i;
        EXPECT_EQ(u["conversion_ratio"], 1.0) << i;
        EXPECT_EQ(u["uom_type"], "reference") << i;
        EXPECT_EQ(u["rounding"], 0.01) << i;
    }
    // A unit of a category that no longer exists is left alone.
    EXPECT_EQ(units()[2], (Json{{"id", 3}, {"name", "Kept"}, {"category_id", 9}, {"conversion_ratio", 2.0}}));
    EXPECT_EQ(setUp.categoryCount(), 5);
}

TEST_F(UomSetUp, NeverDropsOrMovesACategory)
{
    struct Case {
        const char* what;
        std::vector<Json> stored;
        Shape expected;
        long long unitCategory;
    };
    const std::vector<Json> standard = {
        Json{{"id", 1}, {"name", "Unit"}, {"sequence", 1}}, Json{{"id", 2}, {"name", "Weight"}, {"sequence", 2}},
        Json{{"id", 3}, {"name", "Volume"}, {"sequence", 3}}, Json{{"id", 4}, {"name", "Length"}, {"sequence", 4}},
        Json{{"id", 5}, {"name", "Time"}, {"sequence", 5}}};
    // In the second case Snacks keeps id 2, so Weight moves to 6, since 3 to 5 go to the other
    // standard ones. In the third, the rows with ids 8 and 9 stand for Weight and Unit despite
    // blanks, case and a plural, so three are added and the loose unit is linked to 9.
    const std::vector<Case> cases = {
        {"the five standard ones", standard,
         Shape{{1, "Unit", 1}, {2, "Weight", 2}, {3, "Volume", 3}, {4, "Length", 4}, {5, "Time", 5}}, 1},
        {"a user's category holding id 2",
         {Json{{"id", 2}, {"name", "Snacks"}, {"sequence", 10}}},
         Shape{{2, "Snacks", 10}, {1, "Unit", 1}, {6, "Weight", 2}, {3, "Volume", 3}, {4, "Length", 4}, {5, "Time", 5}},
         1},
        {"standard ones under other ids and names",
         {Json{{"id", 8}, {"name", " WEIGHTS "}, {"name_ar", "وزن"}, {"sequence", 7}},
          Json{{"id", 9}, {"name", "unit"}, {"sequence", 3}}},
         Shape{{8, " WEIGHTS ", 7}, {9, "unit", 3}, {3, "Volume", 3}, {4, "Length", 4}, {5, "Time", 5}},
         9},
    };
    for (const Case& c : cases) {
        putCategories(c.stored);
        putUnits({Json{{"id", 1}, {"name", "Loose"}}});
        setUp.initialize();
        // Order matters in this comparison: stored rows come first with their own sequence, added
        // ones follow.
        EXPECT_EQ(shape(), c.expected) << c.what;
        EXPECT_EQ(units()[0]["category_id"], c.unitCategory) << c.what;
    }
}
