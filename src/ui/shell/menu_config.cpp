#include "ui/shell/menu_config.h"

#include "core/l10n/app_localizations.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_screens.h"

#include <algorithm>
#include <functional>

namespace {

using Getter = QString (AppLocalizations::*)() const;

MenuItem::TitleBuilder label(Getter getter, const char* english)
{
    const QString fallback = QString::fromUtf8(english);
    return [getter, fallback](const QObject* context) { return AppLocalizations::textOr(context, getter, fallback); };
}

MenuItem::TitleBuilder fixed(const char* text)
{
    const QString value = QString::fromUtf8(text);
    return [value](const QObject*) { return value; };
}

std::optional<QString> keyOf(const char* key)
{
    return key ? std::optional<QString>(QString::fromLatin1(key)) : std::nullopt;
}

MenuItem leaf(const char* id, MenuItem::TitleBuilder title, const char* screen, const char* key = nullptr)
{
    MenuItem item;
    item.id = QString::fromLatin1(id);
    item.titleBuilder = std::move(title);
    item.icon = QStringLiteral("chevron_right");
    item.requiredPermission = keyOf(key);
    item.screen = QString::fromLatin1(screen);
    item.screenBuilder = MenuScreens::builderFor(item.screen);
    return item;
}

MenuItem group(const char* id, MenuItem::TitleBuilder title, std::vector<MenuItem> children, const char* key = nullptr)
{
    MenuItem item = leaf(id, std::move(title), "", key);
    item.icon = QStringLiteral("folder");
    item.children = std::move(children);
    return item;
}

MenuItem app(const char* id, MenuItem::TitleBuilder title, const char* key, QColor color, const char* icon,
             const char* screen, std::vector<MenuItem> children = {})
{
    MenuItem item = leaf(id, std::move(title), screen, key);
    item.icon = QString::fromLatin1(icon);
    item.color = color;
    item.children = std::move(children);
    return item;
}

// Material colours of the tiles.
const QColor kDeepOrange(0xFF, 0x57, 0x22);
const QColor kPurple(0x9C, 0x27, 0xB0);
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kGrey(0x9E, 0x9E, 0x9E);
const QColor kRed(0xF4, 0x43, 0x36);

using L = AppLocalizations;

// The delivery men's list shows personal data: for those who may manage them.
constexpr const char* kDeliveryMenRight = "partners.suppliers";

}  // namespace

std::vector<MenuItem> MenuConfig::mainMenu()
{
    std::vector<MenuItem> tree;

    tree.push_back(app(
        "pos_app", label(&L::menuPointOfSale, "Point of Sale"), nullptr, kDeepOrange, "shopping_cart",
        "SessionSelectionScreen",
        {
            leaf("pos_sessions", label(&L::menuSessions, "Sessions"), "PosSessionScreen"),
            leaf("pos_dashboard", label(&L::menuDashboard, "Dashboard"), "PosDashboardScreen", "pos.dashboard"),
            group("pos_orders_group", label(&L::menuOrders, "Orders"),
                  {
                      leaf("orders", label(&L::menuOrders, "Orders"), "PosOrdersScreen"),
                      leaf("pos_cash_drawer", label(&L::menuCashDrawer, "Cash Drawer"), "CashDrawerScreen"),
                      leaf("pos_payments", label(&L::orderDetailsPaymentsTitle, "Payments"), "PaymentsScreen",
                           "pos.financial.debts"),
                      leaf("pos_customer_invoices", label(&L::menuCustomerInvoices, "Customer Invoices"),
                           "CustomerInvoicesScreen", "pos.financial.debts"),
                      leaf("customers", label(&L::menuCustomers, "Customers"), "CustomersScreen"),
                      leaf("products_pos", label(&L::menuProducts, "Products"), "ProductTemplateListScreen"),
                  }),
            group("pos_delivery_group", label(&L::menuDelivery, "Delivery"),
                  {
                      leaf("delivery_orders", label(&L::menuDeliveryOrders, "Delivery Orders"), "DeliveryOrdersScreen"),
                      leaf("delivery_service_men", label(&L::deliveryMen, "Service Providers"), "DeliveryMenScreen",
                           kDeliveryMenRight),
                  }),
            leaf("pos_payment_methods", label(&L::menuPaymentMethods, "Payment Methods"), "PaymentMethodsScreen"),
            leaf("bi_analytics", label(&L::biAnalytics, "BI Analytics"), "BiAnalyticsScreen", "pos.reports"),
            leaf("cloud_analytics", label(&L::cloudAnalytics, "Cloud Analytics"), "DashboardScreen", "analytics.view"),
        }));

    tree.push_back(app(
        "sales_app", label(&L::productFormSales, "Sales"), "sales.access", kPurple, "point_of_sale", "",
        {
            leaf("sale_orders", label(&L::saleOrders, "Sale Orders"), "SaleOrdersScreen"),
            leaf("customer_invoices", label(&L::menuCustomerInvoices, "Customer Invoices"), "CustomerInvoicesScreen"),
        }));

    tree.push_back(app(
        "inventory_app", label(&L::menuInventory, "Inventory"), "inventory.access", kGreen, "inventory", "",
        {
            leaf("inventory_dashboard", label(&L::menuDashboard, "Dashboard"), "InventoryDashboardScreen"),
            group("products_group", label(&L::menuProducts, "Products"),
                  {
                      leaf("product_templates", label(&L::menuProductTemplates, "Product Templates"),
                           "ProductTemplateListScreen"),
                      leaf("product_variants", label(&L::menuProductVariants, "Product Variants"),
                           "ProductVariantListScreen"),
                      leaf("categories", label(&L::menuCategories, "Categories"), "CategoryScreen"),
                      leaf("attributes", label(&L::menuAttributes, "Attributes"), "AttributesScreen"),
                      leaf("uom", label(&L::menuUnitOfMeasure, "Unit of Measure"), "UomScreen"),
                      leaf("uom_categories", label(&L::uomCategories, "UOM Categories"), "UomCategoryScreen"),
                  }),
            group("operations_group", label(&L::operations, "Operations"),
                  {
                      leaf("stock_adjustment", label(&L::menuStockAdjustment, "Stock Adjustment"),
                           "StockAdjustmentScreen"),
                      leaf("move_history", label(&L::inventoryMoveHistory, "Inventory Move History"),
                           "ProductMoveHistoryScreen"),
                      leaf("manufacturing", label(&L::menuMakeToOrder, "Make-to-Order"), "ManufacturingOrdersScreen"),
                      leaf("recipes", label(&L::menuRecipes, "Recipes"), "RecipeListScreen"),
                  }),
            group("reports_group", label(&L::menuReports, "Reports"),
                  {
                      leaf("expiration_report", label(&L::expirationReport, "Expiration Report"),
                           "ExpirationReportScreen"),
                      leaf("stock_adjustment_reports", label(&L::stockAdjustmentReports, "Stock Adjustment Reports"),
                           "StockAdjustmentReportsScreen"),
                  }),
        }));

    tree.push_back(app(
        "accounting_app", label(&L::productFormAccounting, "Accounting"), "accounting.access", kBlue, "account_balance",
        "",
        {
            leaf("accounting_dashboard", label(&L::menuDashboard, "Dashboard"), "AccountingDashboardScreen"),
            group("customers_accounting", label(&L::menuCustomers, "Customers"),
                  {
                      leaf("customer_invoices", label(&L::menuCustomerInvoices, "Customer Invoices"),
                           "CustomerInvoicesScreen"),
                      leaf("customers", label(&L::menuCustomers, "Customers"), "CustomersScreen"),
                      leaf("customer_payments", label(&L::orderDetailsPaymentsTitle, "Payments"), "PaymentsScreen"),
                      leaf("products_customers", label(&L::menuProducts, "Products"), "ProductTemplateListScreen"),
                      leaf("customer_statement", label(&L::menuCustomerStatement, "Customer Statement"),
                           "CustomerStatementScreen"),
                  }),
            group("suppliers_accounting", label(&L::menuSuppliers, "Suppliers"),
                  {
                      leaf("vendor_bills", label(&L::menuSupplierBills, "Supplier Bills"), "PurchaseOrdersScreen"),
                      leaf("suppliers", label(&L::menuSuppliers, "Suppliers"), "SuppliersScreen"),
                      leaf("vendor_payments", label(&L::orderDetailsPaymentsTitle, "Payments"), "PaymentsScreen"),
                      leaf("products_suppliers", label(&L::menuProducts, "Products"), "ProductTemplateListScreen"),
                      leaf("supplier_statement", label(&L::menuSupplierStatement, "Supplier Statement"),
                           "SupplierStatementScreen"),
                  }),
            group("accounting_reports", label(&L::menuReports, "Reports"),
                  {
                      leaf("general_ledger", label(&L::generalLedger, "General Ledger"), "GeneralLedgerScreen"),
                      leaf("partner_ledger", label(&L::partnerLedger, "Partner Ledger"), "PartnerLedgerScreen"),
                      leaf("balance_sheet", label(&L::balanceSheet, "Balance Sheet"), "BalanceSheetScreen"),
                      leaf("profit_loss", label(&L::profitAndLoss, "Profit and Loss"), "ProfitLossScreen"),
                  }),
            group("accounting_config", label(&L::menuSettings, "Settings"),
                  {
                      leaf("chart_of_accounts", label(&L::chartOfAccounts, "Chart of Accounts"), "AccountListScreen"),
                      leaf("journals", label(&L::menuJournals, "Journals"), "JournalListScreen"),
                      leaf("journal_entries", label(&L::journalEntries, "Journal Entries"), "JournalEntryListScreen"),
                      leaf("payment_methods", label(&L::menuPaymentMethods, "Payment Methods"), "PaymentMethodsScreen"),
                  }),
        }));

    tree.push_back(app(
        "purchases_app", label(&L::purchases, "Purchases"), "purchasing.access", kPurple, "shopping_bag", "",
        {
            group("purchase_operations", label(&L::purchase, "Purchase"),
                  {
                      leaf("purchase_orders", label(&L::menuSupplierInvoices, "Supplier Invoices"),
                           "PurchaseOrdersScreen"),
                      leaf("supplier_returns", label(&L::menuSupplierReturns, "Supplier Returns"),
                           "SupplierReturnsScreen"),
                  }),
            group("purchase_configuration", label(&L::configuration, "Configuration"),
                  {
                      leaf("purchase_orders", label(&L::menuPurchaseOrders, "Purchase Orders"), "PurchaseOrdersScreen"),
                      leaf("products_purchase", label(&L::menuProducts, "Products"), "ProductTemplateListScreen"),
                      leaf("suppliers", label(&L::menuSuppliers, "Suppliers"), "SuppliersScreen"),
                      leaf("delivery_men", label(&L::deliveryMen, "Service Providers"), "DeliveryMenScreen",
                           kDeliveryMenRight),
                  }),
        }));

    tree.push_back(app("cloud_analytics_app", label(&L::cloudAnalytics, "Cloud Analytics"), "analytics.view", kTeal,
                       "cloud_done", "DashboardScreen"));

    tree.push_back(app(
        "settings_app", label(&L::menuSettings, "Settings"), "system.settings", kGrey, "settings", "",
        {
            leaf("general_settings", label(&L::menuGeneralSettings, "General Settings"), "SettingsScreen"),
            group("hardware_printing", label(&L::hardwareAndPrinting, "Hardware & Printing"),
                  {
                      leaf("local_printer", label(&L::menuLocalPrinter, "Printer Settings"),
                           "LocalPrinterSettingsScreen"),
                      leaf("network_printers", label(&L::menuNetworkPrinters, "Network Printers"),
                           "NetworkPrintersScreen"),
                  }),
            group("system_config", label(&L::systemConfiguration, "System Configuration"),
                  {
                      leaf("uom_init", label(&L::multiUomSetup, "Multi-UOM Setup"), "UomInitializationScreen"),
                      // The same in both languages.
                      leaf("branch_server", fixed("Branch Server"), "BranchServerScreen"),
                  },
                  "settings.full_access"),
            group("users_security", label(&L::usersAndSecurity, "Users & Security"),
                  {
                      leaf("users_management", label(&L::usersManagement, "Users Management"), "UsersScreen"),
                      leaf("roles_management", label(&L::rolesManagement, "Roles Management"), "RolesManagementScreen"),
                  },
                  "settings.users_management"),
        }));

    MenuItem logout = app("logout", label(&L::menuLogout, "Logout"), nullptr, kRed, "logout", "");
    // Signing out is the reader's work; the entry's own action does nothing.
    logout.onTap = [] {};
    tree.push_back(std::move(logout));
    return tree;
}

bool MenuConfig::isAvailable(const MenuItem& item)
{
    if (item.screenBuilder) return true;
    return std::any_of(item.children.begin(), item.children.end(), [](const MenuItem& c) { return isAvailable(c); });
}

bool MenuConfig::isOffered(const MenuItem& item, const UserService& users)
{
    if (item.id == QLatin1String("logout")) return true;
    if (!isAvailable(item)) return false;
    return !item.requiredPermission || users.hasAccess(*item.requiredPermission);
}

std::vector<const MenuItem*> MenuConfig::offeredChildren(const MenuItem& item, const UserService& users)
{
    std::vector<const MenuItem*> offered;
    for (const MenuItem& child : item.children) {
        if (isOffered(child, users)) offered.push_back(&child);
    }
    return offered;
}

const MenuItem* MenuConfig::firstOffered(const MenuItem& item, const UserService& users)
{
    return item.firstNavigable([&users](const MenuItem& child) { return isOffered(child, users); });
}

bool MenuConfig::offersScreen(const QString& screen, const UserService& users)
{
    const std::function<bool(const MenuItem&)> reaches = [&](const MenuItem& item) {
        if (!isOffered(item, users)) return false;
        if (item.screen == screen && item.screenBuilder) return true;
        return std::any_of(item.children.begin(), item.children.end(), reaches);
    };
    const std::vector<MenuItem> tree = mainMenu();
    return std::any_of(tree.begin(), tree.end(), reaches);
}
