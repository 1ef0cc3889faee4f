/*
 * Checks how a till catalogue is made from product, variant, category and tax rows, and how it is
 * then searched, changed and loaded. The first tests pass rows from memory through catalogOf to
 * TillCatalog::build and look at the products, lookups and errors that come out. The later ones
 * write rows, or raw row texts, into the fixture's database and compare TillCatalog::load with a
 * build over the same rows read whole. That build serves as the reference, so the load has to
 * agree with it in products, order, lookups and failure.
 */
#include "core/till/till_catalog.h"
#include "core/cloud_seams/stock_cache.h"
#include "core/common/format_error.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/data/sqlite_statement.h"
#include "core/till/product_search.h"
#include "till_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The static cache is made once and outlives every catalogue built with it, so handing out a
// reference is sound. Its callback answers false, and under it the tests below expect variants to
// be sellable.
const StockCache& noStock()
{
    static StockCache cache([] { return false; });
    return cache;
}

// Only the products are required. The four lists are handed on by position, so their order in the
// braces has to stay products, variants, categories, taxes.
TillCatalog catalogOf(std::vector<Json> products, std::vector<Json> variants = {}, std::vector<Json> categories = {},
                      std::vector<Json> taxes = {})
{
    return TillCatalog::build({std::move(products), std::move(variants), std::move(categories), std::move(taxes)},
                              noStock());
}

}  // namespace

TEST(TillCatalog, ProductMapTakesItsDefaults)
{
    // The row holds nothing but an id, so every other value checked below is a default.
    const TillCatalog catalog = catalogOf({Json{{"id", 7}}});
    ASSERT_EQ(catalog.size(), 1u);
    const Json map = catalog.at(0).toMap();
    EXPECT_EQ(map["name"], "Unnamed Product");
    EXPECT_EQ(map["category"], "General • Product");
    EXPECT_TRUE(map["categ_id"].is_null());
    EXPECT_EQ(map["price"], 0.0);
    EXPECT_EQ(map["img"], "");
    EXPECT_TRUE(map["img_bytes"].is_null());
    EXPECT_EQ(map["default_code"], "");
    EXPECT_EQ(map["can_be_sold"], true);
    EXPECT_EQ(map["active"], true);
    EXPECT_EQ(map["allow_negative_stock"], false);
    EXPECT_EQ(map["pos_categ_ids"], Json::array());
    EXPECT_EQ(map["tax_rate"], 0.0);
    // A product without variants leaves this key out altogether; it is not there with the value
    // false.
    EXPECT_FALSE(map.contains("hasVariants"));
    // The keys are gathered as the map yields them, which pins their order: sorted by name,
    // "active" would come before "id".
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items()) keys.push_back(key);
    EXPECT_EQ(keys.front(), "id");
    EXPECT_EQ(keys.back(), "tax_included");
    // Adding a member to the product map or dropping one changes this count, so the number has to
    // move with it.
    EXPECT_EQ(keys.size(), 25u);
}

TEST(TillCatalog, WhatIsSoldAtTheTill)
{
    struct Case {
        Json row;
        bool shown;
    };
    // A missing flag counts as sold. available_in_pos is read loosely: "False", "0", 0 and false
    // hide the product, while "yes" and 2 show it. active is strict, so even true hides the row.
    const std::vector<Case> cases{
        {Json{{"id", 1}}, true},
        {Json{{"id", 1}, {"active", 0}}, false},
        {Json{{"id", 1}, {"active", true}}, false},  // only the number 1 counts
        {Json{{"id", 1}, {"can_be_sold", 0}}, false},
        {Json{{"id", 1}, {"available_in_pos", "False"}}, false},
        {Json{{"id", 1}, {"available_in_pos", "0"}}, false},
        {Json{{"id", 1}, {"available_in_pos", 0}}, false},
        {Json{{"id", 1}, {"available_in_pos", false}}, false},
        {Json{{"id", 1}, {"available_in_pos", "yes"}}, true},
        {Json{{"id", 1}, {"available_in_pos", 2}}, true},
    };
    // Each row gets a catalogue of its own, so the size alone says whether it was shown: 1 or 0.
    for (const auto& c : cases) EXPECT_EQ(catalogOf({c.row}).size(), c.shown ? 1u : 0u) << c.row.dump();
}

TEST(TillCatalog, VariantsOnlyFromTwoRowsOn)
{
    const Json product{{"id", 5}, {"name", "Shirt"}, {"list_price", 20}, {"image_256", "AAEC"}};
    // A single variant row leaves the product a plain one, although the row names template 5
    // correctly.
    const TillCatalog one = catalogOf({product}, {Json{{"id", 1}, {"product_tmpl_id", 5}}});
    EXPECT_FALSE(one.at(0).hasVariants);

    // The first variant names its template as the text "5" and the second as the number 5; both
    // belong to the shirt. The inactive one counts towards the two rows needed.
    const TillCatalog two = catalogOf(
        {product},
        {Json{{"id", 1}, {"product_tmpl_id", "5"}, {"list_price", 22.5}, {"attribute_values", "{\"Size\":\"M\"}"}},
         Json{{"id", 2}, {"product_tmpl_id", 5}, {"attribute_values", "not json"}, {"active", 0}}});
    const Json map = two.at(0).toMap();
    ASSERT_EQ(map["hasVariants"], true);
    ASSERT_EQ(map["variants"].size(), 2u);
    EXPECT_EQ(map["variants"][0]["price"], 22.5);
    EXPECT_EQ(map["variants"][0]["attributes"], Json({{"Size", "M"}}));
    // This variant has no list_price, so it takes the 20 of its product, while the first one keeps
    // its own 22.5.
    EXPECT_EQ(map["variants"][1]["price"], 20.0);
    // Attribute text that cannot be parsed gives an empty object and does not fail the catalogue.
    EXPECT_EQ(map["variants"][1]["attributes"], Json::object());
    EXPECT_EQ(map["variants"][1]["active"], false);  // kept for the picker
    EXPECT_EQ(map["variants"][1]["name"], "Unnamed Variant");
    // The variant row brings no image, so the product's image text is used, still in its base64
    // form.
    EXPECT_EQ(map["variants"][1]["image_bytes"], "AAEC");
    EXPECT_EQ(map["variants"][1]["in_stock"], true);  // no branch stock: sellable
}

TEST(TillCatalog, CategoryIdFromTheCategoryName)
{
    // Neither product has a categ_id. "Drinks" is found by name among the category rows and gives
    // 4; "Food" has no row there and stays without an id.
    const TillCatalog catalog = catalogOf(
        {Json{{"id", 1}, {"categ_name", "Drinks"}}, Json{{"id", 2}, {"categ_name", "Food"}, {"type", "consu"}}}, {},
        {Json{{"id", 4}, {"name", "Drinks"}}});
    EXPECT_EQ(catalog.at(0).categId, 4);
    EXPECT_EQ(catalog.at(1).categId, std::nullopt);
    // The category text joins the category name and the type. A row without a type ends in
    // "Product" instead, as the defaults test shows.
    EXPECT_EQ(catalog.at(1).category, QStringLiteral("Food • consu"));
}

TEST(TillCatalog, OneBadRowFailsTheWholeCatalogue)
{
    // A categ_id must be a number: the text "3" is refused, although a variant's product_tmpl_id
    // may be text.
    EXPECT_THROW(catalogOf({Json{{"id", 1}, {"categ_id", "3"}}}), FormatError);
    // The product is good here; the category row alone, with its text id, makes the build throw.
    EXPECT_THROW(catalogOf({Json{{"id", 1}}}, {}, {Json{{"id", "x"}, {"name", "Food"}}}), FormatError);
}

TEST(TillCatalog, ThumbnailsThatAreNotBase64GiveNoBytes)
{
    // "AAEC" decodes to the bytes 0, 1, 2. The length 3 has to be given, because without it
    // QByteArray would stop at the leading zero byte and be empty.
    EXPECT_EQ(catalogOf({Json{{"id", 1}, {"image_256", "AAEC"}}}).at(0).imgBytes, QByteArray("\x00\x01\x02", 3));
    // Text outside the base64 alphabet, and a value that is no text at all, leave the image empty;
    // the product itself stays in the catalogue.
    EXPECT_TRUE(catalogOf({Json{{"id", 1}, {"image_256", "***"}}}).at(0).imgBytes.isEmpty());
    EXPECT_TRUE(catalogOf({Json{{"id", 1}, {"image_256", 5}}}).at(0).imgBytes.isEmpty());
}

TEST(TillCatalog, SaleTaxOfTheProduct)
{
    // The product refers to the tax by id 9, and from that row it takes both the rate of 15 and
    // the flag that its price already includes the tax.
    const TillCatalog catalog = catalogOf(
        {Json{{"id", 1}, {"tax_odoo_ids", {9}}}}, {}, {},
        {Json{{"id", 9}, {"name", "VAT"}, {"amount", 15}, {"type_tax_use", "sale"}, {"price_include", true}}});
    EXPECT_EQ(catalog.at(0).taxRate, 15.0);
    EXPECT_TRUE(catalog.at(0).taxIncluded);
}

TEST(TillCatalog, LookupsTakeTheFirstProductInOrder)
{
    // The same code is given to several products on purpose: "abc" is the default code of the
    // first and, with blanks around it, the barcode of the second, and "777" is a unit barcode of
    // the third and the fourth.
    const TillCatalog catalog = catalogOf({
        Json{{"id", 1}, {"default_code", "ABC"}},
        Json{{"id", 2}, {"barcode", " abc "}},
        Json{{"id", 3}, {"barcode", "999"}, {"uom_barcodes", {{{"barcode", "777"}, {"uomId", 4}, {"uomName", "Box"}}}}},
        Json{{"id", 4}, {"uom_barcodes", {{{"barcode", "777"}, {"uomId", 5}, {"uomName", "Pack"}}}}},
    });
    // Product order decides, not the kind of code: index 0 matches by its default code before
    // index 1 matches by its barcode. The two narrower lookups below then tell those products
    // apart.
    EXPECT_EQ(catalog.findByBarcodeOrCode("abc"), 0u);
    EXPECT_EQ(catalog.findByBarcode("abc"), 1u);
    EXPECT_EQ(catalog.findByDefaultCode("abc"), 0u);
    // The third product comes first, so its unit 4, "Box", is returned and not unit 5, "Pack".
    const auto unit = catalog.findByUnitBarcode("777");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->index, 2u);
    EXPECT_EQ(unit->uomId, 4);
    EXPECT_EQ(unit->uomName, "Box");
    // This lookup goes by id and gives a pointer, null for an unknown id, where the code lookups
    // give positions: id 4 sits at index 3.
    EXPECT_EQ(catalog.findById(4)->productId(), 4);
    EXPECT_EQ(catalog.findById(8), nullptr);
}

// A sale's figures land on the product or variant of that id alone; an id
// the catalogue does not hold changes nothing.
TEST(TillCatalog, SoldFiguresSetTheQuantityOfThatProductOrVariant)
{
    // Product 5 has two variants, so ids 11 and 12 are held as variants, while 6 is a plain
    // product. All four quantities differ, so a figure written to the wrong place would show.
    TillCatalog catalog = catalogOf({Json{{"id", 5}, {"name", "Shirt"}, {"qty_available", 9}},
                                     Json{{"id", 6}, {"name", "Tea"}, {"qty_available", 4}}},
                                    {Json{{"id", 11}, {"product_tmpl_id", 5}, {"qty_available", 3}},
                                     Json{{"id", 12}, {"product_tmpl_id", 5}, {"qty_available", 6}}});
    EXPECT_TRUE(catalog.setQuantity(6, 1.5));
    EXPECT_TRUE(catalog.setVariantQuantity(12, 2, noStock()));
    EXPECT_FALSE(catalog.setQuantity(12, 0));  // a variant's id names no product
    EXPECT_FALSE(catalog.setVariantQuantity(6, 0, noStock()));
    EXPECT_FALSE(catalog.setQuantity(99, 0));
    EXPECT_DOUBLE_EQ(catalog.findById(6)->qtyAvailable, 1.5);
    // Selling variant 12 changes neither its product's own quantity of 9 nor the 3 of variant 11.
    EXPECT_DOUBLE_EQ(catalog.findById(5)->qtyAvailable, 9);
    EXPECT_DOUBLE_EQ(catalog.findById(5)->variants[0].stock, 3);
    EXPECT_DOUBLE_EQ(catalog.findById(5)->variants[1].stock, 2);
    EXPECT_TRUE(catalog.findById(5)->variants[1].inStock);  // no branch stock: sellable
}

TEST(TillCatalog, ACodeThatBeginsALongerOne)
{
    // The codes are spread over default codes and barcodes, so a code of one kind has to be seen
    // as the start of a code of the other kind.
    const TillCatalog catalog = catalogOf({Json{{"id", 1}, {"default_code", "1"}}, Json{{"id", 2}, {"barcode", "12"}},
                                           Json{{"id", 3}, {"default_code", "5"}}});
    // "1" begins "12", so a longer code may still follow. "12" matches only itself, which is not
    // longer, and nothing else begins with "5".
    EXPECT_TRUE(catalog.isPrefixOfLongerCode("1"));
    EXPECT_FALSE(catalog.isPrefixOfLongerCode("12"));
    EXPECT_FALSE(catalog.isPrefixOfLongerCode("5"));
}

// The search texts and code lookups are in lower case exactly as
// QString::toLower makes it, plain ASCII or not.
TEST(TillCatalog, SearchTextsAndCodesInLowerCase)
{
    // Besides plain ASCII there are accented capitals, a script without case, the dotted capital İ
    // and the single character ǅ, which a conversion of ASCII letters alone would get wrong. The
    // empty text stands for blank names.
    const std::vector<QString> texts{QStringLiteral("Product 12"),
                                     QStringLiteral("already lower"),
                                     QStringLiteral("ÉCOLE Café"),
                                     QStringLiteral("قهوة ABC"),
                                     QStringLiteral("İSTANBUL"),
                                     QStringLiteral("ǅemal"),
                                     QString()};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const TillCatalog catalog = catalogOf({Json{{"id", 1},
                                                    {"name", text.toStdString()},
                                                    {"barcode", (text + QStringLiteral(" 9")).toStdString()},
                                                    {"categ_name", text.toStdString()}}});
        ASSERT_EQ(catalog.size(), 1u);
        const TillProduct& product = catalog.at(0);
        // The search key is held as UTF-8 bytes and begins with the product's name, so the
        // expected start is converted to UTF-8 after lowering.
        EXPECT_TRUE(product.searchKey.startsWith(text.toLower().toUtf8()));
        EXPECT_EQ(product.categoryKey, product.category.toLower());
        // The barcode is looked up trimmed. For the empty text the stored barcode is " 9" and the
        // code asked for is "9".
        EXPECT_EQ(catalog.findByBarcode((text + QStringLiteral(" 9")).toLower().trimmed()), 0u);
    }
}

TEST(ProductSearch, CategoryAndText)
{
    // Tea has its pos_categ_ids as the text "3" and not as a list, and Water has no category
    // fields at all.
    const TillCatalog catalog = catalogOf({
        Json{{"id", 1}, {"name", "Grilled Fish"}, {"categ_name", "Seafood"}, {"pos_categ_ids", {3, 4}}},
        Json{{"id", 2}, {"name", "Tea"}, {"default_code", "T-01"}, {"barcode", "6281"}, {"pos_categ_ids", "3"}},
        Json{{"id", 3}, {"name", "Water"}, {"uom_barcodes", {{{"barcode", "BOX-9"}, {"uomId", 1}, {"uomName", "B"}}}}},
    });
    struct Case {
        bool all;
        QString category;
        std::optional<long long> categoryId;
        QString search;
        std::vector<long long> ids;
    };
    // The category "x" occurs in no category text, so in those rows the id alone decides. The
    // searches reach a default code, a barcode and a unit barcode as well as names. "grilled "
    // matches because a blank follows the word inside the name; "fish " ends the name, and no
    // match runs on into what comes after it.
    const std::vector<Case> cases{
        {true, "all", std::nullopt, "", {1, 2, 3}},
        {false, "food", std::nullopt, "", {1}},  // Food matches Seafood • Product
        {false, "x", 4, "", {1}},
        {false, "x", 3, "", {1}},  // pos_categ_ids that is no list matches no id
        {true, "all", std::nullopt, "t-0", {2}},
        {true, "all", std::nullopt, "628", {2}},
        {true, "all", std::nullopt, "box", {3}},
        {true, "all", std::nullopt, "fish ", {}},  // a trailing blank is searched as typed
        {true, "all", std::nullopt, "grilled ", {1}},
    };
    for (const auto& c : cases) {
        // Ids are collected in catalogue order, so the expected lists must be in that order too.
        std::vector<long long> found;
        for (const auto& product : catalog.products()) {
            if (ProductSearch::matches(product, c.all, c.category, c.categoryId, c.search))
                found.push_back(*product.productId());
        }
        EXPECT_EQ(found, c.ids) << c.category.toStdString() << " / " << c.search.toStdString();
    }
}

TEST(TillCatalog, ALargeCatalogueKeepsItsOrderAndFailsOnABadRowAnywhere)
{
    std::vector<Json> rows;
    // Every seventh row is inactive: 4500 / 7 is 642 in whole numbers, so 3858 products remain.
    for (int id = 1; id <= 4500; ++id) rows.push_back(Json{{"id", id}, {"active", id % 7 == 0 ? 0 : 1}});
    const TillCatalog catalog = catalogOf(rows);
    ASSERT_EQ(catalog.size(), 4500u - 4500u / 7);
    long long last = 0;
    for (const auto& product : catalog.products()) {
        // Ids rise strictly in the rows, so this one comparison finds both a changed order and a
        // product that appears twice.
        EXPECT_GT(*product.productId(), last);
        last = *product.productId();
    }
    EXPECT_EQ(catalog.findById(4499)->productId(), 4499);
    // Index 4321 is id 4322, which is not a multiple of 7, so the row spoiled here is one that is
    // sold.
    rows[4321]["categ_id"] = "x";
    EXPECT_THROW(catalogOf(rows), FormatError);
}

namespace {

// A stored catalogue of several runs of rows: published or not, active or
// not, categories by id or by name, texts in Arabic and in capitals, unit
// barcodes, thumbnails, templates with two variants, sale and purchase taxes,
// and one id stored twice (its later row, not sold, brings the tax).
struct LoadedCatalogueTest : TillFixture {
    std::vector<Json> rows;
    std::vector<Json> variants;
    std::vector<Json> categories;
    // fill() does not reset the taxes as it does the other three lists, so a test that changed
    // them would carry the change into its next case.
    std::vector<Json> taxes{
        Json{{"id", 1}, {"name", "VAT"}, {"amount", 15}, {"type_tax_use", "sale"}, {"price_include", true}},
        Json{{"id", 2}, {"name", "Levy"}, {"amount", 5}, {"type_tax_use", "sale"}},
        Json{{"id", 3}, {"name", "Purchase"}, {"amount", 10}, {"type_tax_use", "purchase"}}};

    void SetUp() override
    {
        TillFixture::SetUp();
        fill();
    }

    // May be called again to undo what a case did to the rows, variants or categories. The
    // contents depend on the id alone, so every call gives the same catalogue.
    void fill()
    {
        rows.clear();
        variants.clear();
        // The rows use the names Category 1 to 3, but only two have a category row, so a product
        // of Category 3 without its own categ_id finds no id by name.
        categories = {Json{{"id", 31}, {"name", "Category 1"}}, Json{{"id", 32}, {"name", "Category 2"}}};
        for (long long id = 1; id <= 4500; ++id) {
            Json row{{"id", id},
                     {"name", id % 5 == 0 ? "منتج " + std::to_string(id) : "Product " + std::to_string(id)},
                     {"default_code", "REF-" + std::to_string(id)},
                     {"barcode", std::to_string(6200000000000 + id)},
                     {"categ_name", "Category " + std::to_string(1 + id % 3)},
                     {"type", id % 10 == 0 ? "service" : "consu"},
                     {"list_price", 1.25 * static_cast<double>(id % 40)},
                     {"qty_available", static_cast<double>(id % 7) - 2},
                     {"active", id % 13 == 0 ? 0 : 1},
                     {"pos_categ_ids", Json::array({1 + id % 6})},
                     {"tax_odoo_ids", id % 4 == 0 ? Json::array() : Json::array({1 + id % 3})}};
            // Even ids carry their own category id; odd ones leave it to be found by the name.
            if (id % 2 == 0) row["categ_id"] = 1 + id % 12;
            if (id % 17 == 0) row["available_in_pos"] = false;
            if (id % 50 == 0)
                row["uom_barcodes"] = Json::array({Json{{"barcode", "BOX-" + std::to_string(id)}, {"uomId", 2}}});
            if (id % 9 == 0) row["image_256"] = "AAEC";
            // Ids 1, 101, 201 and so on get two variants, numbered 2 * id and 2 * id + 1 so that
            // no two variants share an id. One names its template as text and the other as a
            // number.
            if (id % 100 == 1) {
                variants.push_back(Json{{"id", 2 * id}, {"product_tmpl_id", std::to_string(id)}, {"list_price", 3.5}});
                variants.push_back(Json{{"id", 2 * id + 1}, {"product_tmpl_id", id}, {"qty_available", 0.0}});
            }
            rows.push_back(row);
        }
        // Id 10 already has a row from the loop, with tax 2 only. This later one is inactive, so
        // it adds no product, but its taxes 1 and 2 are the ones that count.
        rows.push_back(Json{{"id", 10}, {"active", 0}, {"tax_odoo_ids", {1, 2}}});
    }

    void storeAll()
    {
        store.writeTable("products", rows);
        store.writeTable("product_variants", variants);
        store.writeTable("product_categories", categories);
        store.writeTable("taxes", taxes);
    }

    // The catalogue built over every row read first.
    TillCatalog builtOverRowsRead()
    {
        // Uses the same store and stock as the load, so a difference between the two can come only
        // from the way the rows are read.
        return TillCatalog::build({products.getLocalProducts(), products.getProductVariants(),
                                   store.readTable("product_categories"), store.readTable("taxes")},
                                  stock);
    }
};

// Gives only the message, so two failures with the same text count as equal whatever their types.
// "no failure" stands for a catalogue that was made.
std::string failureOf(const std::function<TillCatalog()>& make)
{
    try {
        make();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no failure";
}

}  // namespace

TEST_F(LoadedCatalogueTest, TheLoadGivesTheCatalogueBuiltOverTheRowsRead)
{
    storeAll();
    const TillCatalog loaded = TillCatalog::load(products, store, stock);
    const TillCatalog built = builtOverRowsRead();
    ASSERT_EQ(loaded.size(), built.size());
    // Guards against two catalogues that agree because they are nearly empty. Of 4500 ids, 346 are
    // inactive, 264 are not available and 20 are both, which leaves 3910.
    ASSERT_GT(loaded.size(), 3800u);
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        ASSERT_EQ(loaded.at(i).toMap(), built.at(i).toMap()) << i;
        EXPECT_EQ(loaded.at(i).searchKey, built.at(i).searchKey) << i;
        EXPECT_EQ(loaded.at(i).posCategoryKeys, built.at(i).posCategoryKeys) << i;
    }
    // The first row of id 10 has tax 1 + 10 % 3 = 2, the Levy of 5. The later row brings VAT and
    // Levy, 15 + 5 = 20. Only VAT is included in the price, so the sum is not marked as included.
    const TillProduct* twice = loaded.findById(10);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->taxRate, 20.0);
    EXPECT_FALSE(twice->taxIncluded);
    EXPECT_EQ(loaded.findById(1)->variants.size(), 2u);
    // Id 1 has tax 1 + 1 % 3 = 2, so its rate is 5, and the variant takes that rate from its
    // product.
    EXPECT_EQ(loaded.findById(1)->variants[1].taxRate, 5.0);
    for (const QString& code :
         {QStringLiteral("6200000002001"), QStringLiteral("ref-3999"), QStringLiteral("box-2500")}) {
        EXPECT_EQ(loaded.findByBarcodeOrCode(code), built.findByBarcodeOrCode(code)) << code.toStdString();
        // The first five characters, such as "62000" or "ref-3", are shared by many codes, so this
        // asks about true beginnings of longer codes.
        EXPECT_EQ(loaded.isPrefixOfLongerCode(code.left(5)), built.isPrefixOfLongerCode(code.left(5)));
    }
    EXPECT_EQ(loaded.findByUnitBarcode(QStringLiteral("box-2500"))->index, *loaded.indexOfId(2500));
}

TEST_F(LoadedCatalogueTest, TheLoadFailsWithTheFailureOfTheBuildOverTheRowsRead)
{
    // spoil changes the lists in memory before they are stored; spoilStored, which may be empty,
    // changes the stored text afterwards.
    struct Case {
        const char* what;
        std::function<void(LoadedCatalogueTest&)> spoil;
        std::function<void(LoadedCatalogueTest&)> spoilStored;
    };
    const std::vector<Case> cases{
        {"a product late", [](auto& t) { t.rows[4321]["categ_id"] = "x"; }, {}},
        {"a tax id late, a product early",
         [](auto& t) {
             // With two faults in one catalogue, the error reported depends on which check runs
             // first. The load has to report the same one as the build, wherever the rows stand.
             t.rows[3]["categ_id"] = "x";
             t.rows[4000]["tax_odoo_ids"] = Json::array({"1"});
         },
         {}},
        {"a category, a tax id",
         [](auto& t) {
             t.categories[1]["id"] = "c";
             t.rows[7]["tax_odoo_ids"] = Json::array({"1"});
         },
         {}},
        {"a row that is not JSON late, a tax id early", [](auto& t) { t.rows[1]["tax_odoo_ids"] = Json::array({"1"}); },
         [](auto& t) { t.store.appDb().sql().execute("UPDATE products SET data = 'not json' WHERE id = 4100"); }},
        {"a row that is not a record, a category", [](auto& t) { t.categories[0]["id"] = 1.5; },
         [](auto& t) { t.store.appDb().sql().execute("UPDATE products SET data = '[1]' WHERE id = 2001"); }},
    };
    for (const auto& c : cases) {
        // Starts each case from good lists, so a fault from the case before cannot decide the
        // outcome.
        fill();
        c.spoil(*this);
        storeAll();
        // Has to follow storeAll(): the lists hold values already parsed, so text that is not JSON
        // can only be put straight into the table.
        if (c.spoilStored) c.spoilStored(*this);
        const std::string expected = failureOf([this] { return builtOverRowsRead(); });
        // Without this, a case whose change did no harm would pass with "no failure" on both
        // sides.
        EXPECT_NE(expected, "no failure") << c.what;
        EXPECT_EQ(failureOf([this] { return TillCatalog::load(products, store, stock); }), expected) << c.what;
    }
}

// Each product is read from its stored text without building the row: in
// every form a row may take, the load gives what building from the decoded
// rows gives, product for product, or fails with the same error.
namespace {

// The lists that the base fills stay in memory, as storeAll() is not called here; each case writes
// its own four tables.
class TillCatalogLoadTest : public LoadedCatalogueTest {
protected:
    // Stores the texts as the product rows, each exactly as given.
    void storeProductTexts(const std::vector<std::string>& texts)
    {
        // These rows only make room, one for each text, and hide the member of the same name.
        // Their ids 1, 2, 3 are all different, so texts that repeat an id still get a row each.
        std::vector<Json> rows;
        for (std::size_t i = 0; i < texts.size(); ++i) rows.push_back(Json{{"id", static_cast<long long>(i + 1)}});
        store.writeTable("products", rows);
        // The text is bound as it is and never parsed here, so blanks, escapes, repeated names and
        // broken JSON reach the table unchanged. The i-th text goes to the i-th row by pk, an
        // order the update does not disturb.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            store.appDb()
                .sql()
                .prepare(
                    "UPDATE products SET data = ? WHERE pk = (SELECT pk FROM products ORDER BY pk LIMIT 1 OFFSET ?)")
                .bindText(1, texts[i])
                .bind(2, Json(static_cast<long long>(i)))
                .run();
        }
    }

    // What the catalogue is, or its failure, as text: from the load, and
    // from a build over the rows read whole.
    std::string loaded()
    {
        return described([&] { return TillCatalog::load(products, store, stock); });
    }
    std::string built()
    {
        return described([&] { return builtOverRowsRead(); });
    }

    // Turns either outcome into one string, so that a single comparison covers products, their
    // order and errors. make is called inside the try, since building the catalogue is what may
    // throw.
    template <typename Make>
    static std::string described(Make make)
    {
        try {
            const TillCatalog catalog = make();
            Json all = Json::array();
            for (const TillProduct& p : catalog.products()) {
                Json entry = p.toMap();
                entry["category_key"] = p.categoryKey;
                entry["search_key"] = p.searchKey.toStdString();
                entry["odoo_id"] = p.odooId ? Json(*p.odooId) : Json();
                // "none" keeps a product without a key list apart from one whose list is empty.
                entry["pos_category_keys"] = p.posCategoryKeys ? Json(*p.posCategoryKeys) : Json("none");
                all.push_back(entry);
            }
            return all.dump();
        } catch (const std::exception& error) {
            // The type name is included, so errors with equal messages but different types do not
            // compare equal. A catalogue's text starts with "[", so it cannot be mistaken for a
            // failure.
            return std::string("failed: ") + typeid(error).name() + ": " + error.what();
        }
    }
};

// Products are raw texts, because their exact spelling is what matters; the other rows are
// ordinary values. fails states the expected outcome apart from the comparison.
struct LoadCase {
    const char* what;
    std::vector<std::string> products;
    std::vector<Json> variants;
    std::vector<Json> categories;
    std::vector<Json> taxes;
    bool fails;
};

// Tax 10 leaves out type_tax_use and price_include, so the cases also meet a tax row without those
// members.
const std::vector<Json> kTaxes = {
    Json{{"id", 9}, {"name", "VAT"}, {"amount", 15}, {"type_tax_use", "sale"}, {"price_include", true}},
    Json{{"id", 10}, {"name", "Service"}, {"amount", 5}}};

}  // namespace

TEST_F(TillCatalogLoadTest, LoadGivesWhatBuildingTheDecodedRowsGives)
{
    // Adjacent raw strings join into one row, and a comma starts the next, so a lost comma would
    // merge two rows. Cases with several faults settle which error wins. In the last case
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit number holds, while the other
    // two are the lowest signed and the highest unsigned value; 1e400 is too large even for a
    // double.
    const std::vector<LoadCase> cases = {
        {"plain rows with taxes, units and categories",
         {R"({"id":1,"odoo_id":50001,"name":"Green Tea","default_code":"REF-1","barcode":"6200000000001","categ_id":3,)"
          R"("categ_name":"Drinks","type":"consu","list_price":12.5,"qty_available":10.0,"can_be_sold":1,"active":1,)"
          R"("available_in_pos":true,"uom_id":1,"uom_name":"Units","uom_barcodes":[{"barcode":"62X","uomId":2,)"
          R"("uomName":"Box"}],"pos_categ_ids":[1,"2",3.5],"tax_odoo_ids":[9,10],"image_256":"AAEC"})",
          R"({"id":2,"name":"Cake","categ_name":"Food","tax_odoo_ids":[10],"pos_categ_ids":null})",
          R"({"id":3,"name":"Juice","categ_name":"Drinks","type":"consu"})"},
         {},
         {Json{{"id", 4}, {"name", "Food"}}},
         kTaxes,
         false},
        {"escapes, other scripts, a repeated name and odd forms of numbers and flags",
         {R"({"id":1.0,"name":"Tea \"Special\"\n","name":"TEA \u0041","barcode":" AbC ","description":"شاي أخضر"})",
          R"({"id":7,"name":"Ünïcode Çafé","default_code":"ÄB","can_be_sold":"1"})",
          R"({"id":-3,"odoo_id":"12.7","active":1.0,"available_in_pos":"FALSE","list_price":1e2})",
          R"({"id":4,"available_in_pos":0,"qty_available":-2})", R"({"id":5,"available_in_pos":"yes","scale_code":7})",
          R"( { "id" : 6 , "na\u006de" : "escaped name" } )",
          R"({"id":8,"is_scale_product":1,"scale_code":"00042","allow_negative_stock":true,"image_256":"***"})"},
         {},
         {},
         {},
         false},
        {"the last row of an id gives its tax, to the variants too",
         {R"({"id":1,"name":"Shirt","tax_odoo_ids":[10]})", R"({"id":1,"name":"Shirt again","tax_odoo_ids":[9]})",
          R"({"id":2,"name":"Mug","tax_odoo_ids":[]})"},
         {Json{{"id", 11}, {"product_tmpl_id", 1}, {"name", "Small"}, {"qty_available", 0}},
          Json{{"id", 12}, {"product_tmpl_id", "1"}, {"name", "Large"}, {"list_price", 20}}},
         {},
         kTaxes,
         false},
        {"a bad product",
         {R"({"id":1})", R"({"id":2,"categ_id":"3"})", R"({"id":3,"list_price":"x"})"},
         {},
         {},
         {},
         true},
        {"a bad tax of a later row comes before a bad product",
         {R"({"id":1,"categ_id":1.5})", R"({"id":2,"tax_odoo_ids":["x"]})"},
         {},
         {},
         kTaxes,
         true},
        {"a bad product id for its tax", {R"({"id":"one","tax_odoo_ids":[9]})"}, {}, {}, kTaxes, true},
        {"a bad category comes before the products",
         {R"({"id":1,"categ_id":"x","tax_odoo_ids":["x"]})"},
         {},
         {Json{{"id", "x"}, {"name", "Food"}}},
         kTaxes,
         true},
        {"a bad sale tax", {R"({"id":1})"}, {}, {}, {Json{{"id", 9}, {"amount", "15"}}}, true},
        {"a row that is not a record comes first of all",
         {R"({"id":1,"categ_id":"x"})", "not json"},
         {},
         {Json{{"id", "x"}, {"name", "Food"}}},
         {},
         true},
        {"a row that is a list", {R"({"id":1})", "[1,2]"}, {}, {}, {}, true},
        {"a number out of range in a member the till does not read", {R"({"id":1,"extra":1e400})"}, {}, {}, {}, true},
        {"whole numbers at and beyond 64 bits",
         {R"({"id":1,"odoo_id":18446744073709551616,"categ_id":-9223372036854775808,"qty_available":18446744073709551615})"},
         {},
         {},
         {},
         false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        storeProductTexts(c.products);
        // All four tables are written for each case, even with empty lists, so no rows from the
        // case before take part.
        store.writeTable("product_variants", c.variants);
        store.writeTable("product_categories", c.categories);
        store.writeTable("taxes", c.taxes);
        const std::string expected = built();
        EXPECT_EQ(loaded(), expected);
        // rfind from position 0 asks whether the text starts with "failed: ". It stops a case from
        // passing because both ways failed when the rows were meant to be good, or the reverse.
        EXPECT_EQ(expected.rfind("failed: ", 0) == 0, c.fails) << expected;
    }
}
