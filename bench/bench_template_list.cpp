// The product template list's filter at 1,000 and 100,000 templates: one
// keystroke's search over the keys built at load time (name, internal
// reference, barcode), and the chip of a category. Prints the cost at
// 100,000 relative to 1,000, measured in the same run; a cost that follows
// the templates gives about 100. Also times the building of the keys, which
// runs once per load, off the UI thread.
#include "core/catalog/product_template_listing.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

std::vector<Json> templateRows(long long count)
{
    std::vector<Json> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (long long i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        rows.push_back(Json{{"id", i},
                            {"name", "Product number " + n},
                            {"default_code", "SKU-" + n},
                            {"barcode", std::to_string(4000000000000LL + i)},
                            {"categ_name", i % 3 ? "Drinks" : "Food"},
                            {"list_price", 12.5},
                            {"active", 1}});
    }
    return rows;
}

void BM_FilterTemplates(benchmark::State& state)
{
    ProductTemplateListing listing;
    listing.setLoaded(ProductTemplateListing::entriesOf(templateRows(state.range(0))), {"All", "Drinks", "Food"});
    const QString queries[] = {QStringLiteral("p"), QStringLiteral("sku-12"), QStringLiteral("40000000001"),
                               QStringLiteral("number 9")};
    std::size_t i = 0;
    for (auto _ : state) {
        listing.setCategory(i % 2 ? QStringLiteral("Drinks") : QStringLiteral("All"));
        listing.setQuery(queries[i++ % 4]);
        benchmark::DoNotOptimize(listing.shown().size());
    }
}

void BM_BuildKeys(benchmark::State& state)
{
    const std::vector<Json> rows = templateRows(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ProductTemplateListing::entriesOf(rows).size());
}

}  // namespace

BENCHMARK(BM_FilterTemplates)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterTemplates)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildKeys)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildKeys)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-template list", "templates");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
