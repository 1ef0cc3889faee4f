// The delivery board on tables of 1,000 and 100,000 stored orders (a
// million with VAXEL_BENCH_MILLION set; about 2 KB
// each), a fifth of them for delivery (200 and 20,000): twenty pending at
// both sizes (a day's deliveries), the others paid or cancelled, spread over
// five delivery men. Opening the board (its delivery men, every pending order,
// the first page of completed ones and both counts), and one filter change
// (the orders of one delivery man). Prints, after the usual table, the cost
// at 100,000 orders relative to the cost at 1,000, measured in the same run.
#include "bench_fixtures.h"
#include "bench_pos_order.h"
#include "bench_sizes.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/data/simple_database_service.h"
#include "core/delivery/delivery_services.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr long long kPendingDeliveries = 20;
constexpr long long kDeliveryMen = 5;

struct DeliveryBench {
    BenchHome home;
    ServiceGraph<DeliveryServices> graph{benchServiceOptions()};
    DeliveryBoard& board = graph.deliveryBoard;

    explicit DeliveryBench(long long count)
    {
        graph.store.initialize();
        std::vector<Json> partners;
        for (long long m = 1; m <= kDeliveryMen; ++m) {
            partners.push_back(Json{{"id", m},
                                    {"name", QStringLiteral("Driver %1").arg(m)},
                                    {"is_contractor", 1},
                                    {"is_supplier", 1},
                                    {"is_active", 1}});
        }
        graph.store.writeTable("partners", partners);
        const long long deliveries = count / 5;
        // In batches: a million orders held at once would take most of the memory.
        benchFillRows(graph.store, PosOrderService::kTable, count, [deliveries](long long n) {
            // Every fifth order is a delivery; the newest twenty of them are pending.
            const bool delivery = n % 5 == 0;
            const long long deliveryNumber = n / 5;
            const bool pending = delivery && deliveryNumber > deliveries - kPendingDeliveries;
            PosOrder order = benchPosOrder(n, 7,
                                           pending       ? QStringLiteral("for_delivery")
                                           : !delivery   ? QStringLiteral("paid")
                                           : n % 35 == 0 ? QStringLiteral("cancelled")
                                                         : QStringLiteral("paid"));
            order.id = n;
            for (std::size_t i = 0; i < order.lines.size(); ++i) {
                order.lines[i].id = (n - 1) * 7 + static_cast<long long>(i) + 1;
                order.lines[i].orderId = n;
            }
            if (delivery) {
                order.forDelivery = true;
                order.deliveryManId = 1 + deliveryNumber % kDeliveryMen;
                order.deliveryManName = QStringLiteral("Driver %1").arg(*order.deliveryManId);
                order.deliveryAddress = QStringLiteral("12 Nile Street");
                order.deliveryFee = 15;
            }
            return order.toJson();
        });
    }
};

// One board per size, its orders stored once for both benchmarks of that size:
// storing 100,000 orders takes far longer than the measures.
DeliveryBench& benchAt(long long count) { return benchFixture<DeliveryBench>(count); }

void BM_DeliveryBoardOpen(benchmark::State& state)
{
    DeliveryBench& b = benchAt(state.range(0));
    const auto first = b.board.load(std::nullopt, {});
    if (first.orders.pendingCount != kPendingDeliveries || first.deliveryMen.size() != kDeliveryMen) {
        state.SkipWithError("the board does not show the orders made");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(b.board.load(std::nullopt, {}));
}

void BM_DeliveryBoardFilterChange(benchmark::State& state)
{
    DeliveryBench& b = benchAt(state.range(0));
    const auto changed = b.board.orders(std::nullopt, {2, std::nullopt});
    if (changed.pendingCount != kPendingDeliveries / kDeliveryMen) {
        state.SkipWithError("the filter does not keep one delivery man's orders");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(b.board.orders(std::nullopt, {2, std::nullopt}));
}

}  // namespace

BENCHMARK(BM_DeliveryBoardOpen)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DeliveryBoardFilterChange)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the store's start-up lines would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-order table", "orders");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
