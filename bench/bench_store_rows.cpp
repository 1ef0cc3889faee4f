// The table store's row-level calls on tables of order-sized records (about
// 2 KB each) at 1,000, 10,000 and 100,000 records, against the physical
// limit: one plain SQLite INSERT of the same JSON text into a WAL table with
// the same settings (synchronous FULL), measured in the same run. Prints each
// call's cost relative to 1,000 records, each append's cost relative to the
// plain insert at the same size, and the mirror writer's share of one core
// while one record a second is appended to 100,000.
#include "bench_fixtures.h"
#include "bench_ratios.h"
#include "core/common/log.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/data/sqlite_statement.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <thread>

namespace {

constexpr long long kPerSession = 20;  // orders of one session: the records of one indexed value

Json sessionOrder(long long id)
{
    Json order = benchOrder(id);
    order["session_id"] = id / kPerSession;
    return order;
}

struct RowsBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    long long count;
    long long next;

    explicit RowsBench(long long n) : count(n), next(n + 1)
    {
        std::vector<Json> records;
        records.reserve(static_cast<std::size_t>(n));
        for (long long id = 1; id <= n; ++id) records.push_back(sessionOrder(id));
        store.writeTable("pos_orders", records);
    }
};

// One store per size, shared by the benchmarks of that size.
RowsBench& rows(long long n)
{
    static std::map<long long, std::unique_ptr<RowsBench>> benches;
    auto& bench = benches[n];
    if (!bench) bench = std::make_unique<RowsBench>(n);
    return *bench;
}

long long randomId(long long n)
{
    static std::mt19937_64 random(18);
    return std::uniform_int_distribution<long long>(1, n)(random);
}

void BM_Append(benchmark::State& state)
{
    RowsBench& b = rows(state.range(0));
    for (auto _ : state) b.store.appendRecords("pos_orders", {sessionOrder(b.next++)});
    b.store.flushMirrors();  // the next benchmark starts with the writer at rest
}

void BM_MergeById(benchmark::State& state)
{
    RowsBench& b = rows(state.range(0));
    int round = 0;
    for (auto _ : state) {
        b.store.mergeRecord("pos_orders", randomId(b.count), Json{{"state", (++round % 2) ? "done" : "paid"}});
    }
    b.store.flushMirrors();
}

void BM_FindById(benchmark::State& state)
{
    RowsBench& b = rows(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(b.store.findRecord("pos_orders", randomId(b.count)));
}

void BM_FindByValue(benchmark::State& state)
{
    RowsBench& b = rows(state.range(0));
    for (auto _ : state) {
        const long long session = randomId(b.count - kPerSession) / kPerSession + 1;
        benchmark::DoNotOptimize(b.store.findRecords("pos_orders", "session_id", session));
    }
    state.counters["records_per_value"] = static_cast<double>(kPerSession);
}

// The physical limit: the same JSON text into a plain WAL table of the same
// size, one INSERT per transaction, the statement prepared once.
void BM_PlainInsert(benchmark::State& state)
{
    QTemporaryDir dir;
    SqliteDatabase db = SqliteDatabase::openPlain(dir.path() + "/plain.db");
    for (const char* pragma : {"PRAGMA busy_timeout = 5000", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"})
        db.query(pragma);
    db.exec("CREATE TABLE plain (pk INTEGER PRIMARY KEY AUTOINCREMENT, data TEXT NOT NULL)");
    db.transaction([&] {
        SqliteStatement fill = db.prepare("INSERT INTO plain (data) VALUES (?)");
        for (long long id = 1; id <= state.range(0); ++id) {
            fill.reset();
            fill.bindText(1, sessionOrder(id).dump());
            fill.run();
        }
    });
    long long next = state.range(0) + 1;
    SqliteStatement insert = db.prepare("INSERT INTO plain (data) VALUES (?)");
    for (auto _ : state) {
        const std::string text = sessionOrder(next++).dump();
        insert.reset();
        insert.bindText(1, text);
        insert.run();
    }
}

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// One append a second for a while: the process's CPU time beyond the
// appending thread's own is the mirror writer's.
void BM_MirrorWriterShare(benchmark::State& state)
{
    RowsBench& b = rows(state.range(0));
    constexpr int kSeconds = 40;
    double share = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double own0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (int i = 0; i < kSeconds; ++i) {
            b.store.appendRecords("pos_orders", {sessionOrder(b.next++)});
            std::this_thread::sleep_until(start + std::chrono::seconds(i + 1));
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double writer =
            (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) - (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - own0);
        share = writer / wall;
    }
    state.counters["writer_cpu_share"] = share;
    std::printf("Mirror writer under one append a second at %lld records: %.1f %% of one core\n",
                static_cast<long long>(state.range(0)), share * 100);
}

void printAppendAgainstInsert(const RatioReporter::Times& times)
{
    const auto append = times.find("BM_Append");
    const auto plain = times.find("BM_PlainInsert");
    if (append == times.end() || plain == times.end()) return;
    std::printf("\nAppend through the store against the plain insert (same run):\n");
    for (const auto& [size, time] : append->second) {
        const auto it = plain->second.find(size);
        if (it != plain->second.end())
            std::printf("  %7lld records: %6.2fx  (%.4f against %.4f)\n", size, time / it->second, time, it->second);
    }
}

}  // namespace

BENCHMARK(BM_PlainInsert)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Append)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MergeById)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindById)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FindByValue)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MirrorWriterShare)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(printAppendAgainstInsert);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
