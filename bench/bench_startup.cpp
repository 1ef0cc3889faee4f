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
#include "core/checkout/order_chips_index.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// A kept index of the areas and its build.
struct KeptIndex {
    const char* name;
    void (*ensure)(AppDatabase&);
};

const std::vector<KeptIndex>& keptIndexes()
{
    static const std::vector<KeptIndex> kept{
        {"journal lines", [](AppDatabase& db) { JournalLinesIndex::ensure(db); }},
        {"best sellers", [](AppDatabase& db) { SoldProductsIndex::ensure(db); }},
        {"BI orders", [](AppDatabase& db) { BiOrdersIndex::ensure(db); }},
        {"payment chips", [](AppDatabase& db) { PaymentChipsIndex::ensure(db); }},
        {"order chips", [](AppDatabase& db) { OrderChipsIndex::ensure(db); }},
        {"sold lines by name", [](AppDatabase& db) { NamedLineTotals::ensure(db, NamedLineTotals::Kind::Sold); }},
        {"bought lines by name", [](AppDatabase& db) { NamedLineTotals::ensure(db, NamedLineTotals::Kind::Bought); }},
        {"stock figures", [](AppDatabase& db) { StockFigures::ensure(db); }},
        {"move figures", [](AppDatabase& db) { MoveFigures::ensure(db); }},
    };
    return kept;
}

const std::vector<std::string> kKeptRepairs{"journalLinesIndex", "soldProductsIndex", "biOrdersIndex",
                                            "paymentChipsIndex", "orderChipsIndex",   "namedLineTotals",
                                            "stockFigures",      "moveFigures"};

void registerEveryRepair();

// Runs fn with the start-up repairs that make the kept indexes left out, as
// a version before them starts.
template <typename Fn>
void withoutKeptIndexes(Fn&& fn)
{
    for (const std::string& kept : kKeptRepairs) SimpleDatabaseService::unregisterStartupRepair(kept);
    fn();
    registerEveryRepair();
}

// The names of the tables and triggers of the database.
std::vector<std::pair<std::string, std::string>> schemaOf(AppDatabase& db)
{
    std::vector<std::pair<std::string, std::string>> named;
    for (const Json& row : db.sql().query("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'trigger')"))
        named.emplace_back(row.value("type", std::string()), row.value("name", std::string()));
    return named;
}

// Takes away every kept index, tables and triggers, as a folder of a version
// before them holds none, so that the next start makes each anew: whatever a
// store without them does not make for the same record tables goes.
void forgetKeptIndexes(const QString& folder)
{
    withoutKeptIndexes([&] {
        std::vector<std::pair<std::string, std::string>> present;
        std::vector<std::string> records;
        {
            SimpleDatabaseService store(folder);
            store.initialize();
            store.withDatabase([&](AppDatabase& db) {
                present = schemaOf(db);
                records = db.tableNames();
            });
        }
        QTemporaryDir bareHome;
        std::vector<std::pair<std::string, std::string>> bare;
        {
            SimpleDatabaseService store(bareHome.path() + "/vaxel_pos_data");
            store.initialize();
            store.withDatabase([&](AppDatabase& db) {
                for (const std::string& table : records) db.ensureTable(table);
                bare = schemaOf(db);
            });
        }
        SimpleDatabaseService store(folder);
        store.initialize();
        store.withDatabase([&](AppDatabase& db) {
            db.sql().transaction([&] {
                for (const char* type : {"trigger", "table"}) {
                    for (const auto& [kind, name] : present) {
                        if (kind != type || std::find(bare.begin(), bare.end(), std::pair{kind, name}) != bare.end())
                            continue;
                        if (name.rfind("sqlite_", 0) == 0) continue;
                        db.sql().exec("DROP " + kind + " IF EXISTS " + quoteIdentifier(name));
                    }
                }
            });
        });
    });
}

// Seconds each kept index takes to be built alone over the stored rows.
std::vector<double> buildEachKeptIndex(const QString& folder)
{
    forgetKeptIndexes(folder);
    std::vector<double> seconds;
    withoutKeptIndexes([&] {
        SimpleDatabaseService store(folder);
        store.initialize();
        store.withDatabase([&](AppDatabase& db) {
            for (const KeptIndex& index : keptIndexes()) {
                const auto t0 = std::chrono::steady_clock::now();
                index.ensure(db);
                seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            }
        });
    });
    return seconds;
}

// The start-up repairs of the areas, as the program's wiring registers them.
void registerEveryRepair()
{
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
}

// The shop's data, written as by a version before the kept indexes: the
// repairs that make them are left out of the fill's start (so its writes
// keep none of them, which also keeps a large fill short), and the next
// start, the first after the upgrade, builds them all.
void fill(const QString& folder, long long orders)
{
    withoutKeptIndexes([&] {
        SimpleDatabaseService store(folder);
        store.initialize();
        benchFillShop(store, orders);
    });
}

// The data folder of a size: a temporary one, or with VAXEL_BENCH_FOLDER set
// one kept under that folder across runs, filled by the first run only (a
// million orders take long to write), so that two builds of the program can
// be compared on the same data.
struct BusyFolder {
    QTemporaryDir temporary;
    QString path;
    bool filled = false;
    explicit BusyFolder(long long size)
    {
        const QByteArray kept = qgetenv("VAXEL_BENCH_FOLDER");
        if (kept.isEmpty()) {
            path = temporary.path() + "/vaxel_pos_data";
            return;
        }
        const QString home = QString::fromUtf8(kept) + "/orders-" + QString::number(size);
        QDir().mkpath(home);
        path = home + "/vaxel_pos_data";
        filled = QFile::exists(home + "/filled");
    }
    void markFilled() const
    {
        if (qgetenv("VAXEL_BENCH_FOLDER").isEmpty()) return;
        QFile mark(QFileInfo(path).path() + "/filled");
        (void)mark.open(QIODevice::WriteOnly);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    registerEveryRepair();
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
        const BusyFolder folder(size);
        const QString busy = folder.path;
        if (!folder.filled) {
            fill(busy, size);
            folder.markFilled();
        } else {
            forgetKeptIndexes(busy);
        }
        const BenchShop shop(size);
        const double first = start(busy);  // the first start after the upgrade: every kept index is built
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
