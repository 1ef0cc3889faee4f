/*
 * Checks how product templates and their unit barcodes are turned into stored JSON rows and read
 * back. fromMap is lenient about missing and null values, which give defaults, but it throws on
 * values of the wrong kind; toMap writes a fixed set of keys in a fixed order. Most rules are laid
 * out as tables of cases that start from a minimal row and change one key. The round trip uses a
 * template with its fields filled in and compares the written text, because equality of two
 * templates looks at less than their full contents.
 */
#include "core/catalog/product_template.h"
#include "record_cases.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

// The base row for the case tables. With just an id and a name, whatever else is read from it is a
// default.
Json minimalRow() { return Json{{"id", 1}, {"name", "Tea"}}; }

// A template with every field set away from its default.
ProductTemplate fullTemplate()
{
    ProductTemplate t;
    t.id = 12;
    t.odooId = 3400;
    t.externalId = QStringLiteral("ext-12");
    t.name = QStringLiteral("Green tea");
    t.defaultCode = QStringLiteral("GT-1");
    t.barcode = QStringLiteral("6221234567890");
    t.listPrice = 12.5;
    t.standardPrice = 7.0;
    t.minSalePrice = 10.0;
    t.minQty = 5.0;
    t.maxQty = 50.0;
    t.categId = 4;
    t.categName = QStringLiteral("Drinks");
    t.uomId = 1;
    // Mixed Latin and Arabic text shows that names survive the conversion between QString and
    // JSON.
    t.uomName = QStringLiteral("Piece / قطعة");
    t.uomPoId = 2;
    t.uomCategoryId = 1;
    t.type = QStringLiteral("product");
    t.active = false;
    t.image1920 = QStringLiteral("https://example.invalid/tea.png");
    t.description = QStringLiteral("Loose leaves");
    t.canBeSold = false;
    t.canBePurchased = true;
    t.allowNegativeStock = true;
    t.expirationTracking = true;
    t.qtyAvailable = 17.25;
    // Holds minutes only and would not match the format of the two dates below; last_sync is kept
    // as plain text.
    t.lastSync = QStringLiteral("2024-05-01 14:03");
    // QDateTime resolves milliseconds, so these values can be compared exactly after a round trip.
    // The 5 ms in the next date also needs its leading zeros in the text, as .005, to read back
    // the same.
    t.createdAt = QDateTime(QDate(2024, 5, 1), QTime(14, 3, 22, 123));
    t.updatedAt = QDateTime(QDate(2024, 5, 2), QTime(9, 0, 0, 5));
    t.isScaleProduct = true;
    // The leading zeros would be lost if the code were ever stored as a number.
    t.scaleCode = QStringLiteral("00123");
    t.allowMultiUomPos = true;
    t.uomBarcodes = {{QStringLiteral("2"), QStringLiteral("Dozen / دزينة"), QStringLiteral("6220000000012")}};
    return t;
}

}  // namespace

// A default template still writes each key, with null or a default as its value, and the order is
// part of what is checked.
TEST(ProductTemplateRecord, WritesEveryKeyInOrder)
{
    const Json row = ProductTemplate().toMap();
    EXPECT_EQ(keysOf(row),
              "id,odoo_id,external_id,name,default_code,barcode,list_price,standard_price,min_sale_price,"
              "min_qty,max_qty,categ_id,categ_name,uom_id,uom_name,uom_po_id,uom_category_id,type,active,"
              "image_1920,description,can_be_sold,can_be_purchased,allow_negative_stock,"
              "expiration_tracking,qty_available,last_sync,created_at,updated_at,is_scale_product,"
              "scale_code,allow_multi_uom_pos,uom_barcodes");
    EXPECT_TRUE(row["default_code"].is_null());
    EXPECT_EQ(row["active"], 1);
    // JSON numbers compare by value, so 1.0 would pass the check above. This one makes sure that
    // flags are stored as integers, not as reals or booleans.
    EXPECT_TRUE(row["active"].is_number_integer());
    EXPECT_EQ(row["can_be_purchased"], 0);
    // The reverse of the flags: a price of zero must still be written as a real, not as an integer
    // 0.
    EXPECT_TRUE(row["list_price"].is_number_float());
    EXPECT_EQ(row["uom_barcodes"], Json::array());
}

// Missing keys do not fail the read. The defaults are not uniform: active and canBeSold start as
// true, the other flags as false.
TEST(ProductTemplateRecord, ARowWithOnlyIdAndNameReadsTheDefaults)
{
    const ProductTemplate t = ProductTemplate::fromMap(minimalRow());
    EXPECT_EQ(t.id, 1);
    EXPECT_EQ(t.name, "Tea");
    EXPECT_EQ(t.type, "consu");
    EXPECT_TRUE(t.active);
    EXPECT_TRUE(t.canBeSold);
    EXPECT_FALSE(t.canBePurchased);
    EXPECT_FALSE(t.allowNegativeStock || t.expirationTracking || t.isScaleProduct || t.allowMultiUomPos);
    EXPECT_EQ(t.listPrice, 0.0);
    EXPECT_EQ(t.standardPrice, 0.0);
    EXPECT_EQ(t.minQty, 0.0);
    EXPECT_EQ(t.maxQty, 0.0);
    EXPECT_EQ(t.qtyAvailable, 0.0);
    // An absent minimum sale price stays absent and does not become 0.0, unlike the prices and
    // quantities above.
    EXPECT_FALSE(t.minSalePrice.has_value());
    EXPECT_FALSE(t.createdAt.has_value());
    EXPECT_TRUE(t.uomBarcodes.empty());
}

// How each kind of stored value reads, one row per case.
TEST(ProductTemplateRecord, ReadRules)
{
    // A flag is true only for a number equal to 1, so 2, true and "1" read as false even where the
    // default is true, while null keeps the default. In text fields a stored boolean reads as no
    // value. A minimum sale price of 0 is a real price and differs from null. Fractions of a
    // second beyond milliseconds are cut: .123456 becomes 123 ms.
    const std::vector<ReadCase<ProductTemplate>> cases{
        {"flag 1", "active", 1, [](const ProductTemplate& t) { return t.active; }},
        {"flag 1.0", "active", 1.0, [](const ProductTemplate& t) { return t.active; }},
        {"flag 0", "active", 0, [](const ProductTemplate& t) { return !t.active; }},
        {"flag true", "active", true, [](const ProductTemplate& t) { return !t.active; }},
        {"flag text 1", "active", "1", [](const ProductTemplate& t) { return !t.active; }},
        {"flag 2", "can_be_sold", 2, [](const ProductTemplate& t) { return !t.canBeSold; }},
        {"flag null keeps the default", "can_be_sold", nullptr, [](const ProductTemplate& t) { return t.canBeSold; }},
        {"purchase flag 1", "can_be_purchased", 1, [](const ProductTemplate& t) { return t.canBePurchased; }},
        {"text false", "default_code", false, [](const ProductTemplate& t) { return !t.defaultCode; }},
        {"text true", "barcode", true, [](const ProductTemplate& t) { return !t.barcode; }},
        {"name false", "name", false, [](const ProductTemplate& t) { return t.name.isEmpty(); }},
        {"name null", "name", nullptr, [](const ProductTemplate& t) { return t.name.isEmpty(); }},
        {"integer price widens", "list_price", 5, [](const ProductTemplate& t) { return t.listPrice == 5.0; }},
        {"min sale price null", "min_sale_price", nullptr, [](const ProductTemplate& t) { return !t.minSalePrice; }},
        {"min sale price 0", "min_sale_price", 0, [](const ProductTemplate& t) { return t.minSalePrice == 0.0; }},
        {"last sync stays text", "last_sync", "not a date",
         [](const ProductTemplate& t) { return t.lastSync == QStringLiteral("not a date"); }},
        {"date with microseconds", "created_at", "2024-05-01T14:03:22.123456",
         [](const ProductTemplate& t) { return t.createdAt == QDateTime(QDate(2024, 5, 1), QTime(14, 3, 22, 123)); }},
        {"type null", "type", nullptr, [](const ProductTemplate& t) { return t.type == QStringLiteral("consu"); }},
        {"barcodes null", "uom_barcodes", nullptr, [](const ProductTemplate& t) { return t.uomBarcodes.empty(); }},
    };
    expectReads(minimalRow(), cases);
}

// Null and missing values are tolerated, but a value of the wrong kind stops the read and is not
// replaced by a default.
TEST(ProductTemplateRecord, ValuesOfTheWrongKindFailTheRead)
{
    // Number rules differ by field: an id of 1.0 is refused although a flag accepts 1.0, and a
    // price may be an integer but not text. For uom_barcodes the value must be a list, its items
    // must be maps, and a wrong kind inside an item fails the whole template.
    const std::vector<UnreadableCase> cases{
        {"id as real", "id", 1.0},
        {"id as text", "id", "1"},
        {"category id as text", "categ_id", "4"},
        {"price as text", "list_price", "2.50"},
        {"quantity as boolean", "qty_available", true},
        {"date not ISO", "created_at", "01/05/2024"},
        {"date as number", "updated_at", 20240501},
        {"text as number", "default_code", 17},
        {"barcodes as map", "uom_barcodes", Json{{"uomId", 1}}},
        {"barcodes holding text", "uom_barcodes", Json::array({"6220000000012"})},
        {"barcode item's name as number", "uom_barcodes", Json::array({Json{{"uomName", 3}}})},
    };
    expectUnreadable<ProductTemplate>(minimalRow(), cases);
    EXPECT_THROW(ProductTemplate::fromMap(Json::array()), FormatError);
}

TEST(ProductTemplateRecord, WrittenAndReadBackEveryFieldIsUnchanged)
{
    const ProductTemplate t = fullTemplate();
    const Json row = t.toMap();
    const ProductTemplate back = ProductTemplate::fromMap(row);
    EXPECT_EQ(back, t);
    // This is the check that covers each written field. The equality above ignores some of them,
    // such as the list price, so a field lost on the way would go unnoticed there.
    EXPECT_EQ(back.toMap().dump(), row.dump());
    EXPECT_EQ(row["created_at"], "2024-05-01T14:03:22.123");
    EXPECT_EQ(row["uom_barcodes"].dump(), R"([{"uomId":"2","uomName":"Dozen / دزينة","barcode":"6220000000012"}])");
}

// Equality and hash are about which record it is, not what it contains: a changed price and a
// removed reference leave two templates equal, while a different odooId separates them.
TEST(ProductTemplateRecord, IdentityAndLogText)
{
    ProductTemplate a = fullTemplate();
    ProductTemplate b = a;
    b.listPrice = 99.0;
    b.defaultCode.reset();
    EXPECT_EQ(a, b);
    // Equal objects must hash alike, or an unordered_set could hold the same template twice.
    EXPECT_EQ(std::hash<ProductTemplate>{}(a), std::hash<ProductTemplate>{}(b));
    b.odooId = 1;
    EXPECT_NE(a, b);
    const std::unordered_set<ProductTemplate> set{a, b};
    EXPECT_EQ(set.size(), 2u);

    // The log text shows a missing id or reference as null and an empty name as nothing, and a
    // whole price keeps its decimal, as in 0.0.
    EXPECT_EQ(a.toString(), "ProductTemplate{id: 12, name: Green tea, defaultCode: GT-1, listPrice: 12.5}");
    EXPECT_EQ(ProductTemplate().toString(), "ProductTemplate{id: null, name: , defaultCode: null, listPrice: 0.0}");
}

// The unit id may be stored as the number 7 or the text "7"; both read as text. Missing and null
// values read as empty text, so this record has no absent fields.
TEST(ProductUOMBarcodeRecord, ReadsAndWritesItsCamelCaseKeys)
{
    struct Case {
        Json stored;
        const char* uomId;
        const char* uomName;
        const char* barcode;
    };
    const std::vector<Case> cases{
        {Json{{"uomId", 7}, {"uomName", "Box"}, {"barcode", "123"}}, "7", "Box", "123"},
        {Json{{"uomId", "7"}, {"uomName", "Box"}, {"barcode", "123"}}, "7", "Box", "123"},
        {Json::object(), "", "", ""},
        {Json{{"uomId", nullptr}, {"uomName", nullptr}, {"barcode", nullptr}}, "", "", ""},
    };
    for (const auto& c : cases) {
        const ProductUOMBarcode b = ProductUOMBarcode::fromMap(c.stored);
        EXPECT_EQ(b.uomId, c.uomId);
        EXPECT_EQ(b.uomName, c.uomName);
        EXPECT_EQ(b.barcode, c.barcode);
    }
    // A number that was read is written back as text, and keys that were missing from the input
    // are written too.
    EXPECT_EQ(ProductUOMBarcode::fromMap(Json{{"uomId", 7}}).toMap().dump(),
              R"({"uomId":"7","uomName":"","barcode":""})");
}
