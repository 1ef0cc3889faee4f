/*
 * Builds the tree of applications, groups and screens and decides which of its entries a user is
 * offered. Small helpers make the items: leaf fills in the common fields, group and app start from
 * it, and one function per application nests them. mainMenu joins these into a fresh tree.
 * isAvailable asks whether an entry leads to a screen that can be built, isOffered adds the user's
 * rights, and the remaining queries apply isOffered to children or to the whole tree. The tree
 * itself holds refused entries too, so a reader must go through these queries.
 */
#include "ui/shell/menu_config.h"

#include "core/l10n/app_localizations.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_screens.h"

#include <algorithm>
#include <functional>

namespace {

using Getter = QString (AppLocalizations::*)() const;

// Captures the getter, not its text. The title is looked up whenever the builder is called, in the
// language that applies to the given context, so a tree built before a language change can still
// give the right titles.
MenuItem::TitleBuilder label(Getter getter)
{
    return [getter](const QObject* context) { return (AppLocalizations::in(context).*getter)(); };
}

// A null key means that the entry asks for no right of its own, which isOffered reads as open to
// everybody who gets as far as its parent. An empty string would not do the same: it would become
// a key to be checked.
std::optional<QString> keyOf(const char* key)
{
    return key ? std::optional<QString>(QString::fromLatin1(key)) : std::nullopt;
}

// The screen is named by text and its builder is looked up while the item is made. The item keeps
// whatever the lookup gave, and isAvailable later tests that for being empty, so the screen must
// be known to MenuScreens before the tree is built.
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

// A group has no screen name of its own and is there for its children. Its key guards the whole
// branch, on top of the keys the children carry.
MenuItem group(const char* id, MenuItem::TitleBuilder title, std::vector<MenuItem> children, const char* key = nullptr)
{
    MenuItem item = leaf(id, std::move(title), "", key);
    item.icon = QStringLiteral("folder");
    item.children = std::move(children);
    return item;
}

// Makes a top-level entry. It may carry a screen, children or both: the point of sale has both,
// cloud analytics only a screen, sales only children. The icon set by leaf is replaced, and the
// colour is given to these entries alone.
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

// The applications of the launcher, in its order, each with its entries.
MenuItem pointOfSaleApp()
{
    // The application asks for no right, so its entries are guarded one by one: a user without any
    // key still gets the sessions, the orders and the cash drawer, as far as their screens are
    // available, while the dashboard needs pos.dashboard.
    return app(
        "pos_app", label(&L::menuPointOfSale), nullptr, kDeepOrange, "shopping_cart", "SessionSelectionScreen",
        {
            leaf("pos_sessions", label(&L::menuSessions), "PosSessionScreen"),
            leaf("pos_dashboard", label(&L::menuDashboard), "PosDashboardScreen", "pos.dashboard"),
            group(
                "pos_orders_group", label(&L::menuOrders),
                {
                    leaf("orders", label(&L::menuOrders), "PosOrdersScreen"),
                    leaf("pos_cash_drawer", label(&L::menuCashDrawer), "CashDrawerScreen"),
                    leaf("pos_payments", label(&L::orderDetailsPaymentsTitle), "PaymentsScreen", "pos.financial.debts"),
                    leaf("pos_customer_invoices", label(&L::menuCustomerInvoices), "CustomerInvoicesScreen",
                         "pos.financial.debts"),
                    leaf("customers", label(&L::menuCustomers), "CustomersScreen"),
                    leaf("products_pos", label(&L::menuProducts), "ProductTemplateListScreen"),
                }),
            group("pos_delivery_group", label(&L::menuDelivery),
                  {
                      leaf("delivery_orders", label(&L::menuDeliveryOrders), "DeliveryOrdersScreen"),
                      leaf("delivery_service_men", label(&L::deliveryMen), "DeliveryMenScreen", kDeliveryMenRight),
                  }),
            leaf("pos_payment_methods", label(&L::menuPaymentMethods), "PaymentMethodsScreen"),
            leaf("bi_analytics", label(&L::biAnalytics), "BiAnalyticsScreen", "pos.reports"),
            leaf("cloud_analytics", label(&L::cloudAnalytics), "DashboardScreen", "analytics.view"),
        });
}

MenuItem salesApp()
{
    // The right on the application covers both entries, which carry no key. The customer invoices
    // open the same screen as the point of sale's entry, which asks for pos.financial.debts
    // instead, so each way in has its own right.
    return app("sales_app", label(&L::productFormSales), "sales.access", kPurple, "point_of_sale", "",
               {
                   leaf("sale_orders", label(&L::saleOrders), "SaleOrdersScreen"),
                   leaf("customer_invoices", label(&L::menuCustomerInvoices), "CustomerInvoicesScreen"),
               });
}

MenuItem inventoryApp()
{
    // Only the application carries a right here. A new entry that needs a stricter one must bring
    // its own key, as the delivery men's list does in other applications.
    return app("inventory_app", label(&L::menuInventory), "inventory.access", kGreen, "inventory", "",
               {
                   leaf("inventory_dashboard", label(&L::menuDashboard), "InventoryDashboardScreen"),
                   group("products_group", label(&L::menuProducts),
                         {
                             leaf("product_templates", label(&L::menuProductTemplates), "ProductTemplateListScreen"),
                             leaf("product_variants", label(&L::menuProductVariants), "ProductVariantListScreen"),
                             leaf("categories", label(&L::menuCategories), "CategoryScreen"),
                             leaf("attributes", label(&L::menuAttributes), "AttributesScreen"),
                             leaf("uom", label(&L::menuUnitOfMeasure), "UomScreen"),
                             leaf("uom_categories", label(&L::uomCategories), "UomCategoryScreen"),
                         }),
                   group("operations_group", label(&L::operations),
                         {
                             leaf("stock_adjustment", label(&L::menuStockAdjustment), "StockAdjustmentScreen"),
                             leaf("move_history", label(&L::inventoryMoveHistory), "ProductMoveHistoryScreen"),
                             leaf("manufacturing", label(&L::menuMakeToOrder), "ManufacturingOrdersScreen"),
                             leaf("recipes", label(&L::menuRecipes), "RecipeListScreen"),
                         }),
                   group("reports_group", label(&L::menuReports),
                         {
                             leaf("expiration_report", label(&L::expirationReport), "ExpirationReportScreen"),
                             leaf("stock_adjustment_reports", label(&L::stockAdjustmentReports),
                                  "StockAdjustmentReportsScreen"),
                         }),
               });
}

MenuItem accountingApp()
{
    // Both payments entries name the same screen under the same title, so only the id and the
    // place in the tree tell the customers' entry from the suppliers'. The product lists are
    // doubled in the same way.
    return app("accounting_app", label(&L::productFormAccounting), "accounting.access", kBlue, "account_balance", "",
               {
                   leaf("accounting_dashboard", label(&L::menuDashboard), "AccountingDashboardScreen"),
                   group("customers_accounting", label(&L::menuCustomers),
                         {
                             leaf("customer_invoices", label(&L::menuCustomerInvoices), "CustomerInvoicesScreen"),
                             leaf("customers", label(&L::menuCustomers), "CustomersScreen"),
                             leaf("customer_payments", label(&L::orderDetailsPaymentsTitle), "PaymentsScreen"),
                             leaf("products_customers", label(&L::menuProducts), "ProductTemplateListScreen"),
                             leaf("customer_statement", label(&L::menuCustomerStatement), "CustomerStatementScreen"),
                         }),
                   group("suppliers_accounting", label(&L::menuSuppliers),
                         {
                             leaf("vendor_bills", label(&L::menuSupplierBills), "PurchaseOrdersScreen"),
                             leaf("suppliers", label(&L::menuSuppliers), "SuppliersScreen"),
                             leaf("vendor_payments", label(&L::orderDetailsPaymentsTitle), "PaymentsScreen"),
                             leaf("products_suppliers", label(&L::menuProducts), "ProductTemplateListScreen"),
                             leaf("supplier_statement", label(&L::menuSupplierStatement), "SupplierStatementScreen"),
                         }),
                   group("accounting_reports", label(&L::menuReports),
                         {
                             leaf("general_ledger", label(&L::generalLedger), "GeneralLedgerScreen"),
                             leaf("partner_ledger", label(&L::partnerLedger), "PartnerLedgerScreen"),
                             leaf("balance_sheet", label(&L::balanceSheet), "BalanceSheetScreen"),
                             leaf("profit_loss", label(&L::profitAndLoss), "ProfitLossScreen"),
                         }),
                   group("accounting_config", label(&L::menuSettings),
                         {
                             leaf("chart_of_accounts", label(&L::chartOfAccounts), "AccountListScreen"),
                             leaf("journals", label(&L::menuJournals), "JournalListScreen"),
                             leaf("journal_entries", label(&L::journalEntries), "JournalEntryListScreen"),
                             leaf("payment_methods", label(&L::menuPaymentMethods), "PaymentMethodsScreen"),
                         }),
               });
}

MenuItem purchasesApp()
{
    // The id purchase_orders occurs in both groups, with different titles over the same screen,
    // and suppliers is also used in accounting, so an id does not single out one entry of the
    // tree. The delivery men need two rights here: purchasing.access for the application and
    // kDeliveryMenRight for the entry.
    return app("purchases_app", label(&L::purchases), "purchasing.access", kPurple, "shopping_bag", "",
               {
                   group("purchase_operations", label(&L::purchase),
                         {
                             leaf("purchase_orders", label(&L::menuSupplierInvoices), "PurchaseOrdersScreen"),
                             leaf("supplier_returns", label(&L::menuSupplierReturns), "SupplierReturnsScreen"),
                         }),
                   group("purchase_configuration", label(&L::configuration),
                         {
                             leaf("purchase_orders", label(&L::menuPurchaseOrders), "PurchaseOrdersScreen"),
                             leaf("products_purchase", label(&L::menuProducts), "ProductTemplateListScreen"),
                             leaf("suppliers", label(&L::menuSuppliers), "SuppliersScreen"),
                             leaf("delivery_men", label(&L::deliveryMen), "DeliveryMenScreen", kDeliveryMenRight),
                         }),
               });
}

MenuItem cloudAnalyticsApp()
{
    // Has no children and names its screen directly. The point of sale lists the same screen with
    // the same right; changing the right in one place alone would leave the other way in as it
    // was.
    return app("cloud_analytics_app", label(&L::cloudAnalytics), "analytics.view", kTeal, "cloud_done",
               "DashboardScreen");
}

MenuItem settingsApp()
{
    // The rights add up along a branch. With system.settings alone a user gets the general
    // settings and the printers; system_config also needs settings.full_access, and users_security
    // also needs settings.users_management.
    return app("settings_app", label(&L::menuSettings), "system.settings", kGrey, "settings", "",
               {
                   leaf("general_settings", label(&L::menuGeneralSettings), "SettingsScreen"),
                   group("hardware_printing", label(&L::hardwareAndPrinting),
                         {
                             leaf("local_printer", label(&L::menuLocalPrinter), "LocalPrinterSettingsScreen"),
                             leaf("network_printers", label(&L::menuNetworkPrinters), "NetworkPrintersScreen"),
                         }),
                   group("system_config", label(&L::systemConfiguration),
                         {
                             leaf("uom_init", label(&L::multiUomSetup), "UomInitializationScreen"),
                             leaf("branch_server", label(&L::menuBranchServer), "BranchServerScreen"),
                         },
                         "settings.full_access"),
                   group("users_security", label(&L::usersAndSecurity),
                         {
                             leaf("users_management", label(&L::usersManagement), "UsersScreen"),
                             leaf("roles_management", label(&L::rolesManagement), "RolesManagementScreen"),
                         },
                         "settings.users_management"),
               });
}

MenuItem logoutEntry()
{
    // Carries neither a screen name nor children, so isOffered lets it through by its id. The id
    // here and the one tested there must stay the same, or the entry would be put to the
    // availability test, which asks for a screen.
    MenuItem logout = app("logout", label(&L::menuLogout), nullptr, kRed, "logout", "");
    // Signing out is the reader's work; the entry's own action does nothing.
    logout.onTap = [] {};
    return logout;
}

}  // namespace

// Returns a new tree on every call, with the builders looked up afresh. The caller owns it and
// must keep it alive while using pointers from offeredChildren, which lead into it.
std::vector<MenuItem> MenuConfig::mainMenu()
{
    using Build = MenuItem (*)();
    std::vector<MenuItem> tree;
    // The order here becomes the order of the applications. A new one takes a function of its own
    // and a place in this list.
    for (Build entry : {pointOfSaleApp, salesApp, inventoryApp, accountingApp, purchasesApp, cloudAnalyticsApp,
                        settingsApp, logoutEntry})
        tree.push_back(entry());
    return tree;
}

// Looks for a screen that can be built, at the item or at any depth below it; rights play no part.
// If RecipeListScreen alone had a builder, recipes would make operations_group available and that
// in turn inventory_app, while reports_group would have nothing to show.
bool MenuConfig::isAvailable(const MenuItem& item)
{
    if (item.screenBuilder) return true;
    return std::any_of(item.children.begin(), item.children.end(), [](const MenuItem& c) { return isAvailable(c); });
}

// Judges the item by itself: availability first, then its own key. The parents' keys are not
// looked at, so stock_adjustment, once available, passes even for a user without inventory.access.
// Callers must come down from the top and stop at a refusal, as offersScreen does.
bool MenuConfig::isOffered(const MenuItem& item, const UserService& users)
{
    // Has to come before the availability test, since signing out opens no screen.
    if (item.id == QLatin1String("logout")) return true;
    if (!isAvailable(item)) return false;
    // The user store is asked only about entries that name a right.
    return !item.requiredPermission || users.hasAccess(*item.requiredPermission);
}

// Gives the direct children in menu order, without going deeper. The pointers lead into
// item.children and hold only as long as the item lives and its children are not changed. The list
// can be empty for an item that is itself offered, because isOffered looks at the children's
// screens but not at their keys.
std::vector<const MenuItem*> MenuConfig::offeredChildren(const MenuItem& item, const UserService& users)
{
    std::vector<const MenuItem*> offered;
    // Taken by reference, because the address is kept; a copy would be gone after the loop step.
    for (const MenuItem& child : item.children) {
        if (isOffered(child, users)) offered.push_back(&child);
    }
    return offered;
}

// The search belongs to MenuItem; this only supplies the test, so that the entry picked follows
// the same rule as the entries listed.
const MenuItem* MenuConfig::firstOffered(const MenuItem& item, const UserService& users)
{
    return item.firstNavigable([&users](const MenuItem& child) { return isOffered(child, users); });
}

// Tells whether the user can reach the screen by some path through the menu. Take an available
// PaymentsScreen and a user holding only accounting.access: the walk enters the point of sale, is
// refused at pos_payments for want of pos.financial.debts, goes on to the accounting application
// and finds the screen at customer_payments, so the answer is true.
bool MenuConfig::offersScreen(const QString& screen, const UserService& users)
{
    // A std::function rather than a plain lambda, because the body has to name itself to recurse.
    const std::function<bool(const MenuItem&)> reaches = [&](const MenuItem& item) {
        // A refusal cuts off the whole branch, so a screen below it counts only if another branch
        // reaches it.
        if (!isOffered(item, users)) return false;
        // The builder is tested again because an item can be offered for its children's sake while
        // its own screen has none; the search then goes on below.
        if (item.screen == screen && item.screenBuilder) return true;
        return std::any_of(item.children.begin(), item.children.end(), reaches);
    };
    const std::vector<MenuItem> tree = mainMenu();
    return std::any_of(tree.begin(), tree.end(), reaches);
}
