// The stock count screen's list at 1,000 and 100,000 goods: one read of each
// product table, the goods grouped by template (half of them templates
// without variants, half variants, two to a template), their search keys
// and the first (empty) search, as a load runs off the UI thread. Prints the
// cost per good at 100,000 relative to 1,000, measured in the same run; a
// cost that follows the goods gives about 1.
#include "bench_fixtures.h"
#include "core/common/log.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/stock_count_listing.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// A catalogue of this many goods in a store of its own.
struct CountedCatalogue {
    QTemporaryDir dir;
    std::unique_ptr<SimpleDatabaseService> store;

    explicit CountedCatalogue(long long goods)
    {
        store = std::make_unique<SimpleDatabaseService>(dir.path() + "/vaxel_pos_data");
        std::vector<Json> products;
        std::vector<Json> variants;
        const long long plain = goods / 2;
        for (long long i = 1; i <= plain; ++i)
            products.push_back(Json{{"id", i},
                                    {"name", "Product " + std::to_string(i)},
                                    {"type", "product"},
                                    {"default_code", "SKU-" + std::to_string(i)},
                                    {"qty_available", 4.0},
                                    {"standard_price", 2.5}});
        for (long long v = 1; v <= goods - plain; ++v) {
            const long long owner = plain + (v + 1) / 2;
            if (v % 2 == 1) products.push_back(Json{{"id", owner}, {"name", "Shirt " + std::to_string(owner)}});
            variants.push_back(Json{{"id", v},
                                    {"product_tmpl_id", owner},
                                    {"name", "Shirt " + std::to_string(owner) + (v % 2 ? " S" : " L")},
                                    {"default_code", "VAR-" + std::to_string(v)},
                                    {"qty_available", 1.0},
                                    {"standard_price", 7.0}});
        }
        store->writeTable("products", products);
        store->writeTable("product_variants", variants);
        store->flushMirrors();
    }
};

CountedCatalogue& countedCatalogue(long long goods) { return benchFixture<CountedCatalogue>(goods); }

void BM_LoadStockCountList(benchmark::State& state)
{
    CountedCatalogue& catalogue = countedCatalogue(state.range(0));
    for (auto _ : state) {
        StockCountListing listing;
        listing.setLoaded(StockCountListing::load(*catalogue.store, std::nullopt, std::nullopt));
        listing.setQuery(QString());
        if (static_cast<long long>(listing.shown().size()) != state.range(0))
            state.SkipWithError("not every good was listed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_LoadStockCountList)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LoadStockCountList)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios per good to the 1,000-good list", "goods", RatioReporter::Per::Item);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
