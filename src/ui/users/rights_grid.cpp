/*
 * Pairs access-right keys with pointers to the text methods that name them, and hands the pairs
 * out as one constant list. A row holds which text to ask for, not the text itself: labelOf()
 * fetches it at the moment of the call, so the same rows serve whatever language is in use.
 */
#include "ui/users/rights_grid.h"

#include "core/l10n/app_localizations.h"

namespace {

using L = AppLocalizations;

const RightsGrid::Row kRows[] = {
    {"pos_access", &L::posAccess},
    {"pos_create_orders", &L::createOrders},
    {"pos_delete_orders", &L::deleteOrders},
    {"pos_open_session", &L::dialogOpenSessionButton},
    {"pos_close_session", &L::posSessionsCloseButton},
    {"pos.operations.change_price", &L::changePriceRight},
    {"pos.operations.apply_discount", &L::applyDiscountRight},
    {"pos.reports", &L::biAnalytics},
    {"pos.operations.expense", &L::recordExpenseRight},
    {"pos.operations.cash_in", &L::recordCashInRight},
    {"pos.financial.debts", &L::viewDebtsRight},
    {"analytics.view", &L::cloudAnalytics},
    {"product_templates", &L::viewProducts},
    {"product_create", &L::createProducts},
    {"product_edit", &L::editProducts},
    {"product_delete", &L::deleteProducts},
    {"product_variants", &L::productVariants},
    {"stock_adjustment", &L::menuStockAdjustment},
    {"manufacturing_orders", &L::manufacturing},
    {"recipes", &L::recipes},
    {"customers", &L::menuCustomers},
    {"suppliers", &L::suppliers},
    {"orders_view", &L::viewOrders},
    {"attributes", &L::productAttributes},
    {"settings", &L::menuSettings},
    {"users_management", &L::userManagement},
    {"odoo_sync", &L::odooSync},
    {"firebase_test", &L::firebaseTest},
    {"reports", &L::menuReports},
    {"accounting", &L::productFormAccounting},
    {"warehouse", &L::warehouse},
};

}  // namespace

// The span views the constant array above, which lives as long as the program, so a caller may
// keep it.
std::span<const RightsGrid::Row> RightsGrid::rows() { return kRows; }

QString RightsGrid::labelOf(const Row& row, const QObject* context)
{
    // The outer parentheses are needed: a call binds tighter than .*, so the method must be picked
    // before it is called.
    return (AppLocalizations::in(context).*row.label)();
}
