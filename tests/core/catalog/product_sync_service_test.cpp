/*
 * Checks ProductSyncService against a real store in a temporary folder: the low stock list, the
 * ids handed to new rows, and what updates and deletes answer. Each test first replaces both
 * tables with put, then calls the service and reads the result or the stored rows. The low stock
 * list works from the templates: one without variants is judged by its own quantities, one with
 * variants only through them. Links between variants and templates match numbers and text alike,
 * whereas quantities must be real numbers.
 */
#include "core/catalog/product_sync_service.h"
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

// The members depend on their order: the store opens the folder of home and the service works on
// the store. They are destroyed in reverse, so the folder goes last.
class ProductSync : public ::testing::Test {
protected:
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    ProductSyncService products{store};

    // The tables hold exactly these rows (the store's own start-up item gone).
    void put(const std::vector<Json>& templates, const std::vector<Json>& variants = {})
    {
        // Both tables are replaced on each call, so leaving out the variants also clears those of
        // an earlier put.
        store.writeTable("products", templates);
        store.writeTable("product_variants", variants);
    }

    // The quantities are Json rather than numbers, so that a test can pass null, a fraction or
    // text.
    static Json tmpl(long long id, Json qty, Json min, const char* type = "product")
    {
        return Json{{"id", id}, {"name", "T"}, {"type", type}, {"qty_available", qty}, {"min_qty", min}};
    }
    static Json variant(long long id, Json tmplId, Json qty, Json min)
    {
        return Json{{"id", id}, {"product_tmpl_id", tmplId}, {"qty_available", qty}, {"min_qty", min}};
    }

    // (is_variant, id) of each listed row, in order.
    std::vector<std::pair<bool, long long>> lowStock()
    {
        std::vector<std::pair<bool, long long>> out;
        for (const Json& row : products.getLowStockItems())
            out.emplace_back(row["is_variant"].get<bool>(), row["id"].get<long long>());
        return out;
    }
};

using Listed = std::vector<std::pair<bool, long long>>;

}  // namespace

TEST_F(ProductSync, LowStockTemplatesWithoutVariants)
{
    // A row is low when its quantity is at most its minimum and that minimum is above 0: 5 of 5 is
    // low, 5.5 of 5 is not, and 0 of 0 or of null is not. Row 5 has no type and is still listed; a
    // service is not.
    put({tmpl(1, 5, 5), tmpl(2, 5.5, 5), tmpl(3, 0, 0), tmpl(4, 0, nullptr), Json{{"id", 5}, {"min_qty", 1}},
         tmpl(6, 0, 10, "service"), tmpl(7, -2, 1, "consu")});
    const std::vector<Json> rows = products.getLowStockItems();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["id"], 1);
    EXPECT_EQ(rows[0]["product_tmpl_id"], 1);
    EXPECT_EQ(rows[0]["is_variant"], false);
    EXPECT_TRUE(rows[0]["is_variant"].is_boolean());
    EXPECT_EQ(rows[1]["id"], 5);  // a missing quantity counts as 0
    EXPECT_EQ(rows[2]["id"], 7);
    // The copies are new maps: the store is unchanged.
    EXPECT_FALSE(store.readTable("products")[0].contains("is_variant"));
}

TEST_F(ProductSync, AVariantTemplateListsItsLowVariantsOnly)
{
    // Rows come out grouped by template, so variant 12 is listed before 21 although it is stored
    // after it. Template 4 has plenty itself (50 against 1), but its variant 40 has 0 against 1
    // and is listed.
    put({tmpl(1, 0, 100), tmpl(2, 3, 1), tmpl(3, 0, 10, "service"), tmpl(4, 50, 1)},
        {variant(10, 1, 9, 10), variant(11, 1, 11, 10), variant(20, 2, 0, 0), variant(21, 2, 2, 2),
         variant(30, 3, 0, 10), variant(12, "1", 1, 5), variant(40, 4, 0, 1)});
    // Template 1's own quantities are not looked at; template 2's low variant
    // comes after template 1's; template 3 is a service; variant 12 names its
    // template as text.
    EXPECT_EQ(lowStock(), (Listed{{true, 10}, {true, 12}, {true, 21}, {true, 40}}));
    const std::vector<Json> rows = products.getLowStockItems();
    EXPECT_EQ(rows[0]["product_tmpl_id"], 1);
}

TEST_F(ProductSync, ArchivedRowsAreListedLikeActiveOnes)
{
    // The flag is set on one template and on one variant, because the two are listed by different
    // rules.
    Json archived = tmpl(1, 0, 1);
    archived["active"] = 0;
    Json archivedVariant = variant(5, 2, 0, 1);
    archivedVariant["active"] = 0;
    put({archived, tmpl(2, 9, 1)}, {archivedVariant});
    EXPECT_EQ(lowStock(), (Listed{{false, 1}, {true, 5}}));
}

TEST_F(ProductSync, AQuantityHoldingTextFailsTheList)
{
    put({tmpl(1, "3", 5)});
    EXPECT_THROW(products.getLowStockItems(), FormatError);
    // The template has enough stock, so the failure can only come from the text in the variant's
    // minimum.
    put({tmpl(1, 9, 5)}, {variant(2, 1, 1, "5")});
    EXPECT_THROW(products.getLowStockItems(), FormatError);
}

TEST_F(ProductSync, InsertHandsOutTheNextId)
{
    put({});
    EXPECT_EQ(products.insertProduct(Json{{"name", "First"}}), 1);
    // The largest id stands first, so taking the last row would give 4 instead of 42.
    put({Json{{"id", 41}, {"name", "A"}}, Json{{"id", 3}, {"name", "B"}}});
    // An id of 0 counts as no id and is replaced, while the 7 of the next row is kept as given.
    EXPECT_EQ(products.insertProduct(Json{{"id", 0}, {"name", "Next"}}), 42);
    EXPECT_EQ(products.insertProduct(Json{{"id", 7}, {"name", "As given"}}), 7);
    const std::vector<Json> rows = store.readTable("products");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2]["id"], 42);
    EXPECT_TRUE(rows[2].contains("created_at"));
    // Variants are numbered from their own table, which is empty, so the products' ids play no
    // part.
    EXPECT_EQ(products.insertProductVariant(Json{{"product_tmpl_id", 42}}), 1);
}

TEST_F(ProductSync, UpdatesAndDeletesReportWhatTheyFound)
{
    // Two variants share id 5, to show below that a delete removes every row with that id.
    put({Json{{"id", 1}, {"name", "Tea"}, {"list_price", 2.0}, {"odoo_id", 9}}},
        {variant(5, 1, 0, 0), variant(5, 1, 1, 1)});
    EXPECT_EQ(products.updateProduct(1, Json{{"list_price", 2.5}}), 1);
    const Json stored = store.readTable("products")[0];
    EXPECT_EQ(stored["list_price"], 2.5);
    // An update merges into the stored row: keys it does not name, such as this one, stay.
    EXPECT_EQ(stored["odoo_id"], 9);
    EXPECT_TRUE(stored.contains("updated_at"));
    // An unknown product is answered with 0, but an unknown variant throws, so callers have to
    // handle the two differently.
    EXPECT_EQ(products.updateProduct(99, Json{{"name", "x"}}), 0);

    EXPECT_EQ(products.updateProductVariant(5, Json{{"name", "L"}}), 5);
    try {
        products.updateProductVariant(77, Json{{"name", "x"}});
        ADD_FAILURE() << "no failure";
    } catch (const PosError& e) {
        EXPECT_STREQ(e.what(), "Variant with id 77 not found");
    }

    EXPECT_EQ(products.deleteProduct(99), 0);
    EXPECT_EQ(store.readTable("products").size(), 1u);
    EXPECT_EQ(products.deleteProduct(1), 1);
    EXPECT_TRUE(store.readTable("products").empty());
    EXPECT_EQ(products.getProductVariants(1).size(), 2u);  // the variants stay

    // The answer is 1 even though no variant has this id, so unlike deleteProduct it does not tell
    // whether a row was removed.
    EXPECT_EQ(products.deleteProductVariant(123), 1);
    EXPECT_EQ(products.deleteProductVariant(5), 1);
    EXPECT_TRUE(products.getProductVariants().empty());
}

TEST_F(ProductSync, VariantsOfATemplateAreMatchedAsText)
{
    // The number 7 and the text "7" are the same template here. A null link belongs to no
    // template, but the row still appears when all variants are asked for.
    put({}, {variant(1, 7, 0, 0), variant(2, "7", 0, 0), variant(3, 8, 0, 0), variant(4, nullptr, 0, 0)});
    std::vector<long long> ids;
    for (const Json& v : products.getProductVariants(7)) ids.push_back(v["id"].get<long long>());
    EXPECT_EQ(ids, (std::vector<long long>{1, 2}));
    EXPECT_EQ(products.getProductVariants().size(), 4u);
}
