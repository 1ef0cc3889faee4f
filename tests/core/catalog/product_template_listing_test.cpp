/*
 * Checks the list model by itself, with no store: which templates a search and a category chip let
 * through, and what happens to the selection as they change. The fixture loads five products and
 * three category rows, and each test then works through setters and reads the shown ids. The
 * selection follows the filter, so an entry that is no longer shown is also no longer selected.
 * Selection mode is separate from the selection and stays on when the selection becomes empty.
 */
#include "core/catalog/product_template_listing.h"
#include "core/common/pos_error.h"

#include <gtest/gtest.h>

namespace {

using Listing = ProductTemplateListing;

// Code and barcode default to a JSON null, meaning none. They are taken as Json by value so that
// either a text or a null can be passed and then moved into the row.
Json product(long long id, const char* name, const char* category, Json code = nullptr, Json barcode = nullptr,
             int active = 1)
{
    return Json{{"id", id},
                {"name", name},
                {"categ_name", category},
                {"default_code", std::move(code)},
                {"barcode", std::move(barcode)},
                {"active", active}};
}

class TemplateListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The odd entries are deliberate: "drinks" in small letters, an archived Old Cola, and the
        // category Food given twice.
        listing.setLoaded(
            Listing::entriesOf({product(1, "Cola", "Drinks", "XABC1"), product(2, "Fanta", "Drinks"),
                                product(3, "Bread", "Food", nullptr, "6221000000017"), product(4, "Cake", "drinks"),
                                product(5, "Old Cola", "Drinks", "C9", nullptr, 0)}),
            Listing::chipsOf({Json{{"name", "Food"}}, Json{{"name", "Drinks"}}, Json{{"name", "Food"}}}));
    }
    std::vector<long long> shownIds() const
    {
        std::vector<long long> ids;
        // Rows are counted within the shown entries, so the index goes through shownEntry() and is
        // not an index into all loaded products.
        for (std::size_t i = 0; i < listing.shown().size(); ++i) ids.push_back(*listing.shownEntry(i).product.id);
        return ids;
    }

    Listing listing;
};

TEST_F(TemplateListing, SearchAndChipsFilterTheActiveTemplates)
{
    // "All" comes first, the repeated Food appears once, and Drinks stands before Food although it
    // was given after it.
    EXPECT_EQ(listing.chips(), (QStringList{"All", "Drinks", "Food"}));
    struct Case {
        const char* query;
        const char* chip;
        std::vector<long long> shown;
    };
    // The search and the chip must both match: "a" is found in all four active names, but with the
    // chip Food only Bread is left. "c9" matches just the archived product's code, so nothing
    // shows.
    const Case cases[] = {
        {"", "All", {1, 2, 3, 4}},                        // the archived Old Cola never shows
        {"abc", "All", {1}},                              // by internal reference
        {"COLA", "All", {1}},                             // any letter case
        {"62210", "All", {3}},                            // by barcode
        {"", "Drinks", {1, 2}},                           // the chip matches exactly: "drinks" is another category
        {"a", "Food", {3}},        {" cola", "All", {}},  // not trimmed
        {"c9", "All", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + c.chip);
        // Each case sets both chip and query on the same listing, so nothing of the case before
        // remains.
        listing.setCategory(QString::fromLatin1(c.chip));
        listing.setQuery(QString::fromLatin1(c.query));
        EXPECT_EQ(shownIds(), c.shown);
    }
}

TEST_F(TemplateListing, SelectAllComparesTheSetsAndHiddenSelectionsAreDropped)
{
    // Three selected under one search...
    listing.setQuery(QStringLiteral("a"));
    EXPECT_EQ(shownIds(), (std::vector<long long>{1, 2, 3, 4}));
    for (long long id : {4, 2, 1}) listing.setSelected(id, true);
    // The selection keeps the order in which ids were selected, not the order of the rows.
    EXPECT_EQ(listing.selected(), (std::vector<long long>{4, 2, 1}));
    EXPECT_FALSE(listing.allShownSelected());

    // ...and the search changes: what it hides leaves the selection.
    listing.setQuery(QStringLiteral("cola"));
    EXPECT_EQ(listing.selected(), std::vector<long long>{1});
    // The search now shows only product 1, and it is the one still selected, so the two sets are
    // equal.
    EXPECT_TRUE(listing.allShownSelected());
    listing.setCategory(QStringLiteral("Food"));
    EXPECT_TRUE(listing.selected().empty());
    // Losing the last selected entry to a filter does not end selection mode; leaveSelection()
    // does.
    EXPECT_TRUE(listing.selectionMode());

    // Two shown while two others were selected under another search:
    // Select All selects the two shown (it does not clear them).
    listing.setCategory(QStringLiteral("All"));
    listing.setQuery(QString());
    for (long long id : {3, 4}) listing.setSelected(id, true);
    listing.setQuery(QStringLiteral("xabc"));  // shows 1 only; 3 and 4 leave the selection
    listing.setQuery(QStringLiteral("f"));     // shows 2 only
    // "f" finds Fanta by name. Bread belongs to the category Food and is not shown, so the search
    // does not look at the category name.
    EXPECT_EQ(shownIds(), std::vector<long long>{2});
    EXPECT_TRUE(listing.selected().empty());
    listing.selectAll();
    EXPECT_EQ(listing.selected(), std::vector<long long>{2});
    listing.selectAll();  // exactly the shown ones: clears
    EXPECT_TRUE(listing.selected().empty());
    EXPECT_TRUE(listing.selectionMode());
    listing.leaveSelection();
    EXPECT_FALSE(listing.selectionMode());
}

TEST_F(TemplateListing, ALoadKeepsTheSearchAndSelectionOfWhatStaysShown)
{
    listing.setCategory(QStringLiteral("Drinks"));
    listing.setSelected(1, true);
    listing.setSelected(2, true);
    // The reload moves product 2 to Food while the chip stays on Drinks. It therefore leaves both
    // the shown rows and the selection, and product 1 keeps its place in both.
    listing.setLoaded(Listing::entriesOf({product(1, "Cola", "Drinks"), product(2, "Fanta", "Food")}),
                      QStringList{"All", "Drinks", "Food"});
    EXPECT_EQ(listing.category(), QStringLiteral("Drinks"));
    EXPECT_EQ(shownIds(), std::vector<long long>{1});
    EXPECT_EQ(listing.selected(), std::vector<long long>{1});
}

TEST_F(TemplateListing, ACategoryWithoutATextNameFailsTheLoad)
{
    // One bad row is enough: the valid Food before it does not save the call, and the number 7 is
    // not turned into text.
    EXPECT_THROW(Listing::chipsOf({Json{{"name", "Food"}}, Json{{"name", 7}}}), PosError);
}

}  // namespace
