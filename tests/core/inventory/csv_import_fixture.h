/*
 * Shared base of the CSV import tests. It builds the service graph once per test, names the parts
 * that tests use, and runs imports over CSV text held in memory. SetUp() writes the three product
 * tables empty, after which a test imports text and reads the stored rows back through the small
 * readers.
 */
#pragma once

#include "core/csv/csv_file_source.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/csv_import_service.h"
#include "core/inventory/inventory_services.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/stock_adjustment_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"

#include <QFileInfo>
#include <gtest/gtest.h>

// The inventory part of the service graph over a fresh temporary folder: the
// store with empty product tables, the images folder, and the imports over
// both.
class CsvImportFixture : public ::testing::Test {
protected:
    // Must stay the first member: the references below and the import service are bound to its
    // parts, and members are built in the order they are declared.
    TestGraph<InventoryServices> graph;
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    ImageStorageService& images = graph.images;
    UomConversionService& uoms = graph.uoms;
    ProductMoveService& moves = graph.productMoves;
    StockAdjustmentService& counts = graph.stockAdjustments;
    CsvImportService imports{store, images, moves};

    // A derived fixture that overrides this has to call it first, since it replaces whole tables
    // and would wipe rows stored earlier.
    void SetUp() override
    {
        store.writeTable("products", {});
        store.writeTable("product_variants", {});
        store.writeTable(ProductMoveService::kTable, {});
    }

    CsvImportResult importTemplates(const QByteArray& csv)
    {
        return imports.importProductTemplates(CsvFileSource::content(csv));
    }
    CsvImportResult importVariants(const QByteArray& csv)
    {
        return imports.importProductVariants(CsvFileSource::content(csv));
    }
    std::vector<Json> products() { return store.readTable("products"); }
    std::vector<Json> variants() { return store.readTable("product_variants"); }
    std::vector<Json> stockMoves() { return store.readTable(ProductMoveService::kTable); }

    // A file of tests/core/inventory/fixtures.
    static QString fixture(const char* name)
    {
        // The path starts from this header's own place, so it is the same whichever test includes
        // it.
        return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures/") +
               QString::fromLatin1(name);
    }
};
