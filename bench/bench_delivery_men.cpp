// The delivery men screens on a shop of 1,000, 100,000 and (with
// VAXEL_BENCH_MILLION set, see benchSizes) 1,000,000 stored orders, about
// 2 KB each, and as many partners up to 100,000 (a shop's partners stop
// growing long before its orders do), fifty of them contractors at every
// size; each size's shop stored once for the whole run. The list: its load
// (the contractors read, sorted by name) and one keystroke of its search (the
// loaded list narrowed by a query). One delivery man's orders, every
// twentieth of the shop's (50, 5,000 and 50,000), the newest twenty of his
// out for delivery and the rest paid: the screen's load (his pending orders,
// the first page of paid ones and their count). Prints, after the usual
// table, the cost at each size relative to the cost at 1,000, measured in the
// same run.
#include "bench_fixtures.h"
#include "bench_pos_order.h"
#include "bench_sizes.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/log.h"
#include "core/common/process_tuning.h"
#include "core/common/service_graph.h"
#include "core/data/simple_database_service.h"
#include "core/delivery/delivery_services.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr long long kBenchContractors = 50;
constexpr long long kHisPending = 20;
constexpr long long kBenchMan = 7;

// A shop of that many orders and its partners, stored once for the whole
// run: the benchmarks' bodies run more than once as their iterations are
// chosen, and a million orders take minutes.
struct DeliveryMenBench {
    BenchHome home;
    ServiceGraph<DeliveryServices> graph{benchServiceOptions()};

    explicit DeliveryMenBench(long long count)
    {
        graph.store.initialize();
        partners(BenchShop(count).partners);
        orders(count);
    }

    // Customers, with the contractors spread among them.
    void partners(long long count)
    {
        const long long every = count / kBenchContractors;
        benchFillRows(graph.store, "partners", count, [every](long long n) {
            Json row{{"id", n},
                     {"name", QStringLiteral("Partner %1").arg(n).toStdString()},
                     {"phone", QStringLiteral("0100%1").arg(n, 6, 10, QLatin1Char('0')).toStdString()},
                     {"email", QStringLiteral("partner%1@example.com").arg(n).toStdString()},
                     {"street", "12 Nile Street"},
                     {"city", "Cairo"},
                     {"is_customer", 1},
                     {"is_active", 1}};
            if (n % every == 0) {
                row["is_customer"] = 0;
                row["is_supplier"] = 1;
                row["is_contractor"] = 1;
                row["identity_number"] = QStringLiteral("298%1").arg(n).toStdString();
                row["motorcycle_number"] = QStringLiteral("ABC %1").arg(n).toStdString();
            }
            return row;
        });
    }

    void orders(long long count)
    {
        const long long his = count / 20;
        benchFillRows(graph.store, PosOrderService::kTable, count, [his](long long n) {
            const bool mine = n % 20 == 0;
            const bool pending = mine && n / 20 > his - kHisPending;
            PosOrder order = benchPosOrder(n, 7, pending ? QStringLiteral("for_delivery") : QStringLiteral("paid"));
            order.id = n;
            for (std::size_t i = 0; i < order.lines.size(); ++i) {
                order.lines[i].id = (n - 1) * 7 + static_cast<long long>(i) + 1;
                order.lines[i].orderId = n;
            }
            if (n % 4 == 0) {
                // A quarter are deliveries: his, or another man's.
                order.forDelivery = true;
                order.deliveryManId = mine ? kBenchMan : 1 + n % 5;
                order.deliveryManName = QStringLiteral("Driver %1").arg(*order.deliveryManId);
                order.deliveryFee = 15;
            }
            return order.toJson();
        });
    }
};

DeliveryMenBench& shopOf(long long count) { return benchFixture<DeliveryMenBench>(count); }

void BM_DeliveryMenListLoad(benchmark::State& state)
{
    DeliveryMenBench& b = shopOf(state.range(0));
    if (b.graph.deliveryMen.contractors().size() != kBenchContractors) {
        state.SkipWithError("the list does not show the contractors made");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(b.graph.deliveryMen.contractors());
}

void BM_DeliveryMenSearchKeystroke(benchmark::State& state)
{
    DeliveryMenBench& b = shopOf(state.range(0));
    const std::vector<DeliveryMan> all = b.graph.deliveryMen.contractors();
    const QString query = QStringLiteral("abc 1");
    for (auto _ : state) {
        std::vector<DeliveryMan> shown;
        for (const DeliveryMan& man : all) {
            if (man.matches(query)) shown.push_back(man);
        }
        benchmark::DoNotOptimize(shown);
    }
}

void BM_DeliveryManOrdersLoad(benchmark::State& state)
{
    DeliveryMenBench& b = shopOf(state.range(0));
    const auto first = b.graph.deliveryManOrders.load(kBenchMan);
    if (first.pending.size() != kHisPending ||
        first.completedCount != static_cast<std::size_t>(state.range(0) / 20 - kHisPending)) {
        state.SkipWithError("the screen does not show his orders");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(b.graph.deliveryManOrders.load(kBenchMan));
}

}  // namespace

BENCHMARK(BM_DeliveryMenListLoad)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DeliveryMenSearchKeystroke)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_DeliveryManOrdersLoad)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    ProcessTuning::apply();
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the store's start-up lines would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-row tables", "rows");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
