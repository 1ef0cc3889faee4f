// A start of the program's data layer on a data folder of a busy shop (at
// each of benchSizes(): that many orders of about 2 KB with the 3.5 stock
// moves, the sales entry and the payment each makes, over at most 100,000
// products and 100,000 customers): the table store's initialisation with
// every start-up repair of the areas, then the variant links and the stock
// repairs of the start-up sequence. Prints each second start's time against
// an empty start's, measured in the same run, and the process's resident
// memory before each second start and at its peak during it. Each start is a fresh store on the folder, as a
// new run of the program is.
#include "bench_fixtures.h"
#include "core/accounting/accounting_startup.h"
#include "core/catalog/catalog_registration.h"
#include "core/catalog/catalog_repairs.h"
#include "core/checkout/checkout_registration.h"
#include "core/common/log.h"
#include "core/dashboard/bi_registration.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/inventory_registration.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/partners/partners_registration.h"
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
    }
    return 0;
}
