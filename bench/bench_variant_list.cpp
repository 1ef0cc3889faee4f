// The variant list's and the product picker's filters at 1,000 and 100,000
// variants: one keystroke's search over the keys built at load time, and
// the building of those keys (once per load, off the UI thread). Prints the
// cost at 100,000 relative to 1,000, measured in the same run; a cost that
// follows the variants gives about 100.
#include "core/catalog/product_item.h"
#include "core/catalog/product_picker_listing.h"
#include "core/catalog/product_variant_listing.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Ties the two row builders together: templates get ids 1 to variants / 4, and variant i points at
// template (i - 1) / 4 + 1. At 1,000 variants that is 250 templates, and variant 1,000 lands on
// 999 / 4 + 1 = 250. A size that is no multiple of 4 leaves its last variants pointing at a
// template with no row: variant 1,001 would ask for 251.
constexpr long long kVariantsPerTemplate = 4;

std::vector<Json> benchTemplateRows(long long variants)
{
    std::vector<Json> rows;
    for (long long i = 1; i <= variants / kVariantsPerTemplate; ++i)
        rows.push_back(Json{{"id", i},
                            {"name", "Template " + std::to_string(i)},
                            {"categ_name", i % 3 ? "Drinks" : "Food"},
                            {"can_be_purchased", 1},
                            {"active", 1}});
    return rows;
}

std::vector<Json> benchVariantRows(long long count)
{
    std::vector<Json> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (long long i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        // Name, code and barcode each carry the row's number, so a search has distinct text to go
        // through in each row. The barcodes stay 13 digits long at both sizes.
        rows.push_back(Json{{"id", i},
                            {"product_tmpl_id", (i - 1) / kVariantsPerTemplate + 1},
                            {"name", "Variant number " + n},
                            {"default_code", "VAR-" + n},
                            {"barcode", std::to_string(4000000000000LL + i)},
                            {"list_price", 12.5},
                            {"qty_available", 7.0},
                            {"active", 1}});
    }
    return rows;
}

// The third query is the start of the barcodes of variants 100 to 199 (4000000000100 to
// 4000000000199) and of no others, so it picks out the same hundred at either size.
const QString kBenchQueries[] = {QStringLiteral("v"), QStringLiteral("var-12"), QStringLiteral("40000000001"),
                                 QStringLiteral("template 9")};

void BM_FilterVariants(benchmark::State& state)
{
    ProductVariantListing listing;
    listing.setLoaded(ProductVariantListing::load(benchTemplateRows(state.range(0)), benchVariantRows(state.range(0))));
    std::size_t i = 0;
    for (auto _ : state) {
        // The category is chosen before i advances on the next line, so the pairs are fixed: "v"
        // and the barcode run under All, "var-12" and "template 9" under Drinks. Four passes cover
        // the whole cycle.
        listing.setCategory(i % 2 ? QStringLiteral("Drinks") : QStringLiteral("All"));
        listing.setQuery(kBenchQueries[i++ % 4]);
        benchmark::DoNotOptimize(listing.groups().size());
    }
}

void BM_BuildVariantKeys(benchmark::State& state)
{
    const std::vector<Json> templates = benchTemplateRows(state.range(0));
    const std::vector<Json> variants = benchVariantRows(state.range(0));
    // The rows are built before the loop and stay untimed. The loaded result is a temporary, so
    // freeing it counts in the time as well.
    for (auto _ : state) benchmark::DoNotOptimize(ProductVariantListing::load(templates, variants).entries.size());
}

void BM_FilterPickerItems(benchmark::State& state)
{
    ProductPickerListing listing;
    listing.setItems(ProductItem::listOf(benchTemplateRows(state.range(0)), benchVariantRows(state.range(0)), {}));
    std::size_t i = 0;
    for (auto _ : state) {
        listing.setQuery(kBenchQueries[i++ % 4]);
        benchmark::DoNotOptimize(listing.shown().size());
    }
}

}  // namespace

BENCHMARK(BM_FilterVariants)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterVariants)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildVariantKeys)->Arg(1000)->Unit(benchmark::kMillisecond);
// Three fixed passes, instead of a count chosen by the library. This adds "/iterations:3" to the
// benchmark's name; RatioReporter still reads 100000, because its number parsing stops at the
// second slash.
BENCHMARK(BM_BuildVariantKeys)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FilterPickerItems)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterPickerItems)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes the benchmark library's own flags out of argv first, so that the check on the next
    // line sees only the arguments left over and stops on them.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-variant list", "variants");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
