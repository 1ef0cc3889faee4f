// One pass of the branch server's inbox that finds one queued order among
// 1,000 and 100,000 records already processed (and 1,000,000, see
// benchSizes): the pass reads the queued records through the indexed status,
// checks the order and stores it as a draft with its record's mark. Prints
// the cost at each size relative to 1,000, measured in the same run; a pass
// that does not read the processed records gives about 1.
#include "bench_fixtures.h"
#include "core/branch_server/branch_server_services.h"
#include "core/branch_server/local_server.h"
#include "core/checkout/pos_order.h"
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

struct InboxBench {
    BenchHome home;
    ServiceGraph<BranchServerServices> graph{benchServiceOptions()};
    SimpleDatabaseService& store = graph.store;
    long long nextId = 0;
    Json orderJson;
    std::string payload;

    explicit InboxBench(long long processed)
    {
        store.initialize();
        store.writeTable("pos_sessions",
                         {Json{{"id", 1}, {"state", "opened"}, {"terminal_id", store.branch().terminalId()}}});
        store.writeTable("products", {Json{{"id", 1}, {"name", "Tea"}, {"type", "consu"}}});
        PosOrder order;
        order.name = QStringLiteral("T1-0001");
        order.sessionId = 1;
        order.dateOrder = QDateTime::currentDateTime();
        PosOrderLine line;
        line.productId = 1;
        line.productName = QStringLiteral("Tea");
        line.qty = 1;
        line.priceUnit = 5;
        line.priceSubtotal = line.priceSubtotalIncl = 5;
        order.lines = {line};
        orderJson = order.toJson();
        payload = orderJson.dump();

        benchFillRows(store, LocalServer::kInbox, processed, [this](long long id) {
            return Json{{"id", id},
                        {"client_op_id", "op-" + std::to_string(id)},
                        {"api_client_id", 1},
                        {"payload", payload},
                        {"status", "processed"},
                        {"order_id", id}};
        });
        nextId = processed + 1;
        store.flushMirrors();
    }

    // One order of a name of its own.
    void queueOne()
    {
        orderJson["name"] = "T1-" + std::to_string(nextId);
        store.appendRecords(LocalServer::kInbox, {Json{{"id", nextId},
                                                       {"client_op_id", "op-" + std::to_string(nextId)},
                                                       {"api_client_id", 1},
                                                       {"payload", orderJson.dump()},
                                                       {"status", "queued"}}});
        ++nextId;
    }
};

void BM_InboxPass(benchmark::State& state)
{
    InboxBench bench(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        bench.queueOne();
        state.ResumeTiming();
        if (bench.graph.terminalInbox.drainOnce() != 1) state.SkipWithError("the queued order was not processed");
    }
}

}  // namespace

BENCHMARK(BM_InboxPass)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios of one inbox pass to the pass over 1,000 processed records", "records",
                           RatioReporter::Per::Run);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
