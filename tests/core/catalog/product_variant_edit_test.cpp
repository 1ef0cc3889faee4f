/*
 * Follows the edit of one product variant from the text in its form to the stored rows. fieldsOf
 * turns a record into text, check looks that text over, changesOf makes a partial row of it, and
 * save writes that row and then the template's vendor list. The tests on stored data read variants
 * back through store and vendors through legacy, so both halves of a save are seen.
 */
#include "core/catalog/product_variant_edit.h"
#include "core/catalog/product_sync_service.h"
#include "core/data/database_service.h"
#include "core/data/simple_database_service.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own folder and databases, since gtest builds a new fixture object per test.
// home is declared first because store and legacy take their paths from it; it is also destroyed
// last, after both are gone.
class VariantEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.writeTable("products", {Json{{"id", 1}, {"name", "Shirt"}}});
        store.writeTable("product_variants",
                         {Json{{"id", 7},
                               {"product_tmpl_id", 1},
                               {"name", "Shirt S"},
                               {"default_code", "SH-S"},
                               {"barcode", "123"},
                               {"list_price", 12},
                               {"standard_price", 5},
                               {"min_sale_price", 10},
                               {"qty_available", 4.0},
                               {"uom_id", 1},
                               {"uom_po_id", 2},
                               {"active", 1}},
                          Json{{"id", 8}, {"product_tmpl_id", 1}, {"name", "Shirt M"}, {"active", 1}}});
    }

    // The record is a snapshot, as a screen holds it: later writes to the row don't reach it. The
    // id must be in the store, as the lookup's result is used directly.
    ProductVariant opened(long long id) { return ProductVariant::fromMap(*store.findRecord("product_variants", id)); }

    // The row has neither an id nor a template id, like a vendor just added. save has to supply
    // the template, or vendorNames would not find the row under template 1.
    static Json vendorRow(const char* name, double price)
    {
        return Json{{"partner_id", 3}, {"partner_name", name}, {"min_qty", 1.0}, {"price", price}, {"delay", 2}};
    }

    std::vector<std::string> vendorNames()
    {
        std::vector<std::string> names;
        for (const Json& row : legacy.getProductSupplierInfo(1)) names.push_back(row["partner_name"]);
        return names;
    }

    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    DatabaseService legacy{home.filePath(QStringLiteral("vaxel_pos"))};
    ProductSyncService products{store};
};

}  // namespace

TEST(ProductVariantEditCheck, FieldsAreChecked)
{
    struct Case {
        const char* what;
        QString ProductVariantEdit::Fields::*field;
        const char* text;
        QString ProductVariantEdit::Errors::*error;
        const char* message;  // empty: passes
    };
    using F = ProductVariantEdit::Fields;
    using E = ProductVariantEdit::Errors;
    // An empty text and a text of blanks differ: an empty sales price asks for a price, but blanks
    // count as filled in and then fail as a number. Blanks around a number are accepted. The
    // minimum price and minimum quantity may stay empty.
    const Case cases[] = {
        {"empty name", &F::name, "", &E::name, "Please enter a variant name"},
        {"empty min sale price", &F::minSalePrice, "", &E::minSalePrice, ""},
        {"min sale price not a number", &F::minSalePrice, "ten", &E::minSalePrice, "Please enter a valid number"},
        {"empty sales price", &F::listPrice, "", &E::listPrice, "Please enter a sales price"},
        {"sales price with blanks around", &F::listPrice, "  7.5 ", &E::listPrice, ""},
        {"blanks only", &F::listPrice, "   ", &E::listPrice, "Please enter a valid number"},
        {"empty cost", &F::standardPrice, "", &E::standardPrice, "Please enter a cost price"},
        {"empty min qty", &F::minQty, "", &E::minQty, ""},
    };
    ProductVariant variant;
    variant.name = QStringLiteral("Tea");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        F fields = ProductVariantEdit::fieldsOf(variant);
        fields.*c.field = QString::fromLatin1(c.text);
        EXPECT_EQ(ProductVariantEdit::check(fields, true).*c.error, QString::fromLatin1(c.message));
    }
    // With the flag false an empty cost is no error. any() must find no other error either, so the
    // name set above and the default sales price both have to pass.
    F noCost = ProductVariantEdit::fieldsOf(variant);
    noCost.standardPrice.clear();
    EXPECT_FALSE(ProductVariantEdit::check(noCost, false).any());
}

TEST_F(VariantEdit, SaveMergesTheEditedFieldsAndKeepsAMoveMadeMeanwhile)
{
    const ProductVariant variant = opened(7);
    ProductVariantEdit::Fields fields = ProductVariantEdit::fieldsOf(variant);
    // A whole number gets a decimal in the form: the stored 12 shows as 12.0.
    EXPECT_EQ(fields.listPrice, QStringLiteral("12.0"));
    fields.name = QStringLiteral("Shirt Small");
    fields.defaultCode.clear();
    fields.barcode.clear();
    fields.minSalePrice.clear();
    fields.minQty.clear();
    fields.listPrice = QStringLiteral(" 13.5 ");
    fields.standardPrice = QStringLiteral("99");
    // A sale while the screen is open.
    products.updateProductVariant(7, Json{{"qty_available", 1.0}});

    // The round without cost has to come first: it expects the stored 5, which the second round
    // overwrites with 99.
    for (const bool withCost : {false, true}) {
        SCOPED_TRACE(withCost);
        ProductVariantEdit::save(products, legacy, variant, ProductVariantEdit::changesOf(variant, fields, withCost),
                                 {});
        const Json stored = *store.findRecord("product_variants", 7);
        EXPECT_EQ(stored["name"], "Shirt Small");
        EXPECT_TRUE(stored["default_code"].is_null());
        EXPECT_TRUE(stored["barcode"].is_null());
        EXPECT_TRUE(stored["min_sale_price"].is_null());
        // An emptied minimum quantity is stored as 0.0, while the emptied code, barcode and
        // minimum price become null.
        EXPECT_EQ(stored["min_qty"], 0.0);
        EXPECT_EQ(stored["list_price"], 13.5);
        // 1.0 is the sale's figure. The variant was read before the sale, so writing its whole row
        // back would have restored 4.0.
        EXPECT_EQ(stored["qty_available"], 1.0);
        EXPECT_EQ(stored["uom_po_id"], 2);
        EXPECT_EQ(stored["standard_price"], withCost ? Json(99.0) : Json(5));
    }
}

TEST_F(VariantEdit, AVendorAddedOnOneVariantShowsOnItsSibling)
{
    legacy.saveProductSupplierInfo(Json{{"product_tmpl_id", 1}, {"partner_id", 3}, {"partner_name", "Acme"}});
    const ProductVariant small = opened(7);
    // save takes the whole list, so the new row is appended to the rows already stored.
    std::vector<Json> vendors = legacy.getProductSupplierInfo(1);
    vendors.push_back(vendorRow("Bolt", 6.0));
    const ProductVariantEdit::Fields fields = ProductVariantEdit::fieldsOf(small);
    EXPECT_TRUE(
        ProductVariantEdit::save(products, legacy, small, ProductVariantEdit::changesOf(small, fields, true), vendors)
            .vendorError.isEmpty());
    // The medium shirt's screen reads the template's one list; saving it
    // again with the ids it read keeps the list as it is.
    const ProductVariant medium = opened(8);
    const std::vector<Json> seen = legacy.getProductSupplierInfo(medium.productTmplId);
    EXPECT_EQ(vendorNames(), (std::vector<std::string>{"Acme", "Bolt"}));
    ProductVariantEdit::save(products, legacy, medium,
                             ProductVariantEdit::changesOf(medium, ProductVariantEdit::fieldsOf(medium), true), seen);
    EXPECT_EQ(vendorNames(), (std::vector<std::string>{"Acme", "Bolt"}));
}

TEST_F(VariantEdit, AFailedVendorRewriteIsReportedAndChangesNoRow)
{
    legacy.saveProductSupplierInfo(Json{{"product_tmpl_id", 1}, {"partner_id", 3}, {"partner_name", "Acme"}});
    // The trigger refuses one vendor name, and Good comes before Bad in the list, so the rewrite
    // can fail partway. ABORT undoes only the failing statement; ending with Acme alone takes an
    // undo of the rewrite as a whole.
    legacy.withDatabase([](SqliteDatabase& db) {
        db.execute(
            "CREATE TRIGGER refuse_bad BEFORE INSERT ON product_supplierinfo WHEN NEW.partner_name = 'Bad' "
            "BEGIN SELECT RAISE(ABORT, 'vendor refused'); END");
    });
    const ProductVariant variant = opened(7);
    ProductVariantEdit::Fields fields = ProductVariantEdit::fieldsOf(variant);
    fields.name = QStringLiteral("Renamed");
    const ProductVariantEdit::SaveResult result =
        ProductVariantEdit::save(products, legacy, variant, ProductVariantEdit::changesOf(variant, fields, true),
                                 {vendorRow("Good", 1.0), vendorRow("Bad", 2.0)});
    EXPECT_TRUE(result.vendorError.contains(QStringLiteral("vendor refused"))) << result.vendorError.toStdString();
    EXPECT_EQ(vendorNames(), (std::vector<std::string>{"Acme"}));
    // The variant is written before the vendors and stays written; the vendor failure comes back
    // in the result instead of as an exception.
    EXPECT_EQ(store.findRecord("product_variants", 7)->at("name"), "Renamed");
}

TEST_F(VariantEdit, AVariantThatIsGoneFailsTheSaveBeforeTheVendors)
{
    legacy.saveProductSupplierInfo(Json{{"product_tmpl_id", 1}, {"partner_id", 3}, {"partner_name", "Acme"}});
    const ProductVariant variant = opened(7);
    products.deleteProductVariant(7);
    try {
        ProductVariantEdit::save(products, legacy, variant, Json{{"name", "X"}}, {});
        FAIL() << "saved a variant that is gone";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Variant with id 7 not found"), std::string::npos) << e.what();
    }
    // Acme is still listed although save was given an empty vendor list: the exception left save
    // before that step.
    EXPECT_EQ(vendorNames(), (std::vector<std::string>{"Acme"}));
}
