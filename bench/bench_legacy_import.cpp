// The one-time import of legacy table files, as a restore runs it: a data
// folder of many one-record tables, and one table of many order-sized
// records. Prints, after the usual table, the cost per table (or per record)
// at each size relative to the smallest, measured in the same run: a flat
// line means the import's cost per table does not grow with the number of
// tables.
#include "bench_fixtures.h"
#include "core/common/log.h"
#include "core/data/app_database.h"
#include "core/data/json_to_sqlite_migrator.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

// A data folder holding `tables` legacy table files of one record each.
void BM_ImportManyTables(benchmark::State& state)
{
    const auto tables = static_cast<int>(state.range(0));
    JsonToSqliteMigrator::setMaxTables(static_cast<std::size_t>(tables) + 100);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString data = dir.path() + "/vaxel_pos_data";
        QDir().mkpath(data);
        for (int i = 0; i < tables; ++i)
            writeFile(data + QStringLiteral("/t%1.json").arg(i),
                      QByteArray::fromStdString(Json::array({benchOrder(i)}).dump()));
        auto db = AppDatabase::open(data);
        state.ResumeTiming();
        benchmark::DoNotOptimize(JsonToSqliteMigrator(data, *db).run());
    }
    JsonToSqliteMigrator::setMaxTables(0);
    state.SetItemsProcessed(state.iterations() * tables);
}

// One table of `records` order-sized records beside the manifest's tables.
void BM_ImportOneLargeTable(benchmark::State& state)
{
    const auto records = state.range(0);
    QTemporaryDir dir;
    const QString data = dir.path() + "/vaxel_pos_data";
    QDir().mkpath(data);
    writeFile(data + "/pos_orders.json", QByteArray::fromStdString(Json(benchOrders(records)).dump()));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(data + "/tesk_core.db");
        QFile::remove(data + "/tesk_core.db-wal");
        QFile::remove(data + "/tesk_core.db-shm");
        auto db = AppDatabase::open(data);
        state.ResumeTiming();
        benchmark::DoNotOptimize(JsonToSqliteMigrator(data, *db).run());
    }
    state.SetItemsProcessed(state.iterations() * records);
}

}  // namespace

BENCHMARK(BM_ImportManyTables)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportOneLargeTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the import prints its report
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Cost per table or record, relative to the smallest size", "tables or records",
                           RatioReporter::Per::Item);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
