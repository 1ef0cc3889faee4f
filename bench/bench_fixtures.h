#pragma once

#include "bench_sizes.h"
#include "core/common/json.h"
#include "core/common/service_options.h"
#include "core/data/app_database.h"
#include "core/data/mirror_writer.h"
#include "core/data/sqlite_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Fills a store's tables: each batch of records is appended by one prepared
// insert in a store unit of its own, the tables' own indexes kept as the
// program keeps them. fill(append) calls append(table, records) as often as
// it likes, each table one of the given ones; a batch of a few thousand
// records keeps the memory small. A unit a batch keeps the cost of a row the
// same however large the store grows: one unit for the whole fixture made
// every statement of a million-order fill pay for the transaction's size.
// The mirror writer leaves the tables alone meanwhile; once the last unit
// has committed the mirrors are written and the log is checkpointed, so that
// a benchmark starts with the mirror writer and the log at rest.
template <typename Store, typename Fill>
void benchFillInUnits(Store& store, const std::vector<std::string>& tables, Fill&& fill)
{
    // The units run on this thread's connection. A large page cache keeps the
    // indexes' pages in memory between the batches instead of reading them
    // back for each. What a statement would undo stays where SQLite keeps it
    // (memory, then a temporary file): held in memory whole, that journal is a
    // list that each statement walks from its start, and a large fill slows
    // down with every row.
    auto& connection = store.appDb().sql();
    const Json keptCache = connection.query("PRAGMA cache_size").at(0)["cache_size"];
    connection.query("PRAGMA cache_size = -1000000");
    store.setMirrorMinimumPause(std::chrono::hours(24));
    fill([&store, &tables](const std::string& table, const std::vector<Json>& records) {
        if (std::find(tables.begin(), tables.end(), table) == tables.end())
            throw std::invalid_argument("the fill appends to a table it did not name: " + table);
        store.inUnit({table}, [&](auto& unit) { unit.table(table).append(records); });
    });
    connection.query("PRAGMA cache_size = " + keptCache.dump());
    store.setMirrorMinimumPause(MirrorWriter::kMinimumPause);
    store.flushMirrors();
    // The whole fixture went through the write-ahead log: it is copied into
    // the database now and the log emptied, not by the first measured write.
    connection.query("PRAGMA wal_checkpoint(TRUNCATE)");
}

// Fills one table with count records, row(i) for i = 1 … count, in batches
// of a few thousand through benchFillInUnits.
template <typename Store, typename Row>
void benchFillRows(Store& store, const std::string& table, long long count, Row&& row)
{
    constexpr long long kBatch = 5000;
    benchFillInUnits(store, {table}, [&](const auto& append) {
        std::vector<Json> records;
        records.reserve(static_cast<std::size_t>(std::min(count, kBatch)));
        for (long long i = 1; i <= count; ++i) {
            records.push_back(row(i));
            if (i % kBatch == 0 || i == count) append(table, records), records.clear();
        }
    });
}

// The fixtures of one kind, one per size, kept for the whole run: filling a
// large store takes far longer than the measures. They end with the
// application object at the end of main, once the shared pool has done its
// work; left to the program's own end they would outlive what their stores
// still use as they close (the main thread's thread-locals, the data layer's
// statics) and corrupt the heap.
template <typename Fixture>
std::map<long long, std::unique_ptr<Fixture>>& benchFixtures()
{
    static std::map<long long, std::unique_ptr<Fixture>> made;
    [[maybe_unused]] static const bool endsWithTheApplication = [] {
        qAddPostRoutine([] {
            QThreadPool::globalInstance()->waitForDone();
            made.clear();
        });
        return true;
    }();
    return made;
}

// The fixture of that size (made from it on first use).
template <typename Fixture>
Fixture& benchFixture(long long size)
{
    std::unique_ptr<Fixture>& fixture = benchFixtures<Fixture>()[size];
    if (!fixture) fixture = std::make_unique<Fixture>(size);
    return *fixture;
}

// The process's resident memory in MB: now, and its peak since the last
// resetPeak (Linux: /proc/self/status).
// Megabytes of the process: resident now, its peak, and the part of now that
// is its own memory (RssAnon: heap and stacks), not pages of mapped files
// such as the database, which the kernel takes back when memory runs short.
struct Resident {
    double now = 0, peak = 0, own = 0;
};

inline Resident resident()
{
    Resident r;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return r;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const auto kb = [&line] { return line.simplified().split(' ').value(1).toDouble() / 1024.0; };
        if (line.startsWith("VmRSS:")) r.now = kb();
        if (line.startsWith("VmHWM:")) r.peak = kb();
        if (line.startsWith("RssAnon:")) r.own = kb();
    }
    return r;
}

// Gives back the heap the filling left free and restarts the peak from what
// the process holds now.
inline void resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// A temporary folder that stands for the user's documents folder
// (VAXEL_POS_HOME points at it from its construction on), so that a service
// graph built after it keeps its files there.
struct BenchHome {
    QTemporaryDir dir;
    BenchHome() { qputenv("VAXEL_POS_HOME", dir.path().toUtf8()); }
};

// The options of a benchmark's service graph: a till that is not enrolled,
// quick password hashes, no pause between stock recalculations and no backup
// when a shift closes, so that the measures hold the work itself.
inline ServiceOptions benchServiceOptions()
{
    ServiceOptions options;
    options.isEnrolled = [] { return false; };
    options.passwordIterations = 1000;
    options.recalculationPause = [](std::chrono::milliseconds) {};
    options.backupOnShiftClose = false;
    return options;
}

// A point-of-sale order as the till stores it: about 2 KB of JSON with
// lines and tenders.
inline Json benchOrder(long long id)
{
    Json lines = Json::array();
    for (int i = 0; i < 7; ++i) {
        lines.push_back(Json{{"id", id * 10 + i},
                             {"product_id", 100 + i},
                             {"product_name", "Product number " + std::to_string(100 + i)},
                             {"qty", 2.0},
                             {"price_unit", 12.5},
                             {"discount", 0.0},
                             {"tax_ids", Json::array({1})},
                             {"price_subtotal", 25.0},
                             {"price_subtotal_incl", 28.75},
                             {"uom_id", 1},
                             {"note", "no onions, extra sauce"}});
    }
    return Json{{"id", id},
                {"name", "Order " + std::to_string(id)},
                {"external_id", "6f1c2a9e-1d3b-4c55-9a1e-" + std::to_string(100000000000 + id)},
                {"branch_id", "0b6d8f2e-5a1c-4e9b-8d7f-3c2a1b0e9f8d"},
                {"terminal_id", "9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b"},
                {"session_id", 12},
                {"partner_id", nullptr},
                {"date_order", "2025-01-31T14:05:09.123"},
                {"state", "paid"},
                {"amount_total", 115.0},
                {"amount_tax", 15.0},
                {"amount_paid", 120.0},
                {"amount_return", 5.0},
                {"lines", lines},
                {"payment_lines", Json::array({Json{{"payment_method_id", 1}, {"amount", 120.0}, {"name", "Cash"}}})},
                {"note", ""},
                {"is_delivery", false}};
}

inline std::vector<Json> benchOrders(long long count)
{
    std::vector<Json> out;
    out.reserve(static_cast<size_t>(count));
    for (long long i = 1; i <= count; ++i) out.push_back(benchOrder(i));
    return out;
}

// A stock move as the stock moves store it, of product productId (and of a
// variant of it when one is given): every third a purchase of 5, the others
// a sale of 1, each named after an order of its own id; with saleId a sale
// of 1 of that order.
inline Json benchMove(long long id, long long productId, std::optional<long long> variantId,
                      std::optional<long long> saleId = std::nullopt)
{
    const bool purchase = !saleId && id % 3 == 0;
    const long long reference = saleId.value_or(id);
    return Json{{"id", id},
                {"external_id", nullptr},
                {"product_id", productId},
                {"product_name", "Product number " + std::to_string(productId)},
                {"variant_id", variantId ? Json(*variantId) : Json(nullptr)},
                {"variant_name", variantId ? Json("Size L") : Json(nullptr)},
                {"quantity", purchase ? 5.0 : -1.0},
                {"move_type", purchase ? "purchase" : "sale"},
                {"reference_id", reference},
                {"reference_name", "Order " + std::to_string(reference)},
                {"notes", "POS Sale: Walk-in Customer"},
                {"move_date", "2025-01-31T14:05:09.123"},
                {"created_at", "2025-01-31T14:05:09.123"},
                {"updated_at", "2025-01-31T14:05:09.123"}};
}

// A line of a journal entry as the ledger stores it.
inline Json benchEntryLine(const char* code, double debit, double credit, long long partner)
{
    Json line{{"account_code", code}, {"account_name", code}, {"debit", debit}, {"credit", credit}};
    if (partner) line["partner_id"] = partner, line["partner_name"] = "Partner " + std::to_string(partner);
    return line;
}

// A posted sale on account and its payment in one entry, dated date (local
// ISO text), named name (the ledger's number of the id): receivable, income,
// tax, cash.
inline Json benchEntry(long long id, const std::string& name, const std::string& date, long long partner)
{
    return Json{{"id", id},
                {"name", name},
                {"date", date},
                {"journal_id", 1},
                {"journal_name", "Sales"},
                {"state", "posted"},
                {"reference_type", "payment"},
                {"reference_id", id},
                {"lines", Json::array({benchEntryLine("1100", 115, 0, partner), benchEntryLine("4000", 0, 100, 0),
                                       benchEntryLine("2200", 0, 15, 0), benchEntryLine("1000", 115, 0, 0),
                                       benchEntryLine("1100", 0, 115, partner)})},
                {"memo", "Order"}};
}

// The cash payment of order orderId, as the payments store keeps it.
inline Json benchPayment(long long id, long long orderId, long long partner)
{
    return Json{{"id", id},
                {"name", "RCV/" + std::to_string(id)},
                {"payment_type", "inbound"},
                {"partner_type", "customer"},
                {"partner_id", partner},
                {"partner_name", "Partner " + std::to_string(partner)},
                {"amount", 115.0},
                {"payment_method_id", 1},
                {"payment_method_name", "Cash"},
                {"payment_lines", nullptr},
                {"payment_date", "2025-01-31T14:05:09.123"},
                {"state", "posted"},
                {"reference_type", "pos_order"},
                {"reference_id", orderId},
                {"reference_name", "Order " + std::to_string(orderId)},
                {"memo", "POS Payment for Order " + std::to_string(orderId)},
                {"journal_entry_id", id},
                {"created_at", "2025-01-31T14:05:09.123"},
                {"updated_at", "2025-01-31T14:05:09.123"}};
}

// A customer of the partners list.
inline Json benchPartner(long long id)
{
    return Json{{"id", id},
                {"name", "Partner " + std::to_string(id)},
                {"phone", "+9665" + std::to_string(10000000 + id)},
                {"email", "partner" + std::to_string(id) + "@example.com"},
                {"is_customer", 1},
                {"is_supplier", 0},
                {"is_contractor", 0},
                {"active", 1}};
}

// A product of the catalogue, with its codes.
inline Json benchProduct(long long id)
{
    static const char* const words[] = {"Tea", "Coffee", "Juice", "Water", "Cake", "Bread", "شاي", "قهوة"};
    return Json{{"id", id},
                {"name", std::string(words[id % 8]) + " " + std::to_string(id)},
                {"default_code", std::string("P").append(std::to_string(100000 + id))},
                {"barcode", std::to_string(2010000000000 + id)},
                {"list_price", 12.5},
                {"standard_price", 8.0},
                {"type", "product"},
                {"active", 1},
                {"can_be_sold", 1},
                {"can_be_purchased", 1},
                {"uom_id", 1},
                {"created_at", "2025-01-31T14:05:09.123"},
                {"updated_at", "2025-01-31T14:05:09.123"}};
}

// What a shop of that many orders holds: three or four stock moves an order,
// a sales entry and a payment an order, over a catalogue and customers that
// stop growing long before its orders do (at most 100,000 each).
struct BenchShop {
    static constexpr long long kLargestCatalogue = 100000;
    long long orders, moves, products, partners;
    explicit BenchShop(long long orderCount)
        : orders(orderCount),
          moves(orderCount * 7 / 2),
          products(std::max(1LL, std::min(orderCount, kLargestCatalogue))),
          partners(std::max(1LL, std::min(orderCount, kLargestCatalogue)))
    {}
};

// Fills an initialised store with the shop of that many orders.
// Each product holds what its moves give, as on a till whose quantities
// follow its moves.
template <typename Store>
void benchFillShop(Store& store, long long orderCount)
{
    const BenchShop shop(orderCount);
    constexpr std::size_t kBatch = 5000;
    std::vector<double> onHand(static_cast<std::size_t>(shop.products) + 1, 0.0);
    const std::vector<std::string> tables{"product_moves",   "products", "pos_orders",
                                          "journal_entries", "payments", "partners"};
    benchFillInUnits(store, tables, [&](const auto& append) {
        std::vector<Json> records;
        const auto add = [&](const std::string& table, Json record, bool last) {
            records.push_back(std::move(record));
            if (records.size() == kBatch || last) append(table, records), records.clear();
        };
        for (long long id = 1; id <= shop.moves; ++id) {
            const long long productId = 1 + id % shop.products;
            Json move = benchMove(id, productId, std::nullopt);
            onHand[static_cast<std::size_t>(productId)] += move["quantity"].get<double>();
            add("product_moves", std::move(move), id == shop.moves);
        }
        for (long long id = 1; id <= shop.products; ++id) {
            Json p = benchProduct(id);
            p["qty_available"] = onHand[static_cast<std::size_t>(id)];
            add("products", std::move(p), id == shop.products);
        }
        for (long long id = 1; id <= shop.orders; ++id) {
            Json o = benchOrder(id);
            for (Json& line : o["lines"]) line["order_id"] = id;
            o["partner_id"] = 1 + id % shop.partners;
            add("pos_orders", std::move(o), id == shop.orders);
        }
        for (long long id = 1; id <= shop.orders; ++id) {
            const long long partner = 1 + id % shop.partners;
            add("journal_entries", benchEntry(id, "INV/" + std::to_string(id), "2025-01-31T14:05:09.123", partner),
                id == shop.orders);
        }
        for (long long id = 1; id <= shop.orders; ++id)
            add("payments", benchPayment(id, id, 1 + id % shop.partners), id == shop.orders);
        for (long long id = 1; id <= shop.partners; ++id) add("partners", benchPartner(id), id == shop.partners);
    });
}
