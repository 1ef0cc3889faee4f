// A start of the program's data layer on a data folder of a busy shop
// (100,000 products, 100,000 orders of about 2 KB and the 350,000 stock moves
// such orders make): the table store's initialisation with every start-up
// repair of the areas, then the variant links and the stock repairs of the
// start-up sequence. Prints the second start's time against an empty start's,
// measured in the same run. Each start is a fresh store on the folder, as a
// new run of the program is.
#include "bench_fixtures.h"
#include "core/catalog/catalog_registration.h"
#include "core/catalog/catalog_repairs.h"
#include "core/checkout/checkout_registration.h"
#include "core/common/log.h"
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
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

Json product(long long id)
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

Json order(long long id)
{
    Json o = benchOrder(id);
    for (Json& line : o["lines"]) line["order_id"] = id;
    return o;
}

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
        BranchContext::clear();
        return std::chrono::duration<double>(t1 - t0).count();
    }
}

void fill(const QString& folder, long long products, long long orders, long long moves)
{
    SimpleDatabaseService store(folder);
    store.initialize();
    std::vector<Json> records;
    // Three or four moves an order, over every product; appended in batches,
    // as sales append them. Each product holds what its moves give, as on a
    // till whose quantities follow its moves.
    constexpr long long kMovesPerBatch = 10000;
    std::vector<double> onHand(static_cast<std::size_t>(products) + 1, 0.0);
    for (long long id = 1; id <= moves; ++id) {
        const long long productId = 1 + id % products;
        records.push_back(benchMove(id, productId, std::nullopt));
        onHand[static_cast<std::size_t>(productId)] += records.back()["quantity"].get<double>();
        if (id % kMovesPerBatch == 0 || id == moves) {
            store.appendRecords(ProductMoveService::kTable, records);
            records.clear();
        }
    }
    for (long long id = 1; id <= products; ++id) {
        records.push_back(product(id));
        records.back()["qty_available"] = onHand[static_cast<std::size_t>(id)];
    }
    store.writeTable("products", records);
    records.clear();
    for (long long id = 1; id <= orders; ++id) records.push_back(order(id));
    store.writeTable("pos_orders", records);
    BranchContext::clear();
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
    registerPaymentsRepairs();
    // The size may be given as the first argument; other arguments are the
    // other benchmarks' (scripts/bench.sh hands them to every program).
    const long long given = argc > 1 ? std::atoll(argv[1]) : 0;
    const long long size = given > 0 ? given : 100000;

    QTemporaryDir emptyHome;
    const QString empty = emptyHome.path() + "/vaxel_pos_data";
    const double fresh = start(empty);
    const double emptyAgain = start(empty);

    QTemporaryDir busyHome;
    const QString busy = busyHome.path() + "/vaxel_pos_data";
    (void)start(busy);
    const long long moves = size * 7 / 2;
    fill(busy, size, size, moves);
    const double first = start(busy);  // the first start after the data came: repairs may write
    const double second = start(busy);

    std::printf("Start of an empty data folder:        %8.3f s (first), %.3f s (second)\n", fresh, emptyAgain);
    std::printf("Start with %lld products and orders, %lld moves: %8.3f s (first), %.3f s (second)\n", size, moves,
                first, second);
    std::printf("Second start against the empty start: %.1fx (against the empty second start: %.1fx)\n", second / fresh,
                second / emptyAgain);
    return 0;
}
