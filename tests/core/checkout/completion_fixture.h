#pragma once

#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_entry_service.h"
#include "core/checkout/checkout_services.h"
#include "core/checkout/line_tax.h"
#include "core/checkout/order_completion.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/database_service.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/data/store_unit.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "support/log_capture.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

// A started till on a temporary folder for the completion of sales: the
// default chart and journals, the standard units, a few products (a wrap
// counted in pieces, a T-shirt template with its variant, a mug variant
// whose template is unknown, the Service Item), the payment methods Cash,
// Card and Customer Account, the partners Mona (a customer, id 5) and Sami
// (a delivery man, id 9), and a cloud seam on an enrolled till that writes
// its operations to the cloud log. The clock is fixed. The parts given join
// the graph.
template <typename... Parts>
class CompletionFixtureOf : public ::testing::Test {
public:
    const QDateTime now{QDate(2026, 3, 2), QTime(12, 0)};

    // The cloud seam's enrolment; the reconciliations stay on the till.
    bool enrolled = true;
    TestGraph<CheckoutServices, Parts...> graph{completionOptions()};
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    DatabaseService& legacy = graph.legacyDatabase;
    OutboxService& outbox = graph.outbox;
    AccountingService& accounting = graph.accounting;
    JournalEntryService& entries = graph.journalEntries;
    PaymentService& payments = graph.payments;
    ReconciliationService& reconciliations = graph.reconciliations;
    UomConversionService& uoms = graph.uoms;
    ProductMoveService& moves = graph.productMoves;
    CloudOperations& cloud = graph.cloudOperations;
    OrderCompletion& completion = graph.orderCompletion;
    PosOrderService& orders = graph.posOrders;
    LogCapture log;

    long long piece = 0;
    long long dozen = 0;
    long long kilogram = 0;
    int deliveries = 0;

    static constexpr long long kWrap = 1;
    static constexpr long long kShirt = 4;
    static constexpr long long kShirtLarge = 41;
    static constexpr long long kBlueMug = 51;
    static constexpr long long kServiceItem = 3;

    void SetUp() override
    {
        Clock::setFixed(now);
        store.initialize();
        accounting.initDefaultData();
        uoms.initialize();
        piece = unitNamed("Piece");
        dozen = unitNamed("Dozen");
        kilogram = unitNamed("Kilogram");
        store.writeTable(
            "products",
            {Json{{"id", kWrap}, {"name", "Falafel wrap"}, {"type", "consu"}, {"uom_id", piece}},
             Json{{"id", kServiceItem}, {"name", "Service Item"}, {"default_code", "SERVICE"}, {"type", "service"}},
             Json{{"id", kShirt}, {"name", "T-shirt"}, {"type", "consu"}, {"uom_id", piece}}});
        store.writeTable("product_variants",
                         {Json{{"id", kShirtLarge}, {"name", "T-shirt (L)"}, {"product_tmpl_id", kShirt}},
                          Json{{"id", kBlueMug}, {"name", "Mug (blue)"}, {"product_tmpl_id", nullptr}}});
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}},
                                             Json{{"id", 2}, {"name", "Card"}, {"type", "card"}, {"is_active", 1}},
                                             Json{{"id", 3},
                                                  {"name", "Customer Account"},
                                                  {"type", "customer_account"},
                                                  {"is_active", 1},
                                                  {"requires_customer", 1}}});
        store.writeTable("partners", {Json{{"id", 5}, {"name", "Mona"}, {"is_customer", 1}},
                                      Json{{"id", 9}, {"name", "Sami"}, {"is_supplier", 1}, {"is_contractor", 1}}});
        cloud.setUnitRecorder([](StoreUnit& unit, const CloudOperation& op) {
            StoreTable& rows = unit.table(CloudOperations::kLogTable);
            if (!rows.where("client_op_id", op.key).empty()) return;
            rows.append(Json{
                {"id", rows.largestId() + 1}, {"client_op_id", op.key}, {"op_type", op.type}, {"payload", op.input}});
        });
        cloud.setDelivery([this] { ++deliveries; });
    }
    void TearDown() override { Clock::reset(); }

    ServiceOptions completionOptions()
    {
        ServiceOptions options = testServiceOptions([this] { return enrolled; });
        options.reconcilesWithCloud = [] { return false; };
        return options;
    }

    long long unitNamed(const std::string& prefix)
    {
        for (const Json& unit : store.readTable(UomConversionService::kUomTable)) {
            if (unit["name"].get<std::string>().starts_with(prefix)) return unit["id"].get<long long>();
        }
        ADD_FAILURE() << "no unit " << prefix;
        return 0;
    }

    // A tax-excluded line at 15 percent.
    static PosOrderLine line(long long product, const QString& name, double qty, double price,
                             std::optional<long long> uom = std::nullopt)
    {
        PosOrderLine l;
        l.productId = product;
        l.productName = name;
        l.qty = qty;
        l.priceUnit = price;
        l.taxRate = 15;
        l.taxIncluded = false;
        const auto amounts = LineTax::forLine(false, price, qty, 15);
        l.priceSubtotal = amounts.excl;
        l.priceSubtotalIncl = amounts.incl;
        l.uomId = uom;
        return l;
    }

    static PosPaymentLine tender(const QString& method, double amount)
    {
        PosPaymentLine t;
        t.paymentMethod = method;
        t.amount = amount;
        return t;
    }

    // A draft of the lines, totals as the till computes them, stored.
    PosOrder storedDraft(std::vector<PosOrderLine> lines, const QString& state = "draft")
    {
        PosOrder o;
        o.name = QStringLiteral("3f2a-20260302-%1")
                     .arg(store.countRecords(PosOrderService::kTable) + 1, 4, 10, QLatin1Char('0'));
        o.sessionId = 1;
        o.dateOrder = now;
        o.state = state;
        o.lines = std::move(lines);
        const auto totals = PosOrderService::calculateOrderTotals(o.lines);
        o.amountTotal = totals.total;
        o.amountTax = totals.tax;
        o.id = orders.createOrder(o);
        return *orders.getOrderById(*o.id);
    }

    // The order paid with these tenders.
    static PosOrder paid(PosOrder o, std::vector<PosPaymentLine> tenders, const QString& state = "paid")
    {
        o.state = state;
        o.payments = std::move(tenders);
        double sum = 0;
        for (const auto& t : o.payments) sum += t.amount;
        o.amountPaid = sum;
        return o;
    }

    std::vector<Json> rowsOf(const char* table) { return store.readTable(table); }

    std::vector<Json> movesOf(long long orderId)
    {
        return store.findRecords(ProductMoveService::kTable, "reference_id", orderId);
    }

    std::vector<Payment> paymentsOf(long long orderId) { return payments.getPaymentsByReference("pos_order", orderId); }

    // The row counts of every table a completion writes.
    std::map<std::string, std::size_t> counts()
    {
        std::map<std::string, std::size_t> out;
        for (const char* t : {"product_moves", "journal_entries", "payments", "payment_reconciliations",
                              "purchase_orders", "pos_cloud_outbox", "account_account"}) {
            out[t] = store.countRecords(t);
        }
        return out;
    }

    // Debits less credits over every entry of the ledger.
    double ledgerImbalance()
    {
        double sum = 0;
        for (const auto& e : entries.getAllEntries()) sum += e.totalDebit() - e.totalCredit();
        return sum;
    }

    // A SQLite trigger that refuses the table's inserts (or updates) whose
    // record matches the condition on NEW.data: a write of the completion's
    // unit that fails half-way.
    void failWrites(const std::string& table, const std::string& when = "1", const std::string& event = "INSERT")
    {
        store.appDb().sql().exec("CREATE TRIGGER fail_" + table + " BEFORE " + event + " ON " + table + " WHEN " +
                                 when + " BEGIN SELECT RAISE(ABORT, 'the disk said no'); END");
    }
    void healWrites(const std::string& table) { store.appDb().sql().exec("DROP TRIGGER fail_" + table); }
};

using CompletionFixture = CompletionFixtureOf<>;
