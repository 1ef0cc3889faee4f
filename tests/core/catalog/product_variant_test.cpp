/*
 * Checks a product variant record on its way to and from a stored row, and its equality, hash and
 * log text. The read tests take a small row, set one value in it and look at what fromMap makes of
 * it: a usable value, a default, nothing at all, or an exception. The round trip starts from a
 * record with its fields filled in and compares the rows as well as the records.
 */
#include "core/catalog/product_variant.h"
#include "record_cases.h"

#include <gtest/gtest.h>

namespace {

Json minimalVariantRow() { return Json{{"id", 3}, {"product_tmpl_id", 1}, {"name", "Tea L"}}; }

ProductVariant fullVariant()
{
    ProductVariant v;
    v.id = 3;
    v.odooId = 77;
    v.externalId = QStringLiteral("v-3");
    v.productTmplId = 1;
    v.name = QStringLiteral("Tea L Red");
    v.defaultCode = QStringLiteral("T-L-R");
    v.barcode = QStringLiteral("111");
    v.listPrice = 3.5;
    v.standardPrice = 1.25;
    v.minSalePrice = 3.0;
    v.minQty = 4.0;
    v.maxQty = 40.0;
    // True is the default, so only false shows that the flag was really carried over.
    v.active = false;
    v.image1920 = QStringLiteral("/pictures/product_1.png");
    // Size before Color is not alphabetical, so a map that sorted its keys would be noticed.
    v.attributeValues = ProductVariant::AttributeMap{{QStringLiteral("Size"), QStringLiteral("L")},
                                                     {QStringLiteral("Color"), QStringLiteral("Red")}};
    v.allowNegativeStock = true;
    v.expirationTracking = true;
    v.qtyAvailable = 2.5;
    v.lastSync = QStringLiteral("yesterday");
    v.createdAt = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
    v.updatedAt = QDateTime(QDate(2024, 1, 3), QTime(3, 4, 5, 6));
    v.uomId = 1;
    v.uomPoId = 2;
    return v;
}

}  // namespace

TEST(ProductVariantRecord, WritesEveryKeyInOrder)
{
    const Json row = ProductVariant().toMap();
    EXPECT_EQ(keysOf(row),
              "id,odoo_id,external_id,product_tmpl_id,name,default_code,barcode,list_price,"
              "standard_price,min_sale_price,min_qty,max_qty,active,image_1920,attribute_values,"
              "allow_negative_stock,expiration_tracking,qty_available,last_sync,created_at,updated_at,"
              "uom_id,uom_po_id");
    // An unset template id is written as 0, while unset attributes are written as null.
    EXPECT_EQ(row["product_tmpl_id"], 0);
    EXPECT_TRUE(row["attribute_values"].is_null());
}

TEST(ProductVariantRecord, ReadRules)
{
    const auto attributes = [](const ProductVariant& v) { return v.attributeValues; };
    // A flag is true for the number 1.0 but not for a JSON true, and null leaves the default. A
    // false in a text field reads as empty or as no value. Attributes have to be the JSON text of
    // an object with text values; a list, a number as value or a ready-made map gives no
    // attributes instead of an error. The text {} is different again: the map is there but empty.
    const std::vector<ReadCase<ProductVariant>> cases{
        {"flag 1.0", "active", 1.0, [](const ProductVariant& v) { return v.active; }},
        {"flag true", "active", true, [](const ProductVariant& v) { return !v.active; }},
        {"flag null keeps the default", "active", nullptr, [](const ProductVariant& v) { return v.active; }},
        {"template id null", "product_tmpl_id", nullptr, [](const ProductVariant& v) { return v.productTmplId == 0; }},
        {"name false", "name", false, [](const ProductVariant& v) { return v.name.isEmpty(); }},
        {"code false", "default_code", false, [](const ProductVariant& v) { return !v.defaultCode; }},
        {"min qty", "min_qty", 4, [](const ProductVariant& v) { return v.minQty == 4.0; }},
        {"attributes object", "attribute_values", R"({"Size":"L"})",
         [&](const ProductVariant& v) {
             return attributes(v) == ProductVariant::AttributeMap{{QStringLiteral("Size"), QStringLiteral("L")}};
         }},
        {"attributes in stored order", "attribute_values", R"({"Size":"L","Color":"Red"})",
         [](const ProductVariant& v) { return v.attributeDisplayText() == QStringLiteral("L, Red"); }},
        {"attributes list", "attribute_values", R"(["L"])", [&](const ProductVariant& v) { return !attributes(v); }},
        {"attributes not JSON", "attribute_values", "Size L", [&](const ProductVariant& v) { return !attributes(v); }},
        {"attribute value a number", "attribute_values", R"({"Size":42})",
         [&](const ProductVariant& v) { return !attributes(v); }},
        {"attributes as a map, not text", "attribute_values", Json{{"Size", "L"}},
         [&](const ProductVariant& v) { return !attributes(v); }},
        {"attributes empty object", "attribute_values", "{}",
         [](const ProductVariant& v) { return v.attributeValues && v.attributeDisplayText().isEmpty(); }},
    };
    expectReads(minimalVariantRow(), cases);
}

TEST(ProductVariantRecord, ValuesOfTheWrongKindFailTheRead)
{
    // These values are refused rather than converted: 1.5 is not cut to 1, and "4" is not parsed
    // as a number. Unusable attributes, by contrast, just read as none.
    const std::vector<UnreadableCase> cases{
        {"template id as text", "product_tmpl_id", "7"}, {"uom id as real", "uom_id", 1.5},
        {"price as text", "standard_price", "1"},        {"min qty as text", "min_qty", "4"},
        {"date not ISO", "created_at", "yesterday"},     {"name as number", "name", 5},
    };
    expectUnreadable<ProductVariant>(minimalVariantRow(), cases);
}

TEST(ProductVariantRecord, WrittenAndReadBackEveryFieldIsUnchanged)
{
    const ProductVariant v = fullVariant();
    const Json row = v.toMap();
    EXPECT_EQ(row["attribute_values"], R"({"Size":"L","Color":"Red"})");
    const ProductVariant back = ProductVariant::fromMap(row);
    EXPECT_EQ(back, v);
    EXPECT_EQ(back.minQty, 4.0);
    // Comparing the dumps also covers what equality passes over, such as the available quantity.
    EXPECT_EQ(back.toMap().dump(), row.dump());
}

TEST(ProductVariantRecord, ArabicAttributesAreStoredAsTheyAre)
{
    ProductVariant v;
    v.attributeValues = ProductVariant::AttributeMap{{QStringLiteral("الحجم"), QStringLiteral("كبير")}};
    // The letters are written as they are, not as numeric escapes.
    EXPECT_EQ(v.toMap()["attribute_values"], "{\"الحجم\":\"كبير\"}");
}

TEST(ProductVariantRecord, IdentityAndLogText)
{
    const ProductVariant a = fullVariant();
    ProductVariant b = a;
    b.qtyAvailable = 100.0;
    // Equality leaves the stock quantity out, so two readings of one variant stay equal when stock
    // moves. The hash must agree, as hashed containers need equal values to hash alike. The
    // template id does count.
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<ProductVariant>{}(a), std::hash<ProductVariant>{}(b));
    b.productTmplId = 2;
    EXPECT_NE(a, b);

    EXPECT_EQ(a.toString(),
              "ProductVariant{id: 3, name: Tea L Red, defaultCode: T-L-R, attributes: {Size: L, Color: Red}}");
    // An empty name prints as nothing, while a missing id, code or attribute map prints as null.
    EXPECT_EQ(ProductVariant().toString(), "ProductVariant{id: null, name: , defaultCode: null, attributes: null}");
    EXPECT_EQ(ProductVariant().attributeDisplayText(), "");
}
