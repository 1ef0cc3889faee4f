/*
 * Checks how product and variant rows become one flat list of pickable items, and how a query
 * narrows it. Build joins the variants to their products and puts them in the product's place; the
 * listing then shows the items that match the current query. Ingredient lists go through the
 * service's filter first, so build sees fewer products but the same variants. Everything runs on
 * rows in memory, with no store or fixture.
 */
#include "core/manufacturing/recipe_item_listing.h"
#include "core/manufacturing/recipe_service.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A shirt (1) with the variants Small, Medium and Large (in that order in the
// variant table, apart by a variant of the mug), a mug (2, archived) with
// one variant, a pen (3) without variants, and a variant whose product is
// not stored.
const std::vector<Json> kListedProducts = {
    Json{{"id", 1}, {"name", "Shirt"}, {"default_code", "SH"}, {"active", 1}, {"categ_id", 4}, {"categ_name", "Wear"}},
    Json{{"id", 2}, {"name", "Mug"}, {"active", 0}},
    Json{{"id", 3},
         {"name", "Pen"},
         {"default_code", "PEN-01"},
         {"barcode", "6221234"},
         {"list_price", 12.5},
         {"active", true},
         {"uom_id", 1}}};
// Medium holds its product id as the text "1" and still has to join the shirt. Orphan points to a
// product that is not there and the last row names none, so neither may turn up in a list.
const std::vector<Json> kListedVariants = {
    Json{{"id", 11}, {"product_tmpl_id", 1}, {"name", "Small"}, {"default_code", "SH-S"}, {"standard_price", 0}},
    Json{{"id", 21}, {"product_tmpl_id", 2}, {"name", "Mug blue"}},
    Json{{"id", 12}, {"product_tmpl_id", "1"}, {"name", "Medium"}, {"barcode", "ABC-M"}},
    Json{{"id", 13}, {"product_tmpl_id", 1}, {"name", "Large"}, {"uom_name", "piece"}},
    Json{{"id", 91}, {"product_tmpl_id", 9}, {"name", "Orphan"}},
    Json{{"id", 92}, {"name", "No product"}}};

// Reads through the shown rows, so the names follow both the listing's order and its current
// query.
QStringList shownNames(const RecipeItemListing& listing)
{
    QStringList names;
    for (std::size_t i = 0; i < listing.shownCount(); ++i) names << listing.shownItem(i).displayName;
    return names;
}

TEST(RecipeItemListing, OffersEachVariantInPlaceOfItsProductAndProductsWithoutVariantsOnce)
{
    const RecipeItemListing all(RecipeItemListing::build(kListedProducts, kListedVariants));
    // Products set the outer order and the variant table the inner one: Mug blue stands between
    // Small and Medium in the table but comes after Large here. The archived mug is kept, because
    // build does not filter on active.
    EXPECT_EQ(shownNames(all), (QStringList{"Small", "Medium", "Large", "Mug blue", "Pen"}));
    const RecipeItem& small = all.shownItem(0);
    EXPECT_TRUE(small.variant);
    // Name, id and category are taken from the product row, as the variant row carries no category
    // of its own.
    EXPECT_EQ(small.templateName, QStringLiteral("Shirt"));
    EXPECT_EQ(small.templateId, 1);
    EXPECT_EQ(small.categoryId, 4);
    EXPECT_EQ(small.categoryName, QStringLiteral("Wear"));
    EXPECT_FALSE(all.shownItem(4).variant);

    // Ingredients are the active products: the archived mug's variant goes too.
    const RecipeItemListing ingredients(
        RecipeItemListing::build(RecipeService::availableIngredientsOf(kListedProducts), kListedVariants));
    // The filter removes the mug's product row, which leaves its variant without a product to
    // join, so it drops out just as Orphan does.
    EXPECT_EQ(shownNames(ingredients), (QStringList{"Small", "Medium", "Large", "Pen"}));
}

TEST(RecipeItemListing, TheServiceItemIsNeitherMadeNorUsed)
{
    // A copy, since the shared rows are const and the other tests count on them.
    std::vector<Json> products = kListedProducts;
    products.push_back(Json{{"id", 7}, {"name", "Service Item"}, {"default_code", "SERVICE"}, {"active", 1}});
    // The added row is active and has no variants, so it would be listed like the pen if build did
    // not leave it out.
    const RecipeItemListing all(RecipeItemListing::build(products, kListedVariants));
    EXPECT_EQ(shownNames(all), (QStringList{"Small", "Medium", "Large", "Mug blue", "Pen"}));
    const RecipeItemListing ingredients(
        RecipeItemListing::build(RecipeService::availableIngredientsOf(products), kListedVariants));
    EXPECT_EQ(shownNames(ingredients), (QStringList{"Small", "Medium", "Large", "Pen"}));
}

TEST(RecipeItemListing, PricesFallBackFromTheCostToTheSalesPrice)
{
    const RecipeItemListing all(RecipeItemListing::build(kListedProducts, kListedVariants));
    struct Case {
        std::size_t row;
        double price;
        std::optional<QString> unit;
    };
    // The pen has no standard_price, so its list_price of 12.5 is used. Small has a cost of 0 and
    // Large has no price at all; both end at 0.0.
    for (const Case& c :
         {Case{0, 0.0, std::nullopt}, Case{2, 0.0, QStringLiteral("piece")}, Case{4, 12.5, std::nullopt}}) {
        EXPECT_DOUBLE_EQ(all.shownItem(c.row).price, c.price) << c.row;
        EXPECT_EQ(all.shownItem(c.row).uomName, c.unit) << c.row;
    }
    // The pen's row has a unit id but no unit name, so the id is kept while uomName stays empty.
    EXPECT_EQ(all.shownItem(4).uomId, 1);
}

TEST(RecipeItemListing, SearchesTheNameCodeAndBarcodeWithoutRegardToCase)
{
    RecipeItemListing listing(RecipeItemListing::build(kListedProducts, kListedVariants));
    struct Case {
        const char* query;
        QStringList shown;
    };
    // "pen-" can only match the code PEN-01, as the name has no hyphen, and "6221" matches part of
    // a barcode. "mug b" shows that a blank inside the query is matched literally.
    for (const Case& c :
         {Case{"", {"Small", "Medium", "Large", "Mug blue", "Pen"}}, Case{"pen-", {"Pen"}}, Case{"sh-s", {"Small"}},
          Case{"abc-m", {"Medium"}}, Case{"6221", {"Pen"}}, Case{"LARGE", {"Large"}},
          // A variant's product name is not searched.
          Case{"shirt", {}},
          // Blanks count.
          Case{" pen", {}}, Case{"mug b", {"Mug blue"}}}) {
        // One listing serves all the cases, so each query has to search the full list again: "mug
        // b" still finds its item after two queries that showed nothing.
        listing.setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(shownNames(listing), c.shown) << c.query;
    }
}

}  // namespace
