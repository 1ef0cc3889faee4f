// A start of the program's data layer on a data folder of a busy shop (at
// each of benchSizes(): that many orders of about 2 KB with the 3.5 stock
// moves, the sales entry and the payment each makes, over at most 100,000
// products and 100,000 customers): the table store's initialisation with
// every start-up repair of the areas, then the variant links and the stock
// repairs of the start-up sequence. Prints each second start's time against
// an empty start's, measured in the same run, and the process's resident
// memory before each second start and at its peak during it. Then the first
// start after an upgrade from a version without the kept indexes (the tables
// the areas keep beside a record table by triggers): each index built alone
// over the stored rows, then a whole start that builds them all. Each start
// is a fresh store on the folder, as a new run of the program is.
#include "bench_fixtures.h"
#include "core/accounting/accounting_startup.h"
#include "core/accounting/journal_lines_index.h"
#include "core/catalog/catalog_registration.h"
#include "core/catalog/catalog_repairs.h"
#include "core/checkout/checkout_registration.h"
#include "core/checkout/sold_products_index.h"
#include "core/common/log.h"
#include "core/dashboard/bi_orders_index.h"
#include "core/dashboard/bi_registration.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/inventory/inventory_registration.h"
#include "core/inventory/move_figures.h"
#include "core/inventory/named_line_totals.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/stock_figures.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/partners/partners_registration.h"
#include "core/payments/payment_chips_index.h"
#include "core/payments/payments_registration.h"
#include "core/purchasing/purchasing_registration.h"
#include "core/sales/sales_registration.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Seconds taken by one start of a fresh store on the folder.
double start(const QString& folder)
{
    const auto t0 = std::chrono::steady_clock::now();
    {
        SimpleDatabaseService store(folder);
        store.initialize();
        CatalogRepairs(store).fixVariantAssociations();
        UomConversionService units(store);
        ProductMoveService moves(store, units, [](std::chrono::milliseconds) {});
        for (const auto& [name, run] : InventoryRegistration::stockRepairs(moves)) run();
        const auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(t1 - t0).count();
    }
}

// One start, with the resident memory before it and its peak during it.
struct Measured {
    double seconds;
    Resident before, during;
};

Measured measuredStart(const QString& folder)
{
    resetPeak();
    Measured m{0, resident(), {}};
    m.seconds = start(folder);
    m.during = resident();
    return m;
}

// A kept index of the areas: its state table (gone, the index is built anew at
// the next start) and its build.
struct KeptIndex {
    const char* name;
    const char* state;
    void (*ensure)(AppDatabase&);
};

const std::vector<KeptIndex>& keptIndexes()
{
    static const std::vector<KeptIndex> kept{
        {"journal lines", JournalLinesIndex::kState, [](AppDatabase& db) { JournalLinesIndex::ensure(db); }},
        {"best sellers", SoldProductsIndex::kState, [](AppDatabase& db) { SoldProductsIndex::ensure(db); }},
        {"BI orders", BiOrdersIndex::kState, [](AppDatabase& db) { BiOrdersIndex::ensure(db); }},
        {"payment chips", PaymentChipsIndex::kState, [](AppDatabase& db) { PaymentChipsIndex::ensure(db); }},
        {"sold lines by name", "pos_orders__named_state",
         [](AppDatabase& db) { NamedLineTotals::ensure(db, NamedLineTotals::Kind::Sold); }},
        {"bought lines by name", "purchase_orders__named_state",
         [](AppDatabase& db) { NamedLineTotals::ensure(db, NamedLineTotals::Kind::Bought); }},
        {"stock figures", "products__stock_state", [](AppDatabase& db) { StockFigures::ensure(db); }},
        {"move figures", MoveFigures::kState, [](AppDatabase& db) { MoveFigures::ensure(db); }},
    };
    return kept;
}

// Takes away the state table of every kept index, and the row counts kept
// beside the record tables, as a folder of a version before them holds
// none, so that the next start makes each anew.
void forgetKeptIndexes(const QString& folder)
{
    SimpleDatabaseService store(folder);
    store.initialize();
    store.withDatabase([](AppDatabase& db) {
        for (const KeptIndex& index : keptIndexes())
            db.sql().exec("DROP TABLE IF EXISTS " + quoteIdentifier(index.state));
        for (const char* type : {"trigger", "table"}) {
            for (const Json& row :
                 db.sql().query("SELECT name FROM sqlite_master WHERE type = ? AND name GLOB '*__row_count*'", {type}))
                db.sql().exec("DROP " + std::string(type) + " " + quoteIdentifier(row.value("name", std::string())));
        }
    });
}

// Seconds each kept index takes to be built alone over the stored rows.
std::vector<double> buildEachKeptIndex(const QString& folder)
{
    SimpleDatabaseService store(folder);
    store.initialize();
    std::vector<double> seconds;
    store.withDatabase([&](AppDatabase& db) {
        for (const KeptIndex& index : keptIndexes()) {
            db.sql().exec("DROP TABLE IF EXISTS " + quoteIdentifier(index.state));
            const auto t0 = std::chrono::steady_clock::now();
            index.ensure(db);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
    });
    return seconds;
}

void fill(const QString& folder, long long orders)
{
    SimpleDatabaseService store(folder);
    store.initialize();
    benchFillShop(store, orders);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    registerPartnersRepairs();
    registerCatalogRepairs();
    InventoryRegistration::registerOpeningStock();
    InventoryRegistration::registerKeptTotals();
    registerPurchasingRepairs();
    registerSalesRepairs();
    registerCheckoutRepairs();
    registerBiRepairs();
    registerPaymentsRepairs();
    AccountingStartup::registerLedgerIndex();
    // A size may be given as the first argument, else each of benchSizes();
    // other arguments are the other benchmarks' (scripts/bench.sh hands them
    // to every program).
    const long long given = argc > 1 ? std::atoll(argv[1]) : 0;
    const std::vector<long long> sizes = given > 0 ? std::vector<long long>{given} : benchSizes();

    QTemporaryDir emptyHome;
    const QString empty = emptyHome.path() + "/vaxel_pos_data";
    const double fresh = start(empty);
    const Measured emptyAgain = measuredStart(empty);
    std::printf("Start of an empty data folder:        %8.3f s (first), %.3f s (second)\n", fresh, emptyAgain.seconds);

    for (const long long size : sizes) {
        QTemporaryDir busyHome;
        const QString busy = busyHome.path() + "/vaxel_pos_data";
        (void)start(busy);
        fill(busy, size);
        const BenchShop shop(size);
        const double first = start(busy);  // the first start after the data came: repairs may write
        const Measured measured = measuredStart(busy);
        const double second = measured.seconds;
        std::printf(
            "Start with %lld orders, entries and payments, %lld products and partners, %lld moves: %8.3f s "
            "(first), %.3f s (second)\n",
            size, shop.products, shop.moves, first, second);
        std::printf(
            "Second start at %lld orders against the empty start: %.1fx (against the empty second start: "
            "%.1fx)\n",
            size, second / fresh, second / emptyAgain.seconds);
        std::printf(
            "Resident memory of the second start at %lld orders: %.0f MB before, %.0f MB at its peak (empty "
            "folder: %.0f MB before, %.0f MB at its peak)\n",
            size, measured.before.now, measured.during.peak, emptyAgain.before.now, emptyAgain.during.peak);

        const std::vector<double> builds = buildEachKeptIndex(busy);
        for (std::size_t i = 0; i < builds.size(); ++i)
            std::printf("Build of the kept index \"%s\" at %lld orders: %8.3f s\n", keptIndexes()[i].name, size,
                        builds[i]);
        forgetKeptIndexes(busy);
        const double upgraded = start(busy);
        std::printf("First start after the upgrade at %lld orders (every kept index built): %8.3f s\n", size, upgraded);
        const double afterUpgrade = start(busy);
        std::printf("Start after that at %lld orders: %8.3f s (%.1fx the empty start)\n", size, afterUpgrade,
                    afterUpgrade / fresh);
        std::fflush(stdout);
    }
    return 0;
}
