/*
 * Checks which products and variants can be picked for a purchase, and how the picker searches and
 * ticks them. ProductItem::listOf turns raw product, variant and unit rows into one sorted list,
 * using the tolerant number readers tested first. ProductPickerListing then takes that list,
 * filters it by a query and keeps the ticks apart from the items, so they outlive a new list. An
 * item is known by its id together with its type, since products and variants are numbered
 * separately.
 */
#include "core/catalog/product_item.h"
#include "core/catalog/product_picker_listing.h"

#include <gtest/gtest.h>

namespace {

// "Box" comes first because the first row is the fallback for a product without a usable unit.
// Unit 6 has a number for its name, to reach the fallback name.
std::vector<Json> pickerUnits()
{
    return {Json{{"id", 3}, {"name", "Box"}}, Json{{"id", 5}, {"name", "Kg"}}, Json{{"id", 6}, {"name", 12}}};
}

// Takes the type too, because an id alone can match both a product and a variant. The result
// points into the given vector, which must outlive it; null means no such item.
const ProductItem* findItem(const std::vector<ProductItem>& items, long long id, const char* type)
{
    for (const ProductItem& item : items)
        if (item.id == id && item.type == QLatin1String(type)) return &item;
    return nullptr;
}

}  // namespace

TEST(ProductItem, SafeIntAndReadsAsOne)
{
    struct Case {
        Json value;
        std::optional<long long> read;
    };
    // Fractions are cut towards zero, so 2.9 reads as 2 and -2.9 as -2. Whatever ends up as 0
    // reads as no value, including 0.4 and "0". Text must hold a whole number: "12" is read, "1.5"
    // is not.
    const Case cases[] = {{nullptr, std::nullopt},
                          {7, 7},
                          {"12", 12},
                          {"1.5", std::nullopt},
                          {"x", std::nullopt},
                          {2.9, 2},
                          {-2.9, -2},
                          {0, std::nullopt},
                          {"0", std::nullopt},
                          {0.4, std::nullopt},
                          {true, std::nullopt},
                          {Json::object(), std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(ProductItem::safeInt(c.value), c.read);
        // An empty optional does not equal 1, so values that cannot be read are expected to answer
        // false here.
        EXPECT_EQ(ProductItem::readsAsOne(c.value), c.read == 1);
    }
    // 1.99 is cut to 1 before the comparison, so it counts as one.
    for (const Json& one : {Json(1), Json("1"), Json(1.0), Json(1.99)}) EXPECT_TRUE(ProductItem::readsAsOne(one));
    EXPECT_FALSE(ProductItem::readsAsOne(true));
    // Unlike safeInt, this has no empty answer: text that is no number and null both give 0.0.
    EXPECT_EQ(ProductItem::safeDouble(Json("2.5")), 2.5);
    EXPECT_EQ(ProductItem::safeDouble(Json("abc")), 0.0);
    EXPECT_EQ(ProductItem::safeDouble(Json(nullptr)), 0.0);
}

TEST(ProductItem, ListsPurchasableProductsAndActiveVariants)
{
    // A product is listed when its flag reads as one, so 1 and "1" count while 0, a missing flag
    // and true do not. That leaves out rows 3, 4 and 5.
    const std::vector<Json> products{
        Json{{"id", 1}, {"name", "tea"}, {"can_be_purchased", 1}, {"uom_id", 5}, {"standard_price", 2}},
        Json{{"id", 2}, {"name", "Shirt"}, {"can_be_purchased", "1"}, {"uom_id", 5}, {"uom_po_id", 3}},
        Json{{"id", 3}, {"name", "Not bought"}, {"can_be_purchased", 0}},
        Json{{"id", 4}, {"name", "No flag"}},
        Json{{"id", 5}, {"name", "Bool flag"}, {"can_be_purchased", true}},
        Json{{"id", 6}, {"name", "Zero unit"}, {"can_be_purchased", 1}, {"uom_id", 0}},
        Json{{"id", 7}, {"name", "Mug"}, {"can_be_purchased", 1}},
        Json{{"id", 8}, {"name", "Odd unit"}, {"can_be_purchased", 1}, {"uom_id", 6}}};
    // Variant 1 names its product as the text "2" and is still matched. Variant 11 is inactive and
    // variant 13 names a product that is not there, so neither is listed.
    const std::vector<Json> variants{
        Json{{"id", 1}, {"product_tmpl_id", "2"}, {"name", "Shirt L"}, {"active", 1}, {"default_code", "SH-L"}},
        Json{{"id", 11}, {"product_tmpl_id", 2}, {"name", "Shirt Old"}, {"active", 0}},
        Json{{"id", 12}, {"product_tmpl_id", 7}, {"name", "Mug Big"}, {"active", 1}, {"uom_id", 3}},
        Json{{"id", 13}, {"product_tmpl_id", 99}, {"name", "Orphan"}, {"active", 1}}};
    const std::vector<ProductItem> items = ProductItem::listOf(products, variants, pickerUnits());

    std::vector<std::string> names;
    for (const ProductItem& item : items) names.push_back(item.name.toStdString());
    // Shirt and Mug are listed through their variants; code-unit order puts capitals first.
    EXPECT_EQ(names, (std::vector<std::string>{"Mug Big", "Odd unit", "Shirt L", "Zero unit", "tea"}));

    const ProductItem* tea = findItem(items, 1, ProductItem::kProduct);
    ASSERT_TRUE(tea);
    EXPECT_EQ(tea->uomId, 5);
    EXPECT_EQ(tea->uomName, QStringLiteral("Kg"));
    EXPECT_EQ(tea->uomPoId, 5);  // no purchase unit: the sales unit
    EXPECT_EQ(tea->standardPrice, 2.0);
    EXPECT_FALSE(tea->productTmplId.has_value());

    const ProductItem* zero = findItem(items, 6, ProductItem::kProduct);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->uomId, 3);  // 0 is no unit: the first unit row
    EXPECT_EQ(zero->uomName, QStringLiteral("Box"));
    const ProductItem* odd = findItem(items, 8, ProductItem::kProduct);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->uomName, QStringLiteral("Unit"));  // its row's name is not text

    const ProductItem* shirtL = findItem(items, 1, ProductItem::kVariant);
    ASSERT_TRUE(shirtL);
    // The text "2" of the row comes out as a number.
    EXPECT_EQ(shirtL->productTmplId, 2);
    EXPECT_EQ(shirtL->uomId, 5);    // the product's unit
    EXPECT_EQ(shirtL->uomPoId, 3);  // the product's purchase unit
    EXPECT_EQ(shirtL->defaultCode, QStringLiteral("SH-L"));
    const ProductItem* mugBig = findItem(items, 12, ProductItem::kVariant);
    ASSERT_TRUE(mugBig);
    EXPECT_EQ(mugBig->uomPoId, 3);  // neither has a purchase unit: the variant's unit
    // A product and a variant may share an id and stay two items.
    EXPECT_FALSE(*tea == *shirtL);
}

TEST(ProductItem, TheServiceItemIsNeverPicked)
{
    // The seeded Service Item, and copies of it a shop made buyable.
    const std::vector<Json> products{
        Json{{"id", 1}, {"name", "Service Item"}, {"default_code", "SERVICE"}, {"can_be_purchased", 1}},
        Json{{"id", 2}, {"name", "service item"}, {"can_be_purchased", 1}},
        Json{{"id", 3}, {"name", "Delivery"}, {"default_code", "Service"}, {"can_be_purchased", 1}},
        Json{{"id", 4}, {"name", "Servicing kit"}, {"default_code", "SRV-1"}, {"can_be_purchased", 1}}};
    std::vector<std::string> names;
    for (const ProductItem& item : ProductItem::listOf(products, {}, pickerUnits()))
        names.push_back(item.name.toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"Servicing kit"}));
}

TEST(ProductItem, EmptyUnitTableGivesOne)
{
    // With no unit rows, the product's own unit 4 cannot be found and is replaced by unit 1 rather
    // than kept.
    const std::vector<ProductItem> items =
        ProductItem::listOf({Json{{"id", 1}, {"name", "Tea"}, {"can_be_purchased", 1}, {"uom_id", 4}}}, {}, {});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].uomId, 1);
    EXPECT_EQ(items[0].uomName, QStringLiteral("Unit"));
}

TEST(ProductItem, AnUnreadableListedRowFailsTheLoad)
{
    // A bad id or name in a listed row throws, so the picker does not quietly open with an item
    // missing.
    EXPECT_ANY_THROW(ProductItem::listOf({Json{{"id", "x"}, {"name", "Tea"}, {"can_be_purchased", 1}}}, {}, {}));
    EXPECT_ANY_THROW(ProductItem::listOf({Json{{"id", 1}, {"name", 5}, {"can_be_purchased", 1}}}, {}, {}));
    // A row that is not listed is not read.
    EXPECT_NO_THROW(ProductItem::listOf({Json{{"id", 1}, {"name", 5}, {"can_be_purchased", 0}}}, {}, {}));
}

TEST(ProductPickerListing, SearchesNameAndCodeAndTicksInOrder)
{
    const std::vector<Json> products{
        Json{{"id", 1}, {"name", "ABC tea"}, {"can_be_purchased", 1}},
        Json{{"id", 2}, {"name", "Coffee"}, {"default_code", "xAbC"}, {"can_be_purchased", 1}},
        Json{{"id", 3}, {"name", "Milk"}, {"can_be_purchased", 1}},
        Json{{"id", 4}, {"name", "Shirt"}, {"can_be_purchased", 1}}};
    // The variant has the same id as "ABC tea" on purpose, so ticks that went by id alone would
    // mix the two up.
    const std::vector<Json> variants{Json{{"id", 1}, {"product_tmpl_id", 4}, {"name", "Shirt L"}, {"active", 1}}};
    ProductPickerListing listing;
    listing.setItems(ProductItem::listOf(products, variants, pickerUnits()));
    // The search ignores case and matches inside the text: "ABC tea" is found by its name,
    // "Coffee" through its code xAbC.
    listing.setQuery(QStringLiteral("abc"));
    ASSERT_EQ(listing.shown().size(), 2u);
    EXPECT_EQ(listing.shownItem(0).name, QStringLiteral("ABC tea"));
    EXPECT_EQ(listing.shownItem(1).name, QStringLiteral("Coffee"));

    listing.setQuery(QString());
    // A copy of the list, so the items looked up in it do not depend on what the listing holds
    // later.
    const std::vector<ProductItem> all = listing.items();
    const ProductItem milk = *findItem(all, 3, ProductItem::kProduct);
    const ProductItem tea = *findItem(all, 1, ProductItem::kProduct);
    const ProductItem shirtL = *findItem(all, 1, ProductItem::kVariant);
    for (const ProductItem& item : {milk, tea, shirtL}) listing.toggle(item);
    // Ticks keep the order in which they were made; by name, the tea would come before the milk.
    EXPECT_EQ(listing.ticked(), (std::vector<ProductItem>{milk, tea, shirtL}));
    EXPECT_EQ(listing.ticked()[2].type, QStringLiteral("variant"));
    listing.toggle(tea);
    EXPECT_EQ(listing.ticked(), (std::vector<ProductItem>{milk, shirtL}));
    // Ticks survive a reload.
    listing.setItems(ProductItem::listOf(products, variants, pickerUnits()));
    // The list was built anew, so a tick has to be found by comparing items, not by their address
    // or place in the list.
    EXPECT_TRUE(listing.isTicked(milk));
    EXPECT_TRUE(listing.isTicked(shirtL));
    EXPECT_FALSE(listing.isTicked(tea));
}
