// The vendor bill form's scanner on catalogues of 1,000 and of 100,000
// products: a scan turned into its new line (the code looked up, as a
// barcode, a unit barcode and a scale barcode in turn, and the line made
// and appended), and the form's load that builds the look-ups (read and
// built off the UI thread when the form opens). Prints, after the usual
// table, each size's time relative to the 1,000 one, measured in the same
// run.
#include "bench_fixtures.h"
#include "core/catalog/catalog_services.h"
#include "core/catalog/product_sync_service.h"
#include "core/common/log.h"
#include "core/common/process_tuning.h"
#include "core/common/service_graph.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partner_store.h"
#include "core/purchasing/purchase_order_form_data.h"
#include "core/purchasing/purchase_order_form_state.h"
#include "core/purchasing/purchasing_services.h"
#include "core/settings/settings_service.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

Json billBenchProduct(long long id)
{
    Json unitBarcodes = Json::array();
    if (id % 10 == 0)
        unitBarcodes.push_back(Json{{"barcode", std::to_string(7200000000000 + id)}, {"uomId", 2}, {"uomName", "Box"}});
    return Json{{"id", id},
                {"name", "Product number " + std::to_string(id)},
                {"default_code", "REF-" + std::to_string(id)},
                {"barcode", std::to_string(6200000000000 + id)},
                {"standard_price", 0.75},
                {"uom_id", 1},
                {"uom_po_id", 1},
                {"is_scale_product", id % 50 == 0},
                {"scale_code", QStringLiteral("%1").arg(id % 100000, 5, 10, QLatin1Char('0')).toStdString()},
                {"uom_barcodes", unitBarcodes},
                {"can_be_purchased", 1},
                {"description", "A product of the benchmark catalogue, with a line of text."}};
}

// A store of `size` products and the form's data loaded from it.
struct BillScanBench {
    BenchHome home;
    ServiceGraph<PurchasingServices, CatalogServices> graph{benchServiceOptions()};
    PartnerStore partners{graph.store};
    PurchaseOrderFormData data;

    explicit BillScanBench(long long size)
    {
        graph.store.initialize();
        graph.settings.setEnableBarcodeScale(true);
        std::vector<Json> rows;
        rows.reserve(static_cast<std::size_t>(size));
        for (long long id = 1; id <= size; ++id) rows.push_back(billBenchProduct(id));
        graph.store.writeTable("products", rows);
        graph.store.writeTable("product_uom", {Json{{"id", 1}, {"name", "Unit"}, {"conversion_ratio", 1.0}},
                                               Json{{"id", 2}, {"name", "Box"}, {"conversion_ratio", 12.0}}});
        data = load();
    }

    PurchaseOrderFormData load()
    {
        return PurchaseOrderFormData::load(
            {graph.store, partners, graph.products, graph.settings, graph.purchaseOrders}, true);
    }
};

BillScanBench& billBenchOf(long long size) { return benchFixture<BillScanBench>(size); }

// Scans of the middle of the catalogue in turn: a barcode, a unit barcode
// and a scale barcode, each found and appended as a new line of the bill.
void BM_BillScanToLine(benchmark::State& run)
{
    BillScanBench& b = billBenchOf(run.range(0));
    const long long middle = run.range(0) / 2 / 50 * 50;
    const QString codes[] = {
        QString::number(6200000000000 + middle + 1),
        QString::number(7200000000000 + middle),
        QStringLiteral("20") + QStringLiteral("%1").arg(middle % 100000, 5, 10, QLatin1Char('0')) +
            QStringLiteral("012507"),
    };
    if (b.data.error) {
        run.SkipWithError(b.data.error->toStdString().c_str());
        return;
    }
    PurchaseOrderFormState state;
    state.setUnits(b.data.units);
    std::size_t scan = 0;
    for (auto _ : run) {
        const auto match = b.data.scan->find(codes[scan++ % 3]);
        if (!match) {
            run.SkipWithError("the code was not found");
            break;
        }
        const bool unit = match->kind == BillScanCatalog::Kind::unitBarcode;
        state.addLine(state.lineForScanned(b.data.scan->at(match->productIndex), match->quantity,
                                           unit ? match->uomId : std::nullopt, unit ? match->uomName : std::nullopt));
        if (state.lines().size() > 50) state.lines().clear();
    }
}

// The form's load: units, taxes, suppliers, the number and the products with their look-ups.
void BM_BillFormLoad(benchmark::State& run)
{
    BillScanBench& b = billBenchOf(run.range(0));
    for (auto _ : run) benchmark::DoNotOptimize(b.load().scan->products().size());
}

}  // namespace

BENCHMARK(BM_BillScanToLine)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BillFormLoad)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    ProcessTuning::apply();
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the catalogue of 1,000 products", "products");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
