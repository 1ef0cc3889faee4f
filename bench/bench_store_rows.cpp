// The table store's row-level calls on tables of order-sized records (about
// 2 KB each) at 1,000, 10,000 and 100,000 records (and 1,000,000, see
// benchSizes), against the physical limit: one plain SQLite INSERT of the
// same row into a WAL table with the same settings (synchronous FULL) and the
// same indexes, measured in the same run. Prints each
// call's cost relative to 1,000 records, each append's cost relative to the
// plain insert at the same size, the mirror writer's share of one core
// while one record a second is appended to 100,000, and the writer's cost of
// one vendor bill appended or changed among that many bills (the time of the
// mirror's write behind it, and the bytes it wrote).
#include "bench_fixtures.h"
#include "core/common/log.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/data/sqlite_statement.h"
#include "core/data/table_manifest.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

// A store whose one table holds n records, row(1) … row(n).
template <const char* Table, Json (*Row)(long long)>
struct FilledTable {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    long long count;
    long long next;

    explicit FilledTable(long long n) : count(n), next(n + 1) { benchFillRows(store, Table, n, Row); }
};

constexpr char kOrders[] = "pos_orders";
using RowsBench = FilledTable<kOrders, sessionOrder>;

// One store per size, shared by the benchmarks of that size.
RowsBench& rows(long long n) { return benchFixture<RowsBench>(n); }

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

// The physical limit: the same rows into a plain WAL table of the same size,
// settings (synchronous FULL), columns and indexes (those of its listed
// columns with their triggers included, copied from the store's own schema),
// one INSERT per transaction, the statement prepared once.
struct PlainTable {
    QTemporaryDir dir;
    SqliteDatabase db = SqliteDatabase::openPlain(dir.path() + "/plain.db");
    CoreTable shape = manifestFor("pos_orders");
    std::optional<SqliteStatement> insert;
    long long next;

    PlainTable(long long n, SimpleDatabaseService& model) : next(n + 1)
    {
        for (const char* pragma :
             {"PRAGMA busy_timeout = 5000", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"})
            db.query(pragma);
        // Tables first, then their indexes, then the triggers that fill the listed columns' tables.
        // Each text index makes the tables the engine keeps for it itself.
        const std::vector<Json> schema = model.appDb().sql().query(
            "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND (tbl_name = 'pos_orders' OR "
            "substr(tbl_name, 1, 12) = 'pos_orders__') AND NOT (type = 'table' AND substr(name, 1, 16) = 'pos_orders__text' "
            "AND sql NOT LIKE 'CREATE VIRTUAL TABLE%') "
            "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END");
        for (const Json& statement : schema) db.exec(statement["sql"].get<std::string>());
        std::string columns;
        std::string marks;
        for (const std::string& c : AppDatabase::encodedColumns(shape)) {
            columns += (columns.empty() ? "" : ", ") + c;
            marks += marks.empty() ? "?" : ", ?";
        }
        insert.emplace(db.prepare("INSERT INTO pos_orders (" + columns + ") VALUES (" + marks + ")"));
        db.transaction([&] {
            for (long long id = 1; id <= n; ++id) add(sessionOrder(id));
        });
    }
    void add(const Json& record)
    {
        insert->reset();
        insert->bindAll(AppDatabase::encodeRecord(shape, record));
        insert->run();
    }
};

void BM_PlainInsert(benchmark::State& state)
{
    PlainTable plain(state.range(0), rows(state.range(0)).store);
    for (auto _ : state) plain.add(sessionOrder(plain.next++));
}

// Appends through the store, each followed by one plain insert of the same
// text at the same size: both see the same disk and the same load, so their
// ratio holds however busy the machine is.
void BM_AppendAgainstInsert(benchmark::State& state)
{
    RowsBench& b = rows(state.range(0));
    PlainTable plain(state.range(0), b.store);
    using Clock = std::chrono::steady_clock;
    Clock::duration store{};
    Clock::duration raw{};
    for (auto _ : state) {
        const Json order = sessionOrder(b.next++);
        const auto t0 = Clock::now();
        b.store.appendRecords("pos_orders", {order});
        const auto t1 = Clock::now();
        plain.add(order);
        const auto t2 = Clock::now();
        store += t1 - t0;
        raw += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["x_plain_insert"] =
        std::chrono::duration<double>(store).count() / std::chrono::duration<double>(raw).count();
    b.store.flushMirrors();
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

// A vendor bill as the purchasing screens store it: about 700 bytes of JSON
// with three lines.
Json benchBill(long long id)
{
    Json lines = Json::array();
    for (int i = 0; i < 3; ++i) {
        const long long product = (id * 3 + i) % 5000 + 1;
        lines.push_back(Json{{"id", id * 10 + i},
                             {"product_id", product},
                             {"variant_id", nullptr},
                             {"product_name", "Product " + std::to_string(product)},
                             {"quantity", 4.0},
                             {"product_uom", 1},
                             {"price_unit", 2.5},
                             {"price_subtotal", 10.0},
                             {"price_total", 10.0}});
    }
    return Json{{"id", id},
                {"name", "BILL/" + std::to_string(100000000 + id).substr(1)},
                {"partner_id", id % 300 + 1},
                {"partner_name", "Supplier " + std::to_string(id % 300)},
                {"order_date", "2025-01-31T09:00:00"},
                {"state", id % 5 == 0 ? "draft" : "received"},
                {"amount_total", 30.0},
                {"lines", lines},
                {"created_at", "2025-01-31T09:00:00"},
                {"updated_at", "2025-01-31T09:00:00"}};
}

constexpr char kBills[] = "purchase_orders";
using BillsBench = FilledTable<kBills, benchBill>;

// The bytes this process has handed to write() so far (Linux: /proc/self/io).
double bytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    double value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") return value;
    }
    return 0;
}

// One bill written, then its mirror written behind it: the time and the
// bytes are the writer's alone.
void measureMirrorAfterOneBill(benchmark::State& state, const std::function<void(BillsBench&)>& write)
{
    BillsBench& b = benchFixture<BillsBench>(state.range(0));
    // Only the measured flush writes the mirror.
    b.store.setMirrorMinimumPause(std::chrono::hours(24));
    double bytes = 0;
    for (auto _ : state) {
        write(b);
        const double before = bytesWritten();
        const auto started = std::chrono::steady_clock::now();
        b.store.flushMirrors();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        bytes += bytesWritten() - before;
    }
    state.counters["mirror_bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}

void BM_MirrorAfterOneBillAppended(benchmark::State& state)
{
    measureMirrorAfterOneBill(state,
                              [](BillsBench& b) { b.store.appendRecords("purchase_orders", {benchBill(b.next++)}); });
}

void BM_MirrorAfterOneBillChanged(benchmark::State& state)
{
    int round = 0;
    measureMirrorAfterOneBill(state, [&round](BillsBench& b) {
        b.store.mergeRecord("purchase_orders", randomId(b.count),
                            Json{{"state", (++round % 2) ? "draft" : "received"}});
    });
}

void printAppendAgainstInsert(const RatioReporter::Counters& counters)
{
    const auto append = counters.find("BM_AppendAgainstInsert");
    if (append == counters.end()) return;
    std::printf("\nAppend through the store against the plain insert, interleaved (same run):\n");
    for (const auto& [size, c] : append->second) {
        const auto it = c.find("x_plain_insert");
        if (it != c.end()) std::printf("  %7lld records: %6.2fx\n", size, it->second.value);
    }
}

}  // namespace

BENCHMARK(BM_PlainInsert)->Arg(10000)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Append)->Arg(10000)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AppendAgainstInsert)
    ->Arg(10000)
    ->Apply(benchSizeArgs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_MergeById)->Arg(10000)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindById)->Arg(10000)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FindByValue)->Arg(10000)->Apply(benchSizeArgs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MirrorAfterOneBillAppended)
    ->Apply(benchSizeArgs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_MirrorAfterOneBillChanged)
    ->Apply(benchSizeArgs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_MirrorWriterShare)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-record table", "records", RatioReporter::Per::Run,
                           printAppendAgainstInsert);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
