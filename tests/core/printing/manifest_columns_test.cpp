// The indexed columns of the core database against the keys its records
// are written with. A column is a copy of the record's top-level key of the
// same name: a column whose key no writer puts into the records is an index
// that is never filled, and every look-up through it finds nothing.
//
// This lives with the printing area because its test links every area that
// writes a table of the store (catalogue, stock, orders, ledger, payments,
// bills, partners, shifts, users, printers). A road through those writers
// fills the tables; then the walk takes every table of the manifest in turn.
#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/catalog/catalog_accessors.h"
#include "core/catalog/product_category.h"
#include "core/catalog/product_template.h"
#include "core/catalog/product_variant.h"
#include "core/checkout/line_tax.h"
#include "core/checkout/order_completion.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/database_service.h"
#include "core/data/table_manifest.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/partners/partner_store.h"
#include "core/payments/payment_method.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "core/printing/network_printer.h"
#include "core/shifts/cash_category.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shifts_services.h"
#include "core/users/role_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user_service.h"
#include "printing_fixture.h"

#include <set>

namespace {

using Column = std::pair<std::string, std::string>;

// Columns of the table layout that this program's records do not carry:
// the records of the cloud's catalogue and of the ERP bring their odoo_id
// and external_id, and the one-time import of the legacy JSON tables brings
// rows as they were stored. The receipt printer's settings are one row, read
// whole, without an id or a name.
const std::set<Column>& broughtByOtherWriters()
{
    static const std::set<Column> columns{
        {"product_categories", "odoo_id"},
        {"product_uom", "odoo_id"},
        {"product_uom_category", "odoo_id"},
        {"partners", "odoo_id"},
        // The numbers older versions and the ERP's partners keep besides phone.
        {"partners", "mobile"},
        {"partners", "mobile_phone"},
        {"payment_methods", "odoo_id"},
        {"account_account", "odoo_id"},
        {"account_journal", "odoo_id"},
        {"purchase_orders", "odoo_id"},
        {"purchase_orders", "external_id"},
        {"payments", "external_id"},
        {"journal_entries", "branch_id"},
        {"product_moves", "branch_id"},
        {"users", "branch_id"},
        {"local_printer_settings", "id"},
        {"local_printer_settings", "name"},
    };
    return columns;
}

// Tables that no service of this program writes rows into: they are served
// to peers, filled by the cloud's pulls or kept for the legacy import.
const std::set<std::string>& notWrittenHere()
{
    static const std::set<std::string> tables{
        "product_templates",
        "categories",
        "pricelists",
        "taxes",
        "customers",
        "suppliers",
        "delivery_men",
        "customer_invoices",
        "sale_orders",
        "customer_returns",
        "supplier_returns",
        "service_men",
        "pos_categories",
        "product_stock",
        "account_analytic_account",
        "stock_lots",
        "manufacturing_orders",
        "manufacturing_order_lines",
        "restaurant_bom",
        "restaurant_bom_line",
        "analytics_cache",
        "notification_messages",
        "stock_adjustment_reports",
        "api_clients",
        "terminal_order_inbox",
        "pos_cloud_outbox",
    };
    return tables;
}

struct ManifestColumnsTest : PrintingFixtureOf<ShiftsServices> {
    DatabaseService& legacy = graph.legacyDatabase;
    OutboxService& outbox = graph.outbox;
    AccountingService& accounting = graph.accounting;
    JournalEntryService& entries = graph.journalEntries;
    UomConversionService& uoms = graph.uoms;
    ProductMoveService& moves = graph.productMoves;
    CloudOperations& cloud = graph.cloudOperations;
    PaymentService& payments = graph.payments;
    ReconciliationService& reconciliations = graph.reconciliations;
    OrderCompletion& completion = graph.orderCompletion;
    PosOrderService& orders = graph.posOrders;
    CashierSession& cashier = graph.cashierSession;
    SignedInUser& signedIn = graph.signedInUser;
    RoleService& roles = graph.roles;
    UserService& users = graph.users;
    PosSessionService& sessions = graph.posSessions;
    CashMovementService& cash = graph.cashMovements;
    CatalogAccessors catalog{store};
    PartnerStore partners{store};

    void TearDown() override { Clock::reset(); }

    // Every writer of the road, each once: the chart, the units, a
    // catalogue, a partner, users and roles, a shift with a cash in, a
    // delivery sale paid in cash and its refund, the payment methods and
    // the printers.
    void fillTables()
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
        accounting.initDefaultData();
        uoms.initialize();
        roles.initializeDefaultRoles();
        users.initializeDefaultUser();
        ASSERT_TRUE(users.signInVerified(QStringLiteral("admin")));

        ProductTemplate wrap;
        wrap.name = QStringLiteral("Falafel wrap");
        wrap.defaultCode = QStringLiteral("FW-1");
        wrap.barcode = QStringLiteral("6281000000017");
        Json wrapRow = wrap.toMap();
        const long long wrapId = catalog.insertProduct(wrapRow);
        ProductVariant large;
        large.productTmplId = wrapId;
        large.name = QStringLiteral("Falafel wrap (L)");
        Json largeRow = large.toMap();
        catalog.insertProductVariant(largeRow);
        catalog.insertProductAttribute(Json{{"name", "Size"}});
        store.writeTable(ProductCategory::kTable,
                         {ProductCategory::newRecord(1, QStringLiteral("Sandwiches"), std::nullopt)});
        PaymentMethod cashMethod;
        cashMethod.id = 1;
        cashMethod.name = QStringLiteral("Cash");
        cashMethod.type = QStringLiteral("cash");
        store.writeTable("payment_methods", {cashMethod.toMap()});

        Partner sami;
        sami.name = QStringLiteral("Sami");
        sami.isSupplier = true;
        partners.save(sami);

        PosSession shift;
        shift.name = QStringLiteral("Shift");
        shift.startAt = Clock::now();
        const long long shiftId = sessions.createSession(shift);
        cash.recordCashIn(CashCategory::builtIns().back(), QStringLiteral("float"), 50);

        PosOrder sale;
        sale.name = QStringLiteral("3f2a-20260302-0001");
        sale.sessionId = shiftId;
        sale.dateOrder = Clock::now();
        PosOrderLine line;
        line.productId = wrapId;
        line.productName = wrap.name;
        line.qty = 2;
        line.priceUnit = 10;
        line.priceSubtotal = line.priceSubtotalIncl = 20;
        sale.lines = {line};
        sale.amountTotal = 20;
        const long long saleId = orders.createOrder(sale);
        PosOrder paid = *orders.getOrderById(saleId);
        paid.state = QStringLiteral("paid");
        paid.deliveryFee = 5;
        paid.deliveryManName = QStringLiteral("Sami");
        PosPaymentLine tender;
        tender.paymentMethod = QStringLiteral("Cash");
        tender.amount = 25;
        paid.payments = {tender};
        ASSERT_TRUE(orders.updateOrder(saleId, paid));

        PosOrder refund = sale;
        refund.name = QStringLiteral("3f2a-20260302-0002");
        refund.lines.front().qty = -1;
        refund.lines.front().refundedOrderLineId = orders.getOrderById(saleId)->lines.front().id;
        orders.createOrder(refund);

        NetworkPrinter kitchen;
        kitchen.name = QStringLiteral("Kitchen");
        kitchen.ipAddress = QStringLiteral("127.0.0.1");
        networkPrinters.createPrinter(kitchen);
        printing.saveLocalPrinterSettings(Json{{"enabled", true}, {"auto_print", true}});
    }

    // The top-level keys of every stored record of the table.
    std::set<std::string> keysOf(const std::string& table)
    {
        std::set<std::string> keys;
        for (const Json& row : store.readTable(table)) {
            for (const auto& [key, value] : row.items()) keys.insert(key);
        }
        return keys;
    }
};

}  // namespace

TEST_F(ManifestColumnsTest, EveryIndexedColumnIsAKeyItsRecordsAreWrittenWith)
{
    fillTables();
    for (const CoreTable& table : coreManifest()) {
        SCOPED_TRACE(table.name);
        const bool written = store.countRecords(table.name) > 0;
        EXPECT_NE(written, notWrittenHere().contains(table.name))
            << (written ? "written by the road, yet listed as written by no service"
                        : "written by no writer of the road; list it or write it");
        if (!written) continue;
        const std::set<std::string> keys = keysOf(table.name);
        for (const IndexedColumn& column : table.columns) {
            const bool declared = broughtByOtherWriters().contains({table.name, column.name});
            EXPECT_NE(keys.contains(column.name), declared)
                << column.name
                << (declared ? " is written by this program's records, yet listed as brought by others"
                             : " is indexed, but no record of the table carries that key");
        }
    }
}
