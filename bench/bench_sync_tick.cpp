// One sync round with nothing to do on an enrolled till whose cloud log
// holds 1,000 and 100,000 operations (and 1,000,000, see benchSizes), all
// sent and confirmed: the delivery and the confirmation find nothing, the catalogue and stock deltas are
// empty, the heartbeat counts the queue and reads the last acknowledged
// sequence number. The cloud service is the tests' double on 127.0.0.1.
// Prints, after the usual table, the cost at 100,000 relative to the cost at
// 1,000, measured in the same run.
#include "bench_fixtures.h"
#include "core/cloud_sync/sync_services.h"
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/data/simple_database_service.h"
#include "ratio_reporter.h"
#include "support/cloud_double.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct SyncTickBench {
    CloudDouble cloud;
    BenchHome home;
    std::unique_ptr<ServiceGraph<SyncServices>> graph;

    explicit SyncTickBench(long long operations)
    {
        qputenv("VAXEL_SECURE_STORE", "file");
        ServiceOptions options = benchServiceOptions();
        options.isEnrolled = {};  // the machine credentials decide
        options.cloudApiUrl = cloud.apiUrl();
        graph = std::make_unique<ServiceGraph<SyncServices>>(options);
        graph->store.initialize();
        graph->machineCredentials.save(QStringLiteral("branch-7"), QStringLiteral("Main Street"),
                                       QString::fromStdString(cloud.token()), QStringLiteral("acme"));
        benchFillRows(graph->store, "pos_cloud_outbox", operations, [](long long seq) {
            return Json{{"id", seq},
                        {"client_op_id", "op-" + std::to_string(seq)},
                        {"op_type", "pos.order.paid"},
                        {"seq", seq},
                        {"status", "posted"},
                        {"server_status", "posted"},
                        {"occurred_at", "2026-03-01T09:00:00Z"},
                        {"confirmed_at", "2026-03-01T09:01:00Z"},
                        {"payload", "{}"}};
        });
        graph->syncCoordinator.syncTick(QStringLiteral("bench"));  // the full pulls; later rounds are deltas
    }
};

void BM_IdleSyncTick(benchmark::State& state)
{
    SyncTickBench b(state.range(0));
    for (auto _ : state) b.graph->syncCoordinator.syncTick(QStringLiteral("bench"));
    if (!b.graph->cloudStatus.current() || !b.graph->cloudStatus.current()->online)
        state.SkipWithError("the round did not reach the heartbeat");
}

}  // namespace

BENCHMARK(BM_IdleSyncTick)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-operation cloud log", "operations");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
