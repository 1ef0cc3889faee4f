/*
 * Checks how variants are loaded, filtered and grouped for a list. load joins variant rows to
 * their templates and leaves out the rows it can't use; the listing keeps what was loaded and
 * applies search text, category and template together. shown and groups both follow these filters,
 * so positions taken from them hold only until a filter changes.
 */
#include "core/catalog/product_variant_listing.h"

#include <gtest/gtest.h>

namespace {

std::vector<Json> listingTemplates()
{
    return {Json{{"id", 1}, {"name", "Cola"}, {"categ_name", "Drinks"}},
            Json{{"id", 2}, {"name", "Cake"}, {"categ_name", "drinks"}},
            Json{{"id", 3}, {"name", "Soap"}, {"categ_name", "Household"}}};
}

// Rows 15 to 18 must not load: one is inactive, two have no template id, and the last has a number
// for a name. Row 14 names template 9, which isn't among the templates, and still loads.
std::vector<Json> listingVariants()
{
    return {Json{{"id", 10}, {"product_tmpl_id", 1}, {"name", "Cola Can"}, {"default_code", "CC-1"}, {"active", 1}},
            Json{{"id", 11}, {"product_tmpl_id", 1}, {"name", "Cola Bottle"}, {"barcode", "500"}, {"active", 1}},
            Json{{"id", 12}, {"product_tmpl_id", 2}, {"name", "Cake Slice"}, {"active", 1}},
            Json{{"id", 13}, {"product_tmpl_id", 3}, {"name", "Bar"}, {"active", 1}},
            Json{{"id", 14}, {"product_tmpl_id", 9}, {"name", "Orphan"}, {"default_code", "ORPH"}, {"active", 1}},
            Json{{"id", 15}, {"product_tmpl_id", 1}, {"name", "Cola Old"}, {"active", 0}},
            Json{{"id", 16}, {"name", "No template"}, {"active", 1}},
            Json{{"id", 17}, {"product_tmpl_id", nullptr}, {"name", "Null template"}, {"active", 1}},
            Json{{"id", 18}, {"product_tmpl_id", 1}, {"name", 5}, {"active", 1}}};
}

// The row numbers count the shown rows, not the loaded entries. Each id is dereferenced, so a
// shown variant must have one.
std::vector<long long> shownIds(const ProductVariantListing& listing)
{
    std::vector<long long> ids;
    for (std::size_t row = 0; row < listing.shown().size(); ++row) ids.push_back(*listing.shownVariant(row).id);
    return ids;
}

}  // namespace

TEST(ProductVariantListing, FiltersBySearchChipAndTemplate)
{
    struct Case {
        const char* what;
        const char* query;
        const char* chip;
        std::optional<long long> templateId;
        std::vector<long long> shown;
    };
    // The search ignores case, the category doesn't. Blanks in the search count: " can" is found
    // inside "Cola Can", while " cola" finds nothing, as no blank comes before that word. The
    // filters are combined, so "cake" within template 1 finds nothing although variant 12 matches
    // the text.
    const Case cases[] = {
        {"everything active with a template, in load order", "", "All", std::nullopt, {10, 11, 12, 13, 14}},
        {"the template's name finds its variants", "COLA", "All", std::nullopt, {10, 11}},
        {"a template name never finds an orphan", "orph", "All", std::nullopt, {14}},
        {"code and barcode", "cc-", "All", std::nullopt, {10}},
        {"barcode", "50", "All", std::nullopt, {11}},
        {"blanks are kept", " can", "All", std::nullopt, {10}},
        {"blanks are kept, none match", " cola", "All", std::nullopt, {}},
        {"the chip is exact: drinks is not Drinks", "", "Drinks", std::nullopt, {10, 11}},
        {"a category outside the chips shows only under All", "", "Other", std::nullopt, {}},
        {"one template only, whatever the search", "cake", "All", 1, {}},
        {"one template only", "", "All", 1, {10, 11}},
    };
    ProductVariantListing listing;
    listing.setLoaded(ProductVariantListing::load(listingTemplates(), listingVariants()));
    EXPECT_EQ(listing.entries().size(), 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One listing serves all the cases and keeps its filters, so each case sets all three.
        listing.setTemplateId(c.templateId);
        listing.setCategory(QString::fromLatin1(c.chip));
        listing.setQuery(QString::fromLatin1(c.query));
        EXPECT_EQ(shownIds(listing), c.shown);
    }
}

TEST(ProductVariantListing, GroupsFollowTheFirstAppearance)
{
    std::vector<Json> variants{Json{{"id", 1}, {"product_tmpl_id", 2}, {"name", "B1"}, {"active", 1}},
                               Json{{"id", 2}, {"product_tmpl_id", 1}, {"name", "A1"}, {"active", 1}},
                               Json{{"id", 3}, {"product_tmpl_id", 2}, {"name", "B2"}, {"active", 1}}};
    ProductVariantListing listing;
    listing.setLoaded(ProductVariantListing::load(listingTemplates(), variants));
    ASSERT_EQ(listing.groups().size(), 2u);
    EXPECT_EQ(listing.groups()[0].templateId, 2);
    // These are positions among the shown rows, not ids: B1 is at 0 and B2 at 2. Once the search
    // leaves only B2, it moves to 0.
    EXPECT_EQ(listing.groups()[0].rows, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(listing.groups()[1].templateId, 1);
    listing.setQuery(QStringLiteral("b2"));
    ASSERT_EQ(listing.groups().size(), 1u);
    EXPECT_EQ(listing.groups()[0].rows, (std::vector<std::size_t>{0}));
}

TEST(ProductVariantListing, StockIsTruncatedAndRedUnderTen)
{
    struct Case {
        double qty;
        long long shown;
        bool low;
    };
    // Truncation goes toward zero, so -2.5 shows as -2, not -3. Ten itself is no longer low, while
    // 9.99 still is.
    for (const Case& c : {Case{9.99, 9, true}, Case{10.0, 10, false}, Case{-2.5, -2, true}, Case{12.7, 12, false}}) {
        SCOPED_TRACE(c.qty);
        EXPECT_EQ(ProductVariantListing::stockShown(c.qty), c.shown);
        EXPECT_EQ(ProductVariantListing::stockIsLow(c.qty), c.low);
    }
}
