// The order store's two writes of the till, on tables of 1,000 and 100,000
// stored orders (and 1,000,000, see benchSizes; about 2 KB each): createOrder (a new order, its event
// in the older outbox included) and updateOrder (one cart tap on a parked
// draft). Prints, after the usual table, the cost at each size relative to
// the cost at 1,000, measured in the same run, beside the
// store's own cost of one row write and the order store's own work (the same
// writes rolled back) at the same sizes.
#include "bench_fixtures.h"
#include "bench_pos_order.h"
#include "core/checkout/checkout_services.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

struct OrdersBench {
    BenchHome home;
    ServiceGraph<CheckoutServices> graph{benchServiceOptions()};
    SimpleDatabaseService& store = graph.store;
    OutboxService& outbox = graph.outbox;
    PosOrderService& orders = graph.posOrders;
    // The number of the next order the benchmarks make: the store is shared
    // by every benchmark of its size.
    long long next;

    explicit OrdersBench(long long count) : next(count + 2)
    {
        benchFillRows(store, PosOrderService::kTable, count, [](long long n) { return benchStoredOrder(n); });
        // The one check of the stored lines of a run happens before the clock starts.
        orders.createOrder(benchPosOrder(count + 1, 1, QStringLiteral("draft")));
    }
};

// Runs a write in a unit that is then rolled back: the order store's own work
// of the write, everything but the commit (the same at every size) and the
// store's mirror.
struct RolledBack {};

template <typename Work>
void rolledBack(OrdersBench& b, Work work)
{
    try {
        b.store.inUnit(PosOrderService::unitTables(), [&](StoreUnit& unit) {
            work(unit);
            throw RolledBack();
        });
    } catch (const RolledBack&) {}
}

// Cart taps on a parked draft of five lines: each changes a quantity and saves.
template <typename Save>
void tapDraft(benchmark::State& state, Save save)
{
    OrdersBench& b = benchFixture<OrdersBench>(state.range(0));
    const long long id = b.orders.createOrder(benchPosOrder(b.next++, 5, "draft"));
    PosOrder draft = *b.orders.getOrderById(id);
    int tap = 0;
    for (auto _ : state) {
        draft.lines[0].qty = 1 + (tap++ % 9);
        save(b, id, draft);
    }
}

void BM_CreateOrder(benchmark::State& state)
{
    OrdersBench& b = benchFixture<OrdersBench>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(b.orders.createOrder(benchPosOrder(b.next++, 1, "draft")));
}

void BM_UpdateOrder(benchmark::State& state)
{
    tapDraft(state, [](OrdersBench& b, long long id, const PosOrder& draft) {
        benchmark::DoNotOptimize(b.orders.updateOrder(id, draft));
    });
}

// The floor under both: the store's own cost of appending one order row and
// of merging a change into one, mirror and snapshot rules included.
void BM_StoreAppendOne(benchmark::State& state)
{
    OrdersBench& b = benchFixture<OrdersBench>(state.range(0));
    for (auto _ : state) {
        PosOrder order = benchPosOrder(b.next, 1, "draft");
        // Far above the ids the other benchmarks' orders take (the largest plus one).
        order.id = 1000 * state.range(0) + b.next++;
        b.store.appendRecords(PosOrderService::kTable, {order.toJson()});
    }
}

void BM_StoreMergeOne(benchmark::State& state)
{
    OrdersBench& b = benchFixture<OrdersBench>(state.range(0));
    const long long id = b.orders.createOrder(benchPosOrder(b.next++, 5, "draft"));
    const Json draft = b.orders.getOrderById(id)->toJson();
    for (auto _ : state) benchmark::DoNotOptimize(b.store.mergeRecord(PosOrderService::kTable, id, draft));
}

void BM_CreateOrderRolledBack(benchmark::State& state)
{
    OrdersBench& b = benchFixture<OrdersBench>(state.range(0));
    const PosOrder order = benchPosOrder(b.next, 1, "draft");
    for (auto _ : state)
        rolledBack(b, [&](StoreUnit& unit) { benchmark::DoNotOptimize(b.orders.insertOrder(unit, order)); });
}

void BM_UpdateOrderRolledBack(benchmark::State& state)
{
    tapDraft(state, [](OrdersBench& b, long long id, const PosOrder& draft) {
        rolledBack(b, [&](StoreUnit& unit) { benchmark::DoNotOptimize(b.orders.saveOrder(unit, id, draft)); });
    });
}

// The first write of a run of the program, which checks every stored line
// once (rolled back as above).
void BM_FirstCreateOfARunRolledBack(benchmark::State& state)
{
    OrdersBench& b = benchFixture<OrdersBench>(state.range(0));
    const PosOrder order = benchPosOrder(b.next, 1, "draft");
    for (auto _ : state) {
        PosOrderService run(b.store, b.outbox, b.graph.orderCompletion);
        rolledBack(b, [&](StoreUnit& unit) { benchmark::DoNotOptimize(run.insertOrder(unit, order)); });
    }
}

}  // namespace

BENCHMARK(BM_CreateOrderRolledBack)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UpdateOrderRolledBack)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstCreateOfARunRolledBack)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreAppendOne)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StoreMergeOne)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CreateOrder)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UpdateOrder)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the store's start-up lines and the saves' lines would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-order table", "orders");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
