#include "completion_fixture.h"
#include "core/accounting/accounting_report_service.h"
#include "core/inventory/stock_adjustment_service.h"
#include "core/purchasing/purchase_order_actions.h"
#include "core/purchasing/purchase_order_service.h"
#include "core/purchasing/purchasing_services.h"
#include "core/users/user.h"

#include <cmath>

// The balance sheet over a ledger the till's own work wrote: sales paid in
// cash and on a customer's account, a refund, a bill received and partly
// paid, and a stock count with a gain and a loss. After each step its sides
// read as their owner reads them and add up: assets = liabilities + equity.
namespace {

class BalanceSheetOverTheLedger : public CompletionFixtureOf<PurchasingServices> {
protected:
    void SetUp() override
    {
        CompletionFixtureOf<PurchasingServices>::SetUp();
        User admin;
        admin.id = 1;
        admin.username = QStringLiteral("admin");
        admin.isAdmin = true;
        graph.signedInUser.set(admin);
    }

    static double sumOf(const Json& rows)
    {
        double sum = 0;
        for (const Json& row : rows) sum += row["balance"].get<double>();
        return sum;
    }

    // The sheet as of now; its equation and its sections' sums checked.
    Json checkedSheet()
    {
        const Json sheet = graph.accountingReports.getBalanceSheet();
        const Json& totals = sheet["totals"];
        const double assets = totals["asset"].get<double>();
        const double liabilities = totals["liability"].get<double>();
        const double equity = totals["equity"].get<double>();
        EXPECT_NEAR(assets, liabilities + equity, 1e-6) << sheet.dump();
        EXPECT_NEAR(assets, sumOf(sheet["assets"]), 1e-6);
        EXPECT_NEAR(liabilities, sumOf(sheet["liabilities"]), 1e-6);
        EXPECT_NEAR(equity, sumOf(sheet["equity"]) + sheet["net_profit_loss"].get<double>(), 1e-6);
        return sheet;
    }

    static double rowOf(const Json& rows, const char* code)
    {
        for (const Json& row : rows)
            if (row["code"] == code) return row["balance"].get<double>();
        return 0;
    }

    // A count of the wraps that finds `difference` more than the books hold.
    void count(double difference)
    {
        const double onHand = store.findRecord("products", kWrap).value()["qty_available"].get<double>();
        ASSERT_TRUE(graph.stockAdjustments.process(
            {{StockCountLine::Kind::product, kWrap, std::nullopt, QStringLiteral("Falafel wrap"), onHand,
              onHand + difference, 5.0, std::nullopt}},
            QStringLiteral("Month end")));
    }

    PurchaseOrder storedBill(double quantity, double price, double tax)
    {
        PurchaseOrder b;
        b.name = graph.purchaseOrders.generateOrderNumber();
        b.partnerId = 9;
        b.partnerName = QStringLiteral("Sami");
        b.orderDate = now;
        PurchaseOrderLine l;
        l.productId = kWrap;
        l.productName = QStringLiteral("Falafel wrap");
        l.quantity = quantity;
        l.productUom = piece;
        l.priceUnit = price;
        l.priceSubtotal = quantity * price;
        l.priceTax = tax;
        l.priceTotal = quantity * price + tax;
        b.lines = {l};
        b.amountTotal = l.priceTotal;
        b.amountTax = tax;
        return *graph.purchaseOrders.getOrderById(graph.purchaseOrders.createOrder(b));
    }
};

TEST_F(BalanceSheetOverTheLedger, AssetsEqualLiabilitiesAndEquityAfterSalesBillsPaymentsAndCounts)
{
    PaymentMethod cash;
    cash.id = 1;
    cash.name = QStringLiteral("Cash");

    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"a bill of 46 wraps received", [&] { graph.purchaseOrderActions.receive(*storedBill(46, 5, 0).id); }},
        {"a cash sale",
         [&] {
             PosOrder o = storedDraft({line(kWrap, "Falafel wrap", 3, 10)});
             ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", 34.5)})));
         }},
        {"a sale on Mona's account",
         [&] {
             PosOrder o = storedDraft({line(kWrap, "Falafel wrap", 2, 10)});
             o.partnerId = 5;
             o.partnerName = QStringLiteral("Mona");
             ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Customer Account", 23)})));
         }},
        {"a refund in cash",
         [&] {
             PosOrder o = storedDraft({line(kWrap, "Falafel wrap", -1, 10)});
             ASSERT_TRUE(orders.updateOrder(*o.id, paid(o, {tender("Cash", -11.5)})));
         }},
        {"half of the bill paid in cash",
         [&] {
             const auto bills = graph.purchaseOrders.getOrdersByPartner(9);
             ASSERT_FALSE(bills.empty());
             graph.purchaseOrderActions.pay(*bills.front().id, cash, 115);
         }},
        {"a count: two wraps found", [&] { count(2); }},
        {"a count: one wrap short", [&] { count(-1); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        checkedSheet();
        EXPECT_NEAR(ledgerImbalance(), 0, 1e-6);
    }

    const Json sheet = checkedSheet();
    // What the shop owes Sami (230 billed, 115 paid) and the sales tax it
    // collected read as positive amounts, as the equity of a profit does.
    EXPECT_NEAR(rowOf(sheet["liabilities"], "2000"), 115, 1e-6);
    EXPECT_GT(rowOf(sheet["liabilities"], "2200"), 0);
    EXPECT_GT(sheet["totals"]["liability"].get<double>(), 115);
    EXPECT_NEAR(rowOf(sheet["assets"], "1100"), 23, 1e-6);
}

}  // namespace
