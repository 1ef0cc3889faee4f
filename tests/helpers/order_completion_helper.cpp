// Sells as a till does, one order after another, and says which sales it
// has completed: creates a draft with its lines and tenders, saves it as
// paid through the order store (its stock moves, entries, vendor bill,
// payments and reconciliations in one unit), and prints the order's id once
// that save has returned. At its start it first completes the drafts a
// killed run left behind, as the till's retry of a checkout would.
// Every third order is a delivery with a fee, every fourth leaves part of
// its total on the customer's account, every fifth is a refund.
//   order_completion_helper <documents folder> <first number> <count>
#include "core/checkout/checkout_services.h"
#include "core/checkout/line_tax.h"
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/common/time.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <iostream>

namespace {

// The till's catalogue, tender methods and partners, written once.
void prepareTill(CheckoutServices& till)
{
    SimpleDatabaseService& store = till.store;
    till.accounting.initDefaultData();
    till.uoms.initialize();
    const auto writeOnce = [&](const char* table, const std::vector<Json>& rows) {
        if (store.countRecords(table) == 0) store.writeTable(table, rows);
    };
    writeOnce("products",
              {Json{{"id", 1}, {"name", "Falafel wrap"}, {"type", "consu"}},
               Json{{"id", 2}, {"name", "Juice"}, {"type", "consu"}},
               Json{{"id", 3}, {"name", "Service Item"}, {"default_code", "SERVICE"}, {"type", "service"}}});
    writeOnce("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}},
                                  Json{{"id", 2}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}},
                                  Json{{"id", 3}, {"name", "Customer Account"}, {"type", "customer_account"}}});
    writeOnce("partners", {Json{{"id", 5}, {"name", "Mona"}, {"is_customer", 1}},
                           Json{{"id", 9}, {"name", "Sami"}, {"is_contractor", 1}}});
}

PosOrderLine line(long long product, const char* name, double qty, double price)
{
    PosOrderLine l;
    l.productId = product;
    l.productName = QString::fromLatin1(name);
    l.qty = qty;
    l.priceUnit = price;
    l.taxRate = 15;
    const auto amounts = LineTax::forLine(false, price, qty, 15);
    l.priceSubtotal = amounts.excl;
    l.priceSubtotalIncl = amounts.incl;
    return l;
}

PosPaymentLine tender(const char* method, double amount)
{
    PosPaymentLine t;
    t.paymentMethod = QString::fromLatin1(method);
    t.amount = amount;
    return t;
}

PosOrder draftNumber(long long n)
{
    PosOrder o;
    o.name = QStringLiteral("HELP-%1").arg(n, 6, 10, QLatin1Char('0'));
    o.sessionId = 1;
    o.dateOrder = Clock::now();
    const double sign = n % 5 == 0 ? -1 : 1;
    o.lines = {line(1, "Falafel wrap", sign * (1 + n % 3), 10), line(2, "Juice", sign, 4.5)};
    const auto totals = PosOrderService::calculateOrderTotals(o.lines);
    o.amountTotal = totals.total;
    o.amountTax = totals.tax;
    if (n % 3 == 0 && sign > 0) {
        o.forDelivery = true;
        o.deliveryFee = 7.5;
        o.deliveryManName = QStringLiteral("Sami");
    }
    const double due = o.amountTotal + o.deliveryFee;
    if (n % 4 == 0 && sign > 0) {
        o.partnerId = 5;
        o.partnerName = QStringLiteral("Mona");
        o.payments = {tender("Cash", 10), tender("Customer Account", due - 10)};
    } else {
        o.payments = {tender("Cash", Money::round(due / 2, MoneyScale::two())),
                      tender("Card", due - Money::round(due / 2, MoneyScale::two()))};
    }
    return o;
}

PosOrder paid(PosOrder o)
{
    o.state = QStringLiteral("paid");
    for (const auto& t : o.payments) o.amountPaid += t.amount;
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    qputenv("VAXEL_POS_HOME", argv[1]);
    ServiceGraph<CheckoutServices> till;
    till.store.setMirrorMinimumPause(std::chrono::hours(1));
    const long long first = std::atoll(argv[2]);
    const long long count = std::atoll(argv[3]);
    till.store.initialize();
    prepareTill(till);
    PosOrderService& orders = till.posOrders;

    for (const PosOrder& left : orders.getDraftOrders(1)) {
        if (orders.updateOrder(*left.id, paid(left))) std::cout << *left.id << std::endl;
    }
    for (long long n = first; n < first + count; ++n) {
        const long long id = orders.createOrder(draftNumber(n));
        if (orders.updateOrder(id, paid(*orders.getOrderById(id)))) std::cout << id << std::endl;
    }
    return 0;
}
