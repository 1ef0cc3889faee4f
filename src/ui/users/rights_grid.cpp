#include "ui/users/rights_grid.h"

#include "core/l10n/app_localizations.h"

namespace {

using L = AppLocalizations;

const RightsGrid::Row kRows[] = {
    {"pos_access", &L::posAccess, "POS Access"},
    {"pos_create_orders", &L::createOrders, "Create Orders"},
    {"pos_delete_orders", &L::deleteOrders, "Delete Orders"},
    {"pos_open_session", &L::dialogOpenSessionButton, "Open Session"},
    {"pos_close_session", &L::posSessionsCloseButton, "Close Session"},
    {"pos.operations.change_price", &L::changePriceRight, "Change Price"},
    {"pos.operations.apply_discount", &L::applyDiscountRight, "Apply Discount"},
    {"pos.reports", &L::biAnalytics, "BI Analytics"},
    {"pos.operations.expense", &L::recordExpenseRight, "Record Expense / Cash Out"},
    {"pos.operations.cash_in", &L::recordCashInRight, "Record Cash In"},
    {"pos.financial.debts", &L::viewDebtsRight, "View Debts / Collect"},
    {"analytics.view", &L::cloudAnalytics, "Cloud Analytics"},
    {"product_templates", &L::viewProducts, "View Products"},
    {"product_create", &L::createProducts, "Create Products"},
    {"product_edit", &L::editProducts, "Edit Products"},
    {"product_delete", &L::deleteProducts, "Delete Products"},
    {"product_variants", &L::productVariants, "Product Variants"},
    {"stock_adjustment", &L::menuStockAdjustment, "Stock Adjustment"},
    {"manufacturing_orders", &L::manufacturing, "Manufacturing"},
    {"recipes", &L::recipes, "Recipes"},
    {"customers", &L::menuCustomers, "Customers"},
    {"suppliers", &L::suppliers, "Suppliers"},
    {"orders_view", &L::viewOrders, "View Orders"},
    {"attributes", &L::productAttributes, "Product Attributes"},
    {"settings", &L::menuSettings, "Settings"},
    {"users_management", &L::userManagement, "User Management"},
    {"odoo_sync", &L::odooSync, "Odoo Sync"},
    {"firebase_test", &L::firebaseTest, "Firebase Test"},
    {"reports", &L::menuReports, "Reports"},
    {"accounting", &L::productFormAccounting, "Accounting"},
    {"warehouse", &L::warehouse, "Warehouse"},
};

}  // namespace

std::span<const RightsGrid::Row> RightsGrid::rows() { return kRows; }

QString RightsGrid::labelOf(const Row& row, const QObject* context)
{
    return AppLocalizations::textOr(context, row.label, QString::fromLatin1(row.english));
}
