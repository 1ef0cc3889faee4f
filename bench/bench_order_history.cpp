// The order history at 1,000 and 100,000 stored orders (a million
// with VAXEL_BENCH_MILLION set; seven lines each, a
// hundred a day): the first page, one day's page, the page of one customer
// (sixty orders at either size, spread over the whole history) and the pages
// of a search typed key by key whose words every order's lines hold (the
// mean over its keystrokes). A search that matches nothing walks the whole
// table off the UI thread; its UI-thread share per keystroke (starting the
// run and taking its empty page back) is measured apart, with the walk
// itself for information. The opening of the screen also counts its state
// chips, over every order and over one customer's, and asks whether any
// order is stored at all. The removal of a product template asks whether
// any record names it (ProductUsage): of a template that no record names,
// and of one that no order names but a stock move of every order does.
// Prints, after the usual table, the cost at 100,000 orders relative to the
// cost at 1,000, measured in the same run.
#include "bench_fixtures.h"
#include "bench_pos_order.h"
#include "bench_sizes.h"
#include "core/catalog/product_usage.h"
#include "core/checkout/order_history.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/data/simple_database_service.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

constexpr long long kHistoryCustomer = 7;
constexpr long long kCustomerOrders = 60;

// Templates no order line names (the lines name 100 to 106): the moved one
// has a stock move of every order, the unused one none.
constexpr long long kMovedTemplate = 90;
constexpr long long kUnusedTemplate = 99;

struct HistoryStore {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    long long count = 0;
    bool moved = false;
};

// One store per size, filled once for every benchmark of that size.
HistoryStore& historyStore(long long count)
{
    auto& stores = benchFixtures<HistoryStore>();
    auto& slot = stores[count];
    if (slot) return *slot;
    slot = std::make_unique<HistoryStore>();
    slot->store.initialize();
    slot->count = count;
    const long long step = count / kCustomerOrders;
    benchFillRows(slot->store, PosOrderService::kTable, count, [step](long long id) {
        Json row = benchStoredOrder(id);
        const long long n = id - 1;
        row["partner_id"] = (n + 1) % step == 0 ? kHistoryCustomer : 100 + n % 5000;
        row["partner_name"] = "Customer " + std::to_string(row["partner_id"].get<long long>());
        return row;
    });
    return *slot;
}

void runHistoryPages(benchmark::State& state, const std::vector<OrderHistoryFilter>& filters)
{
    OrderHistory history(historyStore(state.range(0)).store);
    for (auto _ : state) {
        for (const OrderHistoryFilter& filter : filters) benchmark::DoNotOptimize(history.page(filter).orders.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(filters.size()));
}

// The newest day of the history, five days back.
QDate historyDay(long long count)
{
    return benchPosOrder(count, 1, QStringLiteral("paid")).dateOrder.date().addDays(-5);
}

void BM_HistoryFirstPage(benchmark::State& state) { runHistoryPages(state, {OrderHistoryFilter{}}); }

void BM_HistoryDayFilter(benchmark::State& state)
{
    OrderHistoryFilter day;
    day.startDate = day.endDate = historyDay(state.range(0));
    runHistoryPages(state, {day});
}

void BM_HistoryCustomerFilter(benchmark::State& state)
{
    OrderHistoryFilter customer;
    customer.partnerId = kHistoryCustomer;
    runHistoryPages(state, {customer});
}

void BM_HistorySearchKeystroke(benchmark::State& state)
{
    std::vector<OrderHistoryFilter> keys;
    const QString typed = QStringLiteral("product number 10");
    for (int i = 1; i <= typed.size(); ++i) {
        OrderHistoryFilter f;
        f.searchText = typed.left(i);
        keys.push_back(f);
    }
    runHistoryPages(state, keys);
}

void BM_HistoryNoMatchWalk(benchmark::State& state)
{
    OrderHistoryFilter nothing;
    nothing.searchText = QStringLiteral("zzq");
    runHistoryPages(state, {nothing});
}

// The UI thread's part of a keystroke whose search matches nothing: queueing
// the walk and taking its empty page back; the walk runs on the pool.
void BM_HistoryNoMatchUiShare(benchmark::State& state)
{
    OrderHistory history(historyStore(state.range(0)).store);
    QObject receiver;
    OrderHistoryFilter nothing;
    nothing.searchText = QStringLiteral("zzq");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QEventLoop loop;
        std::chrono::steady_clock::duration done{};
        AsyncRun::run(
            &receiver, [history, nothing]() mutable { return history.page(nothing); },
            [&](OrderHistory::Page page) {
                const auto taken = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(page.orders.size());
                done = std::chrono::steady_clock::now() - taken;
                loop.quit();
            });
        const auto queued = std::chrono::steady_clock::now() - start;
        loop.exec();
        state.SetIterationTime(std::chrono::duration<double>(queued + done).count());
    }
}

// The state chips of every order, as the screen opens without a partner.
void BM_HistoryStateChips(benchmark::State& state)
{
    OrderHistory history(historyStore(state.range(0)).store);
    // What a first reading makes (the start-up makes it in the program) is
    // made before the clock starts.
    benchmark::DoNotOptimize(history.stateCounts(std::nullopt));
    for (auto _ : state) benchmark::DoNotOptimize(history.stateCounts(std::nullopt));
}

// The state chips of one customer's sixty orders.
void BM_HistoryCustomerChips(benchmark::State& state)
{
    OrderHistory history(historyStore(state.range(0)).store);
    for (auto _ : state) benchmark::DoNotOptimize(history.stateCounts(kHistoryCustomer));
}

void BM_HistoryHasOrders(benchmark::State& state)
{
    OrderHistory history(historyStore(state.range(0)).store);
    for (auto _ : state) benchmark::DoNotOptimize(history.hasOrders());
}

// The history's store with a stock move of the moved template for each order.
SimpleDatabaseService& usageStore(long long count)
{
    HistoryStore& fixture = historyStore(count);
    if (!fixture.moved) {
        benchFillRows(fixture.store, "product_moves", count,
                      [](long long id) { return benchMove(id, kMovedTemplate, std::nullopt); });
        fixture.moved = true;
    }
    return fixture.store;
}

void runProductUsage(benchmark::State& state, long long templateId, bool inUse)
{
    SimpleDatabaseService& store = usageStore(state.range(0));
    for (auto _ : state) {
        const ProductUsage usage = ProductUsage::of(store, {templateId});
        if (usage.inUse(templateId) != inUse || usage.undecided()) state.SkipWithError("wrong usage");
    }
}

void BM_UsageOfAnUnusedTemplate(benchmark::State& state) { runProductUsage(state, kUnusedTemplate, false); }

void BM_UsageOfAMovedTemplate(benchmark::State& state) { runProductUsage(state, kMovedTemplate, true); }

}  // namespace

BENCHMARK(BM_HistoryFirstPage)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_HistoryDayFilter)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_HistoryCustomerFilter)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_HistorySearchKeystroke)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_HistoryNoMatchWalk)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryNoMatchUiShare)
    ->Apply(benchSizeArgs)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);
BENCHMARK(BM_HistoryStateChips)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_HistoryCustomerChips)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_HistoryHasOrders)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_UsageOfAnUnusedTemplate)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UsageOfAMovedTemplate)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-order history", "orders");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
