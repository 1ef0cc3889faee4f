#pragma once

// The catalogue file and the timed product template import that the CSV
// benchmarks share.
#include "core/csv/csv_writer.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/csv_import_service.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

// A catalogue file as a shop would fill it in: every column of the import.
inline QByteArray benchCatalogueFile(long long rows)
{
    const QStringList header{"name",          "list_price", "default_code", "barcode",     "standard_price",
                             "categ_name",    "type",       "description",  "can_be_sold", "can_be_purchased",
                             "qty_available", "uom_name",   "min_price"};
    std::vector<QStringList> lines;
    lines.reserve(static_cast<std::size_t>(rows));
    for (long long i = 1; i <= rows; ++i) {
        const QString n = QString::number(i);
        lines.push_back({QStringLiteral("Product number ") + n, QStringLiteral("12.50"), QStringLiteral("SKU-") + n,
                         QString::number(4000000000000LL + i), QStringLiteral("7.25"), QStringLiteral("Drinks, cold"),
                         QStringLiteral("product"), QStringLiteral("A product to sell"), QStringLiteral("1"),
                         QStringLiteral("1"), QString::number(i % 50), QStringLiteral("Units"), QStringLiteral("10")});
    }
    return CsvWriter::table(header, lines).toUtf8();
}

// Imports a catalogue file of state.range(0) rows into a fresh data folder
// per iteration; only the import is timed (the mirrors written behind are
// left out).
inline void benchImportCatalogue(benchmark::State& state)
{
    const QByteArray file = benchCatalogueFile(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        auto store = std::make_unique<SimpleDatabaseService>(dir->path() + "/vaxel_pos_data");
        store->writeTable("products", {});
        store->writeTable("product_variants", {});
        store->writeTable(ProductMoveService::kTable, {});
        store->flushMirrors();
        ImageStorageService images(dir->path() + "/vaxel_pos_images");
        UomConversionService uoms(*store);
        ProductMoveService moves(*store, uoms, [](std::chrono::milliseconds) {});
        CsvImportService imports(*store, images, moves);
        state.ResumeTiming();

        const CsvImportResult result = imports.importProductTemplates(CsvFileSource::content(file));

        state.PauseTiming();
        if (result.importedCount != state.range(0)) state.SkipWithError("not every row was imported");
        store->flushMirrors();
        store.reset();
        dir.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
