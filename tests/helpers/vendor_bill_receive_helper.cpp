// Receives vendor bills as the bill details do, one after another, and says
// which it has received: stores a draft of three lines, receives it (its
// stock moves, its entry and the state in one unit) and prints the bill's id
// once that has returned. At its start it first receives the drafts a killed
// run left behind, as the user pressing Mark as Received again would.
//   vendor_bill_receive_helper <documents folder> <count>
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/common/time.h"
#include "core/data/record_page.h"
#include "core/purchasing/purchasing_services.h"
#include "core/users/user.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <iostream>

namespace {

void prepare(PurchasingServices& shop)
{
    SimpleDatabaseService& store = shop.store;
    shop.accounting.initDefaultData();
    shop.uoms.initialize();
    if (store.countRecords("products") == 0) {
        store.writeTable("products", {Json{{"id", 1}, {"name", "Olive oil"}, {"type", "consu"}},
                                      Json{{"id", 2}, {"name", "Rice"}, {"type", "consu"}},
                                      Json{{"id", 3}, {"name", "Tea"}, {"type", "consu"}}});
    }
    User admin;
    admin.id = 1;
    admin.username = QStringLiteral("admin");
    admin.isAdmin = true;
    shop.signedInUser.set(admin);
}

PurchaseOrder draft(PurchaseOrderService& bills)
{
    PurchaseOrder b;
    b.name = bills.generateOrderNumber();
    b.partnerId = 7;
    b.partnerName = QStringLiteral("Nile Foods");
    b.orderDate = Clock::now();
    for (long long product = 1; product <= 3; ++product) {
        PurchaseOrderLine l;
        l.productId = product;
        l.productName = QStringLiteral("Item %1").arg(product);
        l.quantity = static_cast<double>(product);
        l.priceUnit = 10;
        l.priceSubtotal = l.priceTotal = l.quantity * 10;
        b.amountTotal += l.priceTotal;
        b.lines.push_back(l);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    qputenv("VAXEL_POS_HOME", argv[1]);
    ServiceGraph<PurchasingServices> shop;
    shop.store.setMirrorMinimumPause(std::chrono::hours(1));
    shop.store.initialize();
    prepare(shop);
    PurchaseOrderService& bills = shop.purchaseOrders;
    PurchaseOrderActions& actions = shop.purchaseOrderActions;

    RecordPageQuery drafts;
    drafts.where = {RecordCondition{"state", RecordCondition::Op::Equal, Json("draft")}};
    drafts.limit = 1000;
    for (const Json& row : shop.store.findPage(PurchaseOrderService::kTable, drafts).records) {
        const long long id = row.at("id").get<long long>();
        actions.receive(id);
        std::cout << id << std::endl;
    }
    const long long count = std::atoll(argv[2]);
    for (long long n = 0; n < count; ++n) {
        const long long id = bills.createOrder(draft(bills));
        actions.receive(id);
        std::cout << id << std::endl;
    }
    return 0;
}
