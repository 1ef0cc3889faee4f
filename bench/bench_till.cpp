// The selling screen's hot paths on a till of 1,000 and of 100,000 products
// and stored orders (and a million orders over 100,000 products with
// VAXEL_BENCH_MILLION set: a catalogue stops growing long before the orders
// do), with three stock moves per product: the opening of the
// screen until it is usable (its catalogue, quantities, grid and draft tabs
// shown); scan-to-line (the search field's exact-barcode lookup, the line
// added to the current draft, and the draft saved by the order queue off the
// UI thread, waited for), the same scan typed key by key as a wedge scanner
// types it (the UI thread's CPU time alone, the grid's filters and the save
// included); the grid's filter for one typed letter, until the grid has it
// and as the UI thread's own time; the stock work after a
// sale until the till shows the sold product's recomputed figure, with a
// draft saved meanwhile (its wait as a counter); and the catalogue's load
// (read and built off the UI thread when the screen opens), and its building
// part alone. Prints, after the usual table, each size's time relative to
// the 1,000 one, measured in the same run.
#include "bench_fixtures.h"
#include "bench_pos_order.h"
#include "bench_sizes.h"
#include "core/catalog/catalog_services.h"
#include "core/catalog/product_sync_service.h"
#include "core/checkout/pos_order_service.h"
#include "core/checkout/sale_stock_updates.h"
#include "core/cloud_seams/catalog_pull_feed.h"
#include "core/cloud_seams/stock_cache.h"
#include "core/common/log.h"
#include "core/common/process_tuning.h"
#include "core/common/service_graph.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shifts_services.h"
#include "core/till/order_save_queue.h"
#include "core/till/till_catalog.h"
#include "core/till/vaxel_pos_screen_state.h"
#include "core/users/user_service.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <map>
#include <memory>

namespace {

// A product row as the catalogue pull writes it: about 600 bytes.
Json benchProduct(long long id)
{
    return Json{{"id", id},
                {"odoo_id", 50000 + id},
                {"name", "Product number " + std::to_string(id)},
                {"default_code", "REF-" + std::to_string(id)},
                {"barcode", std::to_string(6200000000000 + id)},
                {"categ_id", 1 + id % 12},
                {"categ_name", "Category " + std::to_string(1 + id % 12)},
                {"type", id % 10 == 0 ? "service" : "consu"},
                {"list_price", 1.25 * static_cast<double>(1 + id % 40)},
                {"standard_price", 0.75},
                {"qty_available", 10.0},
                {"can_be_sold", 1},
                {"active", 1},
                {"available_in_pos", true},
                {"uom_id", 1},
                {"uom_name", "Units"},
                {"uom_category_id", 1},
                {"uom_barcodes", Json::array()},
                {"pos_categ_ids", Json::array({1 + id % 6})},
                {"tax_odoo_ids", Json::array({1})},
                {"description", "A product of the benchmark catalogue, with a line of text."},
                {"created_at", "2025-01-31T14:05:09.123"},
                {"updated_at", "2025-01-31T14:05:09.123"}};
}

// A till with `size` stored orders and as many products, up to the largest
// catalogue, its screen's state started on an open shift with one draft.
struct TillBench {
    BenchHome home;
    ServiceGraph<ShiftsServices, CatalogServices> graph{benchServiceOptions()};
    SimpleDatabaseService& store = graph.store;
    PosOrderService& orders = graph.posOrders;
    SettingsService& settings = graph.settings;
    CurrencyFormat& currency = graph.currencyFormat;
    UserService& users = graph.users;
    PosSessionService& sessions = graph.posSessions;
    ProductSyncService& products = graph.products;
    SaleStockUpdates& saleStock = graph.saleStockUpdates;
    StockCache& stock = graph.stockCache;
    CatalogPullFeed& catalogPull = graph.catalogPull;
    std::unique_ptr<VaxelPOSScreenState> state;

    explicit TillBench(long long size)
    {
        store.initialize();
        catalogue = std::min(size, BenchShop::kLargestCatalogue);
        benchFillRows(store, "products", catalogue, [](long long id) { return benchProduct(id); });
        benchFillRows(store, PosOrderService::kTable, size, [](long long n) { return benchStoredOrder(n); });
        const long long catalogueSize = catalogue;
        benchFillRows(store, ProductMoveService::kTable, kMovesPerProduct * catalogue,
                      [catalogueSize](long long id) { return benchMove(id, 1 + id % catalogueSize, {}); });
        nextMove = kMovesPerProduct * catalogue + 1;
        store.flushMirrors();

        User cashierUser;
        cashierUser.username = QStringLiteral("cashier");
        cashierUser.name = QStringLiteral("cashier");
        cashierUser.password = QStringLiteral("bench-password");
        cashierUser.accessRights.set(QStringLiteral("pos_access"), true);
        users.createVerifiedUser(cashierUser);
        users.signInVerified(QStringLiteral("cashier"));
        PosSession shift;
        shift.name = QStringLiteral("Bench");
        shift.userName = QStringLiteral("cashier");
        shift.startAt = QDateTime::currentDateTime();
        sessions.createSession(shift);

        state = std::make_unique<VaxelPOSScreenState>(services());
        state->start();
        // The screen's start: the catalogue, the shift, its new draft and the
        // check of the stored lines, all before the clock starts.
        waitUntil(*state, [this] { return !state->saveQueue().isIdle(); });
    }

    VaxelPOSScreenState::Services services()
    {
        return {products, settings, store, sessions, orders, users, currency, stock, catalogPull};
    }

    // Runs the events of the UI thread until the state's catalogue, grid and
    // draft tabs are shown and `busy` no longer holds, asleep while no event
    // comes, so that the wait itself costs the thread next to no time. A timer
    // wakes it every `wakeMs`: the order queue may fall idle without an event.
    // A grid's filter ends with an event of its own, so its waits are woken
    // rarely: a wake every 2 ms while the pool filters a large catalogue
    // would count as the UI thread's time.
    template <typename Busy>
    static void waitUntil(VaxelPOSScreenState& till, Busy busy, int wakeMs = 2)
    {
        QTimer wake;
        wake.start(wakeMs);
        QDeadlineTimer deadline(600000);
        while (!deadline.hasExpired() && (till.isLoading() || till.isFiltering() || till.orders().empty() || busy()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    void settle()
    {
        state->saveQueue().waitForIdle();
        QCoreApplication::processEvents();
    }

    static constexpr long long kMovesPerProduct = 3;
    long long nextMove = 1;
    // The products of the catalogue.
    long long catalogue = 0;
};

// The calling thread's CPU time, in seconds.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One till per size for the whole run: building 100,000 orders and products
// takes far longer than the measurements.
TillBench& tillOf(long long size) { return benchFixture<TillBench>(size); }

// The barcode of the scan-th scan: one of five products in the middle of the
// catalogue, in turn, so that the draft holds five lines at most.
QString scannedCode(const TillBench& b, long long scan)
{
    return QString::number(6200000000000 + b.catalogue / 2 + scan % 5);
}

// A scan of one of five products: found by its barcode, added to the draft
// (a new line, or one more of its line), the draft saved and the save back.
void BM_ScanToLine(benchmark::State& run)
{
    TillBench& b = tillOf(run.range(0));
    // Without its draft (one that could not be stored) a scan adds nothing.
    if (!b.state->hasCurrentOrder()) {
        run.SkipWithError("the till opened without a draft");
        return;
    }
    long long scan = 0;
    for (auto _ : run) {
        const QString code = scannedCode(b, scan++);
        if (!b.state->searchTextChanged(code)) run.SkipWithError("the barcode was not found");
        b.settle();
    }
    if (b.state->currentCart().size() != static_cast<std::size_t>(std::min<long long>(5, scan)) &&
        b.state->currentCart().size() != 5)
        run.SkipWithError("the draft does not hold its lines");
}

// The same scans typed into the search field key by key, as a wedge scanner
// types them, with the events of the UI thread run between two keys and the
// grid asking for its list after each: the UI thread's CPU time from the
// first key until the line is saved and the grid shows every product again.
void BM_ScanKeyByKey(benchmark::State& run)
{
    TillBench& b = tillOf(run.range(0));
    long long scan = 0;
    for (auto _ : run) {
        const QString code = scannedCode(b, scan++);
        const double start = threadSeconds();
        bool added = false;
        for (qsizetype typed = 1; typed <= code.size(); ++typed) {
            added = b.state->searchTextChanged(code.left(typed));
            benchmark::DoNotOptimize(b.state->visibleProducts().size());
            QCoreApplication::processEvents();
        }
        TillBench::waitUntil(*b.state, [&b] { return !b.state->saveQueue().isIdle(); });
        run.SetIterationTime(threadSeconds() - start);
        if (!added) run.SkipWithError("the scan added no line");
    }
    if (b.state->visibleProducts().size() != b.state->catalog().size())
        run.SkipWithError("the grid does not show every product again");
}

// A letter typed into an empty search field: the grid's list filtered anew
// over the whole catalogue on the thread pool, until the grid has it (every
// later letter filters only the list the one before it left).
// How often the waits of a grid filter wake the UI thread without an event.
constexpr int kGridWakeMs = 1000;

void BM_GridFilter(benchmark::State& run)
{
    TillBench& b = tillOf(run.range(0));
    const QString texts[] = {QStringLiteral("4"), QStringLiteral("5")};
    int i = 0;
    for (auto _ : run) {
        b.state->searchTextChanged(texts[i++ % 2]);
        TillBench::waitUntil(
            *b.state, [] { return false; }, kGridWakeMs);
        benchmark::DoNotOptimize(b.state->visibleProducts().size());
    }
    b.state->searchTextChanged(QString());
    TillBench::waitUntil(*b.state, [] { return false; });
}

// The same letter as the UI thread sees it: the key handed to the screen's
// state, the filter started on the thread pool and its list taken back (the
// thread's own processor time, the wait asleep apart), so that it stays the
// same whatever the size of the catalogue.
void BM_GridFilterUi(benchmark::State& run)
{
    TillBench& b = tillOf(run.range(0));
    const QString texts[] = {QStringLiteral("4"), QStringLiteral("5")};
    int i = 0;
    for (auto _ : run) {
        const double start = threadSeconds();
        b.state->searchTextChanged(texts[i++ % 2]);
        TillBench::waitUntil(
            *b.state, [] { return false; }, kGridWakeMs);
        benchmark::DoNotOptimize(b.state->visibleProducts().size());
        run.SetIterationTime(threadSeconds() - start);
    }
    b.state->searchTextChanged(QString());
    TillBench::waitUntil(*b.state, [] { return false; });
}

// The screen opened on the till's shift: from its start until its catalogue
// with the stored quantities, its grid and its draft tabs are shown (wall
// time); the counter ui_ms is the UI thread's own processor time of it (the
// longest), the catalogue read and built on the thread pool apart. Every step
// of the opening ends with an event of its own, so the wait is woken rarely:
// a wake every 2 ms while the pool reads a large catalogue would count as the
// UI thread's time.
void BM_TillOpen(benchmark::State& run)
{
    TillBench& b = tillOf(run.range(0));
    double longestUi = 0;
    for (auto _ : run) {
        QElapsedTimer clock;
        clock.start();
        const double uiStart = threadSeconds();
        VaxelPOSScreenState opened(b.services());
        opened.start();
        TillBench::waitUntil(
            opened, [] { return false; }, kGridWakeMs);
        run.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        longestUi = std::max(longestUi, (threadSeconds() - uiStart) * 1e3);
        if (opened.catalog().size() != static_cast<std::size_t>(b.catalogue))
            run.SkipWithError("the catalogue is not whole");
        opened.saveQueue().waitForIdle();
    }
    run.counters["ui_ms"] = longestUi;
}

// After a sale of one product (its sale move stored): the lowered figure
// shown, the stock work after the sale (the figure written, the product
// recomputed from its moves) until the till shows the recomputed figure;
// a draft saved at the same moment, its wait from the request to its end
// the counter save_ms (the longest).
void BM_SaleStockToTill(benchmark::State& run)
{
    TillBench& b = tillOf(run.range(0));
    const long long size = b.catalogue;
    int arrived = 0;
    const QMetaObject::Connection follow = QObject::connect(&b.saleStock, &SaleStockUpdates::recomputed, b.state.get(),
                                                            [&b, &arrived](const SoldStock::Figures& figures) {
                                                                b.state->applyStockFigures(figures);
                                                                ++arrived;
                                                            });
    long long sale = 0;
    double longestSave = 0;
    for (auto _ : run) {
        const long long product = 1 + (sale * 7919) % size;
        const long long order = 10 * run.range(0) + ++sale;
        b.store.appendRecords(ProductMoveService::kTable, {benchMove(b.nextMove++, product, {}, order)});
        const double lowered = b.state->findProductData(product)->qtyAvailable - 1;
        const int before = arrived;
        bool saved = false;
        QElapsedTimer clock;
        clock.start();
        b.state->applyStockFigures({{{product, lowered}}, {}});
        b.saleStock.afterSale({{product, lowered}}, order);
        b.state->saveOrder(b.state->currentOrder(), [&](const std::optional<QString>&) {
            saved = true;
            longestSave = std::max(longestSave, static_cast<double>(clock.nsecsElapsed()) * 1e-6);
        });
        TillBench::waitUntil(*b.state, [&] { return arrived == before || !saved; });
        run.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
    QObject::disconnect(follow);
    run.counters["save_ms"] = longestSave;
}

// The catalogue read and built (on the thread pool when the screen opens).
void BM_CatalogLoad(benchmark::State& run)
{
    TillBench& b = tillOf(run.range(0));
    for (auto _ : run) benchmark::DoNotOptimize(TillCatalog::load(b.products, b.store, b.stock).size());
}

// The building part of the load alone, from rows already read.
void BM_CatalogBuild(benchmark::State& run)
{
    TillBench& b = tillOf(run.range(0));
    TillCatalog::Sources sources;
    sources.products = b.products.getLocalProducts();
    sources.variants = b.products.getProductVariants();
    for (auto _ : run) benchmark::DoNotOptimize(TillCatalog::build(sources, b.stock).size());
}

}  // namespace

BENCHMARK(BM_TillOpen)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ScanToLine)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ScanKeyByKey)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_GridFilter)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GridFilterUi)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_SaleStockToTill)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_CatalogLoad)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CatalogBuild)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    ProcessTuning::apply();
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the saves' lines would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the till of 1,000 products and orders", "products and orders");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
