// Takes the terminal orders queued in a data folder's branch server inbox as
// the till does, in one pass, and prints "drained <n>" once the pass is over.
// The first run on a folder prepares a till (a product, the cash method, an
// open shift of this till) and queues a terminal's paid sale of two wraps.
// Given a stop text, it stops dead at the first log line (debug lines
// included) that holds it: prints "stopped" and waits to be killed, as a
// power cut would find it there.
//   terminal_inbox_helper <documents folder> [<stop text>]
#include "core/branch_server/branch_server_services.h"
#include "core/branch_server/local_server.h"
#include "core/checkout/line_tax.h"
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <chrono>
#include <iostream>
#include <thread>

namespace {

void prepareTill(BranchServerServices& till)
{
    SimpleDatabaseService& store = till.store;
    till.accounting.initDefaultData();
    till.uoms.initialize();
    if (store.countRecords("products") > 0) return;
    store.writeTable("products", {Json{{"id", 1}, {"name", "Falafel wrap"}, {"type", "consu"}}});
    store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}}});
    store.writeTable("pos_sessions",
                     {Json{{"id", 1}, {"state", "opened"}, {"terminal_id", store.branch().terminalId()}}});
    PosOrderLine line;
    line.productId = 1;
    line.productName = QStringLiteral("Falafel wrap");
    line.qty = 2;
    line.priceUnit = 10;
    line.taxRate = 15;
    const auto amounts = LineTax::forLine(false, 10, 2, 15);
    line.priceSubtotal = amounts.excl;
    line.priceSubtotalIncl = amounts.incl;
    PosPaymentLine cash;
    cash.paymentMethod = QStringLiteral("Cash");
    cash.amount = amounts.incl;
    PosOrder sale;
    sale.name = QStringLiteral("T1-0001");
    sale.sessionId = 1;
    sale.dateOrder = Clock::now();
    sale.state = QStringLiteral("paid");
    sale.lines = {line};
    sale.payments = {cash};
    sale.amountTotal = sale.amountPaid = amounts.incl;
    store.appendRecords(LocalServer::kInbox, {Json{{"id", 1},
                                                   {"client_op_id", "op-1"},
                                                   {"api_client_id", 1},
                                                   {"device_uuid", "0b1e9f4c-0000-4000-8000-000000000001"},
                                                   {"payload", sale.toJson().dump()},
                                                   {"status", "queued"}}});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    QCoreApplication app(argc, argv);
    const QString stopAt = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QLoggingCategory::setFilterRules(QStringLiteral("vaxel.*.debug=true"));
    Log::setSink([stopAt](const QString& line) {
        if (stopAt.isEmpty() || !line.contains(stopAt)) return;
        std::cout << "stopped" << std::endl;
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    });
    qputenv("VAXEL_POS_HOME", argv[1]);
    ServiceGraph<BranchServerServices> till;
    till.store.setMirrorMinimumPause(std::chrono::hours(1));
    till.store.initialize();
    prepareTill(till);
    const int drained = till.terminalInbox.drainOnce();
    std::cout << "drained " << drained << std::endl;
    return 0;
}
