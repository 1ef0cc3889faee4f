/*
 * Decides whether a user holds a right that may be recorded under a dotted key or a flat one. A
 * check asks the user's record for the key as given and then, if refused, for its partner from the
 * alias table. That table is an ordered list of pairs; two hashes filled from it serve the lookups
 * in either direction. The tables are function-local statics, built on first use and read-only
 * afterwards. The choice of landing after sign-in goes through the same check, so it follows the
 * alias rule too.
 */
#include "core/users/access_rights.h"

#include "core/users/user.h"

#include <QHash>

namespace AccessRights {

// Built on the first call, which C++ makes thread-safe; the returned reference stays valid until
// the program shuts down. Listing a key here gives it no partner: orders_view, odoo_sync and
// firebase_test are flat keys without a pair, so a check of them rests on that one key alone.
const QStringList& catalogue()
{
    static const QStringList keys{
        // inventory
        QStringLiteral("inventory.view"),
        QStringLiteral("inventory.add_item"),
        QStringLiteral("inventory.update_quantity"),
        QStringLiteral("inventory.stock_adjustment"),
        QStringLiteral("inventory.movement_log"),
        QStringLiteral("inventory.manufacturing"),
        QStringLiteral("inventory.recipes"),
        QStringLiteral("inventory.cost_price_view"),
        QStringLiteral("inventory.negative_stock_config"),
        QStringLiteral("inventory.expiry_config"),
        QStringLiteral("inventory.reports.expiry"),
        // pos
        QStringLiteral("pos.dashboard"),
        QStringLiteral("pos.access"),
        QStringLiteral("pos.session.open"),
        QStringLiteral("pos.session.close"),
        QStringLiteral("pos.session.view"),
        QStringLiteral("pos.financial.cash"),
        QStringLiteral("pos.financial.debts"),
        QStringLiteral("pos.financial.payables"),
        QStringLiteral("pos.financial.revenue"),
        QStringLiteral("pos.financial.all"),
        QStringLiteral("pos.operations.create_order"),
        QStringLiteral("pos.operations.change_price"),
        QStringLiteral("pos.operations.apply_discount"),
        QStringLiteral("pos.operations.refund"),
        QStringLiteral("pos.operations.delete_order"),
        QStringLiteral("pos.operations.manage_customers"),
        QStringLiteral("pos.operations.expense"),
        QStringLiteral("pos.operations.cash_in"),
        QStringLiteral("pos.reports"),
        // sales
        QStringLiteral("sales.view"),
        QStringLiteral("sales.quotations"),
        QStringLiteral("sales.invoices"),
        QStringLiteral("sales.return"),
        // purchasing
        QStringLiteral("purchasing.view"),
        QStringLiteral("purchasing.create_po"),
        QStringLiteral("purchasing.confirm_po"),
        QStringLiteral("purchasing.return"),
        // accounting
        QStringLiteral("accounting.full_access"),
        QStringLiteral("accounting.chart_of_accounts"),
        QStringLiteral("accounting.journals"),
        QStringLiteral("accounting.ledgers"),
        QStringLiteral("accounting.reports"),
        // settings
        QStringLiteral("settings.full_access"),
        QStringLiteral("settings.view"),
        QStringLiteral("settings.users_management"),
        // products
        QStringLiteral("products.templates.view"),
        QStringLiteral("products.create"),
        QStringLiteral("products.edit"),
        QStringLiteral("products.delete"),
        QStringLiteral("products.variants"),
        QStringLiteral("products.categories"),
        QStringLiteral("products.attributes"),
        // partners
        QStringLiteral("partners.customers"),
        QStringLiteral("partners.suppliers"),
        // reports
        QStringLiteral("reports.view"),
        QStringLiteral("reports.warehouse"),
        // analytics
        QStringLiteral("analytics.view"),
        // flat keys
        QStringLiteral("pos_access"),
        QStringLiteral("pos_create_orders"),
        QStringLiteral("pos_delete_orders"),
        QStringLiteral("pos_open_session"),
        QStringLiteral("pos_close_session"),
        QStringLiteral("product_templates"),
        QStringLiteral("product_variants"),
        QStringLiteral("product_create"),
        QStringLiteral("product_edit"),
        QStringLiteral("product_delete"),
        QStringLiteral("stock_adjustment"),
        QStringLiteral("manufacturing_orders"),
        QStringLiteral("recipes"),
        QStringLiteral("customers"),
        QStringLiteral("suppliers"),
        QStringLiteral("orders_view"),
        QStringLiteral("attributes"),
        QStringLiteral("settings"),
        QStringLiteral("users_management"),
        QStringLiteral("odoo_sync"),
        QStringLiteral("firebase_test"),
        QStringLiteral("reports"),
        QStringLiteral("accounting"),
        QStringLiteral("warehouse"),
    };
    return keys;
}

// A map filled from the catalogue holds pos.operations.change_price but not pos_change_price. A
// check of the flat key still succeeds for a holder of the dotted one, because the pair is in the
// alias table.
const QStringList& outsideCatalogue()
{
    static const QStringList keys{
        QStringLiteral("inventory.access"),   QStringLiteral("sales.access"),    QStringLiteral("purchasing.access"),
        QStringLiteral("accounting.access"),  QStringLiteral("system.settings"), QStringLiteral("pos_change_price"),
        QStringLiteral("pos_apply_discount"),
    };
    return keys;
}

// The dotted key must come first in each pair, since the index fills its two hashes by position. A
// swapped pair would make legacyKeyOf answer for a flat key and dottedKeyOf for a dotted one.
const std::vector<std::pair<QString, QString>>& aliasPairs()
{
    static const std::vector<std::pair<QString, QString>> pairs{
        {QStringLiteral("pos.access"), QStringLiteral("pos_access")},
        {QStringLiteral("pos.operations.create_order"), QStringLiteral("pos_create_orders")},
        {QStringLiteral("pos.operations.delete_order"), QStringLiteral("pos_delete_orders")},
        {QStringLiteral("pos.operations.change_price"), QStringLiteral("pos_change_price")},
        {QStringLiteral("pos.operations.apply_discount"), QStringLiteral("pos_apply_discount")},
        {QStringLiteral("pos.session.open"), QStringLiteral("pos_open_session")},
        {QStringLiteral("pos.session.close"), QStringLiteral("pos_close_session")},
        {QStringLiteral("products.templates.view"), QStringLiteral("product_templates")},
        {QStringLiteral("products.variants"), QStringLiteral("product_variants")},
        {QStringLiteral("products.create"), QStringLiteral("product_create")},
        {QStringLiteral("products.edit"), QStringLiteral("product_edit")},
        {QStringLiteral("products.delete"), QStringLiteral("product_delete")},
        {QStringLiteral("inventory.stock_adjustment"), QStringLiteral("stock_adjustment")},
        {QStringLiteral("inventory.manufacturing"), QStringLiteral("manufacturing_orders")},
        {QStringLiteral("inventory.recipes"), QStringLiteral("recipes")},
        {QStringLiteral("partners.customers"), QStringLiteral("customers")},
        {QStringLiteral("partners.suppliers"), QStringLiteral("suppliers")},
        {QStringLiteral("reports.view"), QStringLiteral("reports")},
        {QStringLiteral("accounting.full_access"), QStringLiteral("accounting")},
        {QStringLiteral("reports.warehouse"), QStringLiteral("warehouse")},
        {QStringLiteral("settings.full_access"), QStringLiteral("settings")},
        {QStringLiteral("settings.users_management"), QStringLiteral("users_management")},
        {QStringLiteral("products.attributes"), QStringLiteral("attributes")},
    };
    return pairs;
}

namespace {

// Both directions of the alias table as hashed lookups; the reverse one keeps
// the first pair of each flat key, as the table's order decides.
struct AliasIndex {
    // Dotted key to flat key.
    QHash<QString, QString> legacyOf;
    // Flat key to dotted key.
    QHash<QString, QString> dottedOf;

    AliasIndex()
    {
        for (const auto& [dotted, legacy] : aliasPairs()) {
            // QHash::insert replaces the value of a key already present, so without these tests
            // the last pair of a repeated key would win instead of the first.
            if (!legacyOf.contains(dotted)) legacyOf.insert(dotted, legacy);
            if (!dottedOf.contains(legacy)) dottedOf.insert(legacy, dotted);
        }
    }
};

// The constructor calls aliasPairs(), so the table is complete before the index reads it,
// whichever function is called first.
const AliasIndex& aliasIndex()
{
    static const AliasIndex index;
    return index;
}

// An absent key gives nullopt, which callers can tell apart from an empty string; QHash::value
// would return an empty QString for it.
std::optional<QString> lookup(const QHash<QString, QString>& table, const QString& key)
{
    const auto it = table.constFind(key);
    if (it == table.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace

std::optional<QString> legacyKeyOf(const QString& dottedKey) { return lookup(aliasIndex().legacyOf, dottedKey); }

std::optional<QString> dottedKeyOf(const QString& legacyKey) { return lookup(aliasIndex().dottedOf, legacyKey); }

// Tries the key as dotted first, then as flat. "pos.access" gives "pos_access" at the first step;
// "pos_access" misses there and gives "pos.access" at the second; "products.categories" is in no
// pair and gives nullopt.
std::optional<QString> partnerOf(const QString& key)
{
    if (auto legacy = legacyKeyOf(key)) return legacy;
    return dottedKeyOf(key);
}

// A right is refused only when hasAccess refuses both the key and its partner. Taking a right away
// therefore means clearing both forms: with "pos.session.open" off but "pos_open_session" still
// on, a check of either key returns true.
bool check(const User& user, const QString& key)
{
    if (user.hasAccess(key)) return true;
    const AliasIndex& index = aliasIndex();
    // Asks hasAccess for the partner rather than calling check again, which keeps the alias to one
    // step; a recursive call would bounce between the two keys of a pair without end.
    if (const auto it = index.legacyOf.constFind(key); it != index.legacyOf.constEnd()) {
        if (user.hasAccess(*it)) return true;
    }
    if (const auto it = index.dottedOf.constFind(key); it != index.dottedOf.constEnd()) {
        if (user.hasAccess(*it)) return true;
    }
    return false;
}

// The && stops before the dereference when there is no user, so null gives false. Passing *user
// selects the reference overload, so this does not call itself.
bool check(const User* user, const QString& key) { return user && check(*user, key); }

SignInLanding landingAfterSignIn(const User* user)
{
    // The null test has to come first because isAdmin is read through the pointer. Neither of the
    // two keys is in the alias table, so only these exact keys count; pos.financial.cash alone,
    // for example, still leads to the restricted page.
    const bool fullAccess = user && (user->isAdmin || check(*user, QStringLiteral("pos.dashboard")) ||
                                     check(*user, QStringLiteral("pos.financial.all")));
    return fullAccess ? SignInLanding::launcher : SignInLanding::restrictedSessions;
}

}  // namespace AccessRights
