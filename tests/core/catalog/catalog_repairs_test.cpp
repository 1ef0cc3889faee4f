/*
 * Runs the catalog repairs against tables in a temporary data folder and checks the rows and log
 * lines they leave. A test puts rows in place, starts the repairs through the run helper and reads
 * the tables back. Repeating a repair on its own result must change nothing, so both tests run
 * theirs a second time.
 */
#include "core/catalog/catalog_repairs.h"
#include "core/catalog/catalog_registration.h"
#include "core/data/simple_database_service.h"
#include "support/log_capture.h"
#include "support/repair_run.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

struct CatalogRepairsTest : ::testing::Test {
    TempDataFolder home;
    RepairRun run{home.dataDir()};
    LogCapture log;
};

}  // namespace

TEST_F(CatalogRepairsTest, ServiceItemCreatedOnce)
{
    // The row without an id does not stop the numbering: the largest id is 4, so the new item gets
    // 5.
    run.put("products", {Json{{"id", 4}, {"name", "Tea"}}, Json{{"name", "No id"}}});
    run.start(registerCatalogRepairs);
    auto products = run.table("products");
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[2]["id"], 5);
    EXPECT_EQ(products[2]["default_code"], "SERVICE");
    // Compared as text, because JSON 0 and 0.0 are equal as numbers and an integer price would
    // pass.
    EXPECT_EQ(products[2]["list_price"].dump(), "0.0");
    run.start(registerCatalogRepairs);
    EXPECT_EQ(run.table("products").size(), 3u);
    EXPECT_TRUE(log.contains("Service Item product already exists"));

    run.put("products", {Json{{"id", "x"}}});
    run.start(registerCatalogRepairs);
    EXPECT_TRUE(log.contains("Error creating Service Item product: "));
}

TEST_F(CatalogRepairsTest, VariantAssociations)
{
    // The stored name is trimmed before matching, and the empty name must not match "Water"
    // although it begins every text.
    run.put("products", {Json{{"id", 4}, {"name", " Cola "}}, Json{{"id", 5}, {"name", "Cola Zero"}},
                         Json{{"id", 6}, {"name", ""}}});
    // Variant 1 points at product 9, which is not stored, so it is linked again by name.
    run.put("product_variants", {Json{{"id", 1}, {"name", "Cola - 1.5 L"}, {"product_tmpl_id", 9}},
                                 Json{{"id", 2}, {"name", "Cola Zero - Can"}, {"product_tmpl_id", 5}},
                                 Json{{"id", 3}, {"name", "Cola Zero - Bottle"}, {"product_tmpl_id", nullptr}},
                                 Json{{"id", 4}, {"name", "Water"}}});
    CatalogRepairs repairs(run.start({}));
    const Json result = repairs.fixVariantAssociations();
    EXPECT_EQ(result, (Json{{"fixed", 2}, {"notFound", 1}}));
    const auto variants = run.table("product_variants");
    EXPECT_EQ(variants[0]["product_tmpl_id"], 4);
    EXPECT_EQ(variants[1]["product_tmpl_id"], 5);  // linked to a stored product: left alone
    EXPECT_EQ(variants[2]["product_tmpl_id"], 5);  // longest matching name wins
    EXPECT_FALSE(variants[3].contains("product_tmpl_id"));
    // Nothing is left to link on the second pass, so the table must not be written, even though
    // "Water" is still counted as not found.
    run.markUnwritten("product_variants");
    EXPECT_EQ(repairs.fixVariantAssociations(), (Json{{"fixed", 0}, {"notFound", 1}}));
    EXPECT_FALSE(run.written("product_variants"));
}
