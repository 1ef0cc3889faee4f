#include "core/till/till_catalog.h"
#include "core/cloud/stock_cache.h"
#include "core/common/format_error.h"
#include "core/till/product_search.h"

#include <gtest/gtest.h>

namespace {

const StockCache& noStock()
{
    static StockCache cache([] { return false; });
    return cache;
}

TillCatalog catalogOf(std::vector<Json> products, std::vector<Json> variants = {}, std::vector<Json> categories = {},
                      std::vector<Json> taxes = {})
{
    return TillCatalog::build({std::move(products), std::move(variants), std::move(categories), std::move(taxes)},
                              noStock());
}

}  // namespace

TEST(TillCatalog, ProductMapTakesItsDefaults)
{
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
    EXPECT_FALSE(map.contains("hasVariants"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items()) keys.push_back(key);
    EXPECT_EQ(keys.front(), "id");
    EXPECT_EQ(keys.back(), "tax_included");
    EXPECT_EQ(keys.size(), 25u);
}

TEST(TillCatalog, WhatIsSoldAtTheTill)
{
    struct Case {
        Json row;
        bool shown;
    };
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
    for (const auto& c : cases) EXPECT_EQ(catalogOf({c.row}).size(), c.shown ? 1u : 0u) << c.row.dump();
}

TEST(TillCatalog, VariantsOnlyFromTwoRowsOn)
{
    const Json product{{"id", 5}, {"name", "Shirt"}, {"list_price", 20}, {"image_256", "AAEC"}};
    const TillCatalog one = catalogOf({product}, {Json{{"id", 1}, {"product_tmpl_id", 5}}});
    EXPECT_FALSE(one.at(0).hasVariants);

    const TillCatalog two = catalogOf(
        {product},
        {Json{{"id", 1}, {"product_tmpl_id", "5"}, {"list_price", 22.5}, {"attribute_values", "{\"Size\":\"M\"}"}},
         Json{{"id", 2}, {"product_tmpl_id", 5}, {"attribute_values", "not json"}, {"active", 0}}});
    const Json map = two.at(0).toMap();
    ASSERT_EQ(map["hasVariants"], true);
    ASSERT_EQ(map["variants"].size(), 2u);
    EXPECT_EQ(map["variants"][0]["price"], 22.5);
    EXPECT_EQ(map["variants"][0]["attributes"], Json({{"Size", "M"}}));
    EXPECT_EQ(map["variants"][1]["price"], 20.0);
    EXPECT_EQ(map["variants"][1]["attributes"], Json::object());
    EXPECT_EQ(map["variants"][1]["active"], false);  // kept for the picker
    EXPECT_EQ(map["variants"][1]["name"], "Unnamed Variant");
    EXPECT_EQ(map["variants"][1]["image_bytes"], "AAEC");
    EXPECT_EQ(map["variants"][1]["in_stock"], true);  // no branch stock: sellable
}

TEST(TillCatalog, CategoryIdFromTheCategoryName)
{
    const TillCatalog catalog = catalogOf(
        {Json{{"id", 1}, {"categ_name", "Drinks"}}, Json{{"id", 2}, {"categ_name", "Food"}, {"type", "consu"}}}, {},
        {Json{{"id", 4}, {"name", "Drinks"}}});
    EXPECT_EQ(catalog.at(0).categId, 4);
    EXPECT_EQ(catalog.at(1).categId, std::nullopt);
    EXPECT_EQ(catalog.at(1).category, QStringLiteral("Food • consu"));
}

TEST(TillCatalog, OneBadRowFailsTheWholeCatalogue)
{
    EXPECT_THROW(catalogOf({Json{{"id", 1}, {"categ_id", "3"}}}), FormatError);
    EXPECT_THROW(catalogOf({Json{{"id", 1}}}, {}, {Json{{"id", "x"}, {"name", "Food"}}}), FormatError);
}

TEST(TillCatalog, ThumbnailsThatAreNotBase64GiveNoBytes)
{
    EXPECT_EQ(catalogOf({Json{{"id", 1}, {"image_256", "AAEC"}}}).at(0).imgBytes, QByteArray("\x00\x01\x02", 3));
    EXPECT_TRUE(catalogOf({Json{{"id", 1}, {"image_256", "***"}}}).at(0).imgBytes.isEmpty());
    EXPECT_TRUE(catalogOf({Json{{"id", 1}, {"image_256", 5}}}).at(0).imgBytes.isEmpty());
}

TEST(TillCatalog, SaleTaxOfTheProduct)
{
    const TillCatalog catalog = catalogOf(
        {Json{{"id", 1}, {"tax_odoo_ids", {9}}}}, {}, {},
        {Json{{"id", 9}, {"name", "VAT"}, {"amount", 15}, {"type_tax_use", "sale"}, {"price_include", true}}});
    EXPECT_EQ(catalog.at(0).taxRate, 15.0);
    EXPECT_TRUE(catalog.at(0).taxIncluded);
}

TEST(TillCatalog, LookupsTakeTheFirstProductInOrder)
{
    const TillCatalog catalog = catalogOf({
        Json{{"id", 1}, {"default_code", "ABC"}},
        Json{{"id", 2}, {"barcode", " abc "}},
        Json{{"id", 3}, {"barcode", "999"}, {"uom_barcodes", {{{"barcode", "777"}, {"uomId", 4}, {"uomName", "Box"}}}}},
        Json{{"id", 4}, {"uom_barcodes", {{{"barcode", "777"}, {"uomId", 5}, {"uomName", "Pack"}}}}},
    });
    EXPECT_EQ(catalog.findByBarcodeOrCode("abc"), 0u);
    EXPECT_EQ(catalog.findByBarcode("abc"), 1u);
    EXPECT_EQ(catalog.findByDefaultCode("abc"), 0u);
    const auto unit = catalog.findByUnitBarcode("777");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->index, 2u);
    EXPECT_EQ(unit->uomId, 4);
    EXPECT_EQ(unit->uomName, "Box");
    EXPECT_EQ(catalog.findById(4)->productId(), 4);
    EXPECT_EQ(catalog.findById(8), nullptr);
}

// A sale's figures land on the product or variant of that id alone; an id
// the catalogue does not hold changes nothing.
TEST(TillCatalog, SoldFiguresSetTheQuantityOfThatProductOrVariant)
{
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
    EXPECT_DOUBLE_EQ(catalog.findById(5)->qtyAvailable, 9);
    EXPECT_DOUBLE_EQ(catalog.findById(5)->variants[0].stock, 3);
    EXPECT_DOUBLE_EQ(catalog.findById(5)->variants[1].stock, 2);
    EXPECT_TRUE(catalog.findById(5)->variants[1].inStock);  // no branch stock: sellable
}

TEST(TillCatalog, ACodeThatBeginsALongerOne)
{
    const TillCatalog catalog = catalogOf({Json{{"id", 1}, {"default_code", "1"}}, Json{{"id", 2}, {"barcode", "12"}},
                                           Json{{"id", 3}, {"default_code", "5"}}});
    EXPECT_TRUE(catalog.isPrefixOfLongerCode("1"));
    EXPECT_FALSE(catalog.isPrefixOfLongerCode("12"));
    EXPECT_FALSE(catalog.isPrefixOfLongerCode("5"));
}

// The search texts and code lookups are in lower case exactly as
// QString::toLower makes it, plain ASCII or not.
TEST(TillCatalog, SearchTextsAndCodesInLowerCase)
{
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
        EXPECT_TRUE(product.searchKey.startsWith(text.toLower().toUtf8()));
        EXPECT_EQ(product.categoryKey, product.category.toLower());
        EXPECT_EQ(catalog.findByBarcode((text + QStringLiteral(" 9")).toLower().trimmed()), 0u);
    }
}

TEST(ProductSearch, CategoryAndText)
{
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
    for (int id = 1; id <= 4500; ++id) rows.push_back(Json{{"id", id}, {"active", id % 7 == 0 ? 0 : 1}});
    const TillCatalog catalog = catalogOf(rows);
    ASSERT_EQ(catalog.size(), 4500u - 4500u / 7);
    long long last = 0;
    for (const auto& product : catalog.products()) {
        EXPECT_GT(*product.productId(), last);
        last = *product.productId();
    }
    EXPECT_EQ(catalog.findById(4499)->productId(), 4499);
    rows[4321]["categ_id"] = "x";
    EXPECT_THROW(catalogOf(rows), FormatError);
}
