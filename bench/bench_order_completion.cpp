// The completion of a till sale on a till that already holds 1,000 and
// 100,000 completed sales (and 1,000,000, see benchSizes) with their stock
// moves, journal entries, payments and reconciliations: PosOrderService::updateOrder of a draft of two lines,
// paid half in cash and half by card, into "paid" (two moves, the sales
// entry, two payments with their entries and reconciliations and the order's
// new state in one store unit, then the on-hand quantities of the two sold
// products). Beside it, the store's own cost of one unit that appends the
// same rows and merges the order: the floor under the completion. Prints,
// after the usual table, the cost at each size relative to the cost at
// 1,000, measured in the same run.
//
// The counts of the order history's chips are kept beside the orders, as
// the program's start-up makes them: each sale moves them by its triggers.
//
// The till is enrolled: each sale records its "pos.order.paid" through the
// cloud's event mapper into the cloud log, which holds as many operations
// as there are stored sales (nothing is delivered: no delivery is
// installed).
//
// The stored sales are copies of one sale completed by the program itself.
// The two products the benchmark sells hold the same 50 moves at the start
// at both sizes (the other sales' moves are spread over 1,000 products), and
// both sizes complete the same number of sales: recalculating a product's
// stock follows that product's own moves, not the size of the table.
#include "bench_fixtures.h"
#include "bench_pos_order.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/checkout/order_chips_index.h"
#include "core/checkout/order_completion.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "core/cloud_sync/pos_event_mapper.h"
#include "core/common/log.h"
#include "core/common/secure_store.h"
#include "core/data/database_service.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <iterator>

namespace {

constexpr long long kProducts = 1000;
constexpr long long kOwnSales = 50;  // the sales of the two sold products at the start
constexpr long long kRuns = 200;     // completions per size, the same for both

// A draft of two lines of products 1 and 2, as the till stores it.
PosOrder saleDraft(long long n, long long unit)
{
    PosOrder order = benchPosOrder(n, 2, QStringLiteral("draft"));
    for (int i = 0; i < 2; ++i) {
        PosOrderLine& line = order.lines[static_cast<std::size_t>(i)];
        line.productId = i + 1;
        line.productName = QStringLiteral("Product number %1").arg(i + 1);
        line.uomId = unit;
    }
    return order;
}

PosOrder paid(PosOrder order)
{
    order.state = QStringLiteral("paid");
    PosPaymentLine cash;
    cash.paymentMethod = QStringLiteral("Cash");
    cash.amount = order.amountTotal / 2;
    PosPaymentLine card = cash;
    card.paymentMethod = QStringLiteral("Card");
    order.payments = {cash, card};
    order.amountPaid = order.amountTotal;
    return order;
}

// The rows one completed sale left in each table it writes.
struct SaleRows {
    Json order;
    std::vector<Json> moves, entries, payments, reconciliations;
    Json operation;
};

struct CompletionBench {
    QTemporaryDir dir;
    SimpleDatabaseService store{dir.path() + "/vaxel_pos_data"};
    DatabaseService legacy{dir.path() + "/vaxel_pos"};
    OutboxService outbox{legacy};
    AccountingService accounting{store};
    JournalEntryService entries{store, accounting};
    PaymentService payments{store, entries};
    ReconciliationService reconciliations{store, payments, [] { return false; }};
    UomConversionService uoms{store};
    ProductMoveService moves{store, uoms, [](std::chrono::milliseconds) {}};
    CloudOperations cloud{[] { return true; }};
    SecureStore secrets{SecureStore::Backend::File, dir.path() + "/secrets.json"};
    MachineCredentials credentials{secrets};
    CashierSession cashier;
    PosCloudClient cloudClient{QStringLiteral("http://127.0.0.1:9/api/middleware")};
    PosCloudOutboxService cloudLog{store, cloudClient, credentials};
    PosEventMapper mapper{store, cloudLog, cashier};
    OrderCompletion completion{store, moves, entries, payments, reconciliations, cloud};
    PosOrderService orders{store, outbox, completion};
    long long piece = 0;
    long long next = 0;
    SaleRows model;

    explicit CompletionBench(long long count)
    {
        store.initialize();
        cloud.setUnitRecorder([this](StoreUnit& unit, const CloudOperation& op) { (void)mapper.record(unit, op); });
        accounting.initDefaultData();
        uoms.initialize();
        for (const Json& unit : store.readTable(UomConversionService::kUomTable)) {
            if (unit["name"].get<std::string>().starts_with("Piece")) piece = unit["id"].get<long long>();
        }
        std::vector<Json> products;
        for (long long id = 1; id <= kProducts; ++id) {
            products.push_back(Json{{"id", id},
                                    {"name", "Product number " + std::to_string(id)},
                                    {"type", "consu"},
                                    {"uom_id", piece},
                                    {"qty_available", 0.0}});
        }
        store.writeTable("products", products);
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}},
                                             Json{{"id", 2}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}}});

        // One sale completed by the program, the model of the stored ones.
        const long long first = orders.createOrder(saleDraft(1, piece));
        orders.updateOrder(first, paid(*orders.getOrderById(first)));
        model.order = *store.findRecord(PosOrderService::kTable, first);
        model.moves = store.readTable(ProductMoveService::kTable);
        model.entries = store.readTable(JournalEntryService::kTable);
        model.payments = store.readTable(PaymentService::kTable);
        model.reconciliations = store.readTable(ReconciliationService::kTable);
        model.operation = store.readTable(PosCloudOutboxService::kTable).at(0);
        storeCopies(count);
        store.withDatabase([](AppDatabase& db) { OrderChipsIndex::ensure(db); });
        next = count + 1;
        // The one check of the stored lines of a run happens before the clock starts.
        orders.createOrder(saleDraft(++next, piece));
    }

    // The rows of sale n: the model's, with the ids sale n would have had.
    SaleRows copyOf(long long n) const
    {
        SaleRows s;
        s.order = model.order;
        s.order["id"] = n;
        s.order["name"] = benchPosOrder(n, 2, "paid").name.toStdString();
        for (std::size_t i = 0; i < s.order["lines"].size(); ++i) {
            s.order["lines"][i]["id"] = (n - 1) * 2 + static_cast<long long>(i) + 1;
            s.order["lines"][i]["order_id"] = n;
        }
        const auto idOf = [n](const std::vector<Json>& rows, std::size_t i) {
            return (n - 1) * static_cast<long long>(rows.size()) + static_cast<long long>(i) + 1;
        };
        for (std::size_t i = 0; i < model.moves.size(); ++i) {
            Json move = model.moves[i];
            move["id"] = idOf(model.moves, i);
            move["reference_id"] = n;
            move["reference_name"] = s.order["name"];
            if (n > kOwnSales) move["product_id"] = 3 + (n * 2 + static_cast<long long>(i)) % (kProducts - 2);
            s.moves.push_back(std::move(move));
        }
        for (std::size_t i = 0; i < model.entries.size(); ++i) {
            Json entry = model.entries[i];
            entry["id"] = idOf(model.entries, i);
            entry["name"] = JournalEntryService::entryNumber(idOf(model.entries, i)).toStdString();
            entry["reference_id"] = i == 0 ? n : idOf(model.payments, i - 1);
            s.entries.push_back(std::move(entry));
        }
        for (std::size_t i = 0; i < model.payments.size(); ++i) {
            Json payment = model.payments[i];
            payment["id"] = idOf(model.payments, i);
            payment["name"] = PaymentService::paymentNumber("inbound", idOf(model.payments, i)).toStdString();
            payment["journal_entry_id"] = idOf(model.entries, i + 1);
            payment["reference_id"] = n;
            s.payments.push_back(std::move(payment));
        }
        s.operation = model.operation;
        s.operation["id"] = n;
        s.operation["seq"] = n;
        s.operation["client_op_id"] = "00000000-0000-4000-8000-" + std::to_string(100000000000 + n);
        s.operation["operation_key"] = "pos.order.paid:bench:order-" + std::to_string(n);
        s.operation["status"] = "posted";
        for (std::size_t i = 0; i < model.reconciliations.size(); ++i) {
            Json r = model.reconciliations[i];
            r["id"] = idOf(model.reconciliations, i);
            r["payment_id"] = idOf(model.payments, i);
            r["invoice_id"] = n;
            s.reconciliations.push_back(std::move(r));
        }
        return s;
    }

    // Sales 2 to count, appended in batches (sale 1 is the model itself).
    void storeCopies(long long count)
    {
        constexpr long long kBatch = 5000;
        const std::vector<std::string> tables{PosOrderService::kTable,       ProductMoveService::kTable,
                                              JournalEntryService::kTable,   PaymentService::kTable,
                                              ReconciliationService::kTable, PosCloudOutboxService::kTable};
        benchFillInUnits(store, tables, [&](const auto& append) {
            for (long long first = 2; first <= count; first += kBatch) {
                std::vector<Json> orderRows;
                std::vector<Json> operations;
                SaleRows batch;
                for (long long n = first; n <= std::min(count, first + kBatch - 1); ++n) {
                    SaleRows s = copyOf(n);
                    orderRows.push_back(std::move(s.order));
                    operations.push_back(std::move(s.operation));
                    const auto add = [](std::vector<Json>& to, std::vector<Json>& from) {
                        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
                    };
                    add(batch.moves, s.moves);
                    add(batch.entries, s.entries);
                    add(batch.payments, s.payments);
                    add(batch.reconciliations, s.reconciliations);
                }
                append(PosOrderService::kTable, orderRows);
                append(ProductMoveService::kTable, batch.moves);
                append(JournalEntryService::kTable, batch.entries);
                append(PaymentService::kTable, batch.payments);
                append(ReconciliationService::kTable, batch.reconciliations);
                append(PosCloudOutboxService::kTable, operations);
            }
        });
        store.setMigrationState(QString::fromLatin1(PosCloudOutboxService::kSeqCounterKey), QString::number(count));
        // The stored lines were written behind the order store's back: it looks at them again.
        store.setMigrationState(QString::fromLatin1(PosOrderService::kLinesCheckedKey), QStringLiteral("0"));
    }
};

void BM_CompleteSale(benchmark::State& state)
{
    CompletionBench& b = benchFixture<CompletionBench>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const long long id = b.orders.createOrder(saleDraft(++b.next, b.piece));
        const PosOrder checkout = paid(*b.orders.getOrderById(id));
        state.ResumeTiming();
        benchmark::DoNotOptimize(b.orders.updateOrder(id, checkout));
    }
}

// The store's own cost of the unit of one sale: appending the rows a
// completion appends and merging the order's new state, nothing looked up.
void BM_StoreUnitOfASale(benchmark::State& state)
{
    CompletionBench& b = benchFixture<CompletionBench>(state.range(0));
    std::vector<std::string> tables = PosOrderService::unitTables();
    const auto more = b.completion.unitTables();
    tables.insert(tables.end(), more.begin(), more.end());
    for (auto _ : state) {
        state.PauseTiming();
        const long long id = b.orders.createOrder(saleDraft(++b.next, b.piece));
        SaleRows s = b.copyOf(b.next + 10 * state.range(0));
        state.ResumeTiming();
        b.store.inUnit(tables, [&](StoreUnit& unit) {
            unit.table(ProductMoveService::kTable).append(s.moves);
            unit.table(JournalEntryService::kTable).append(s.entries);
            unit.table(PaymentService::kTable).append(s.payments);
            unit.table(ReconciliationService::kTable).append(s.reconciliations);
            unit.table(PosOrderService::kTable).merge(id, Json{{"state", "paid"}, {"payments", s.order["payments"]}});
            unit.table(PosCloudOutboxService::kTable).append(s.operation);
        });
    }
}

}  // namespace

BENCHMARK(BM_CompleteSale)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_StoreUnitOfASale)->Apply(benchSizeArgs)->Unit(benchmark::kMillisecond)->Iterations(kRuns);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});  // the completion's log lines would break up the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter("Ratios to the 1,000-sale till", "sales");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
