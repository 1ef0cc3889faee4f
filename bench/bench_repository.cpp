/*
 * Times a full rewrite and a full read of one table at 1,000 and 100,000 rows, each benchmark call
 * on its own temporary database.
 */
#include "bench_fixtures.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"

#include <benchmark/benchmark.h>

namespace {

// Member order matters: the folder must exist before the database opens in it, and the database
// before the repository takes it; destruction runs in reverse.
struct RepoBench {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db = AppDatabase::open(dir.path() + "/vaxel_pos_data");
    SqliteRecordRepository repo{*db, manifestFor("pos_orders")};
};

void BM_ReplaceAll(benchmark::State& state)
{
    RepoBench b;
    // Two different contents in turn, so that every pass rewrites every row.
    const auto records = benchOrders(state.range(0));
    auto changed = records;
    for (auto& r : changed) r["state"] = "done";
    bool flip = false;
    for (auto _ : state) {
        b.repo.replaceAll(flip ? changed : records);
        flip = !flip;
    }
    // Counts rows, not passes: 10 passes over 1,000 rows give 10,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["record_bytes"] = static_cast<double>(records.front().dump().size());
}

void BM_ReadAll(benchmark::State& state)
{
    RepoBench b;
    // Filled before the loop, so the write is not timed.
    b.repo.replaceAll(benchOrders(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(b.repo.readAll());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_ReplaceAll)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ReadAll)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

BENCHMARK_MAIN();
