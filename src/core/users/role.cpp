/*
 * Converts roles to and from JSON and builds the predefined ones. Each predefined role goes
 * through systemRole, which marks it as a system role and stamps its dates; what differs is the
 * name, the description and the rights map. Those maps hold dotted keys only. A right may be
 * listed as false or left out: RightsMap::granted treats both as false, but toJson, comparison and
 * overlay tell them apart.
 */
#include "core/users/role.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

Json Role::toJson() const
{
    return Json{
        {"id", optionalIntJson(id)},
        {"name", name},
        {"description", description},
        {"permissions", permissions.toJson()},
        {"isSystem", isSystem},
        {"createdAt", Time::toLocalIso(createdAt)},
        {"updatedAt", Time::toLocalIso(updatedAt)},
    };
}

Role Role::fromJson(const Json& row)
{
    requireObject(row);
    Role r;
    r.id = optionalInt(row, "id");
    r.name = requireText(row, "name");
    r.description = requireText(row, "description");
    const auto permissions = row.find("permissions");
    // A row without the field passes a null Json, which RightsMap reads as an empty map; a field
    // that is present but not an object of booleans throws instead.
    r.permissions = RightsMap::fromJson(permissions == row.end() ? Json() : *permissions, "permissions");
    r.isSystem = boolOr(row, "isSystem", false);
    // One clock reading serves as the fallback for both dates, so a row that has neither gets
    // equal values rather than two slightly different times.
    const QDateTime now = Clock::now();
    r.createdAt = dateOr(row, "createdAt", now);
    r.updatedAt = dateOr(row, "updatedAt", now);
    return r;
}

// The id is replaced every time, so passing nullopt clears it, while a missing newCreatedAt keeps
// the current date. Everything else is carried over, including isSystem, and the permissions are
// an independent copy.
Role Role::copyWith(std::optional<int> newId, const QDateTime& newUpdatedAt,
                    const std::optional<QDateTime>& newCreatedAt) const
{
    Role copy = *this;
    copy.id = newId;
    copy.updatedAt = newUpdatedAt;
    if (newCreatedAt) copy.createdAt = *newCreatedAt;
    return copy;
}

QString Role::toString() const
{
    // The number counts entries, not granted rights: the cashier role shows 23 keys although only
    // five of them are true. Passing all three values in one arg call keeps a name that contains
    // "%3" from being filled in as a placeholder.
    return QStringLiteral("Role(id: %1, name: %2, permissions: %3 keys)")
        .arg(id ? QString::number(*id) : QStringLiteral("null"), name, QString::number(permissions.size()));
}

namespace {

// Sets no id, and takes both dates from a single clock reading so that they are equal. Each call
// builds a new role with the current time, so two calls can differ in their dates.
Role systemRole(const char* name, const char* description, RightsMap permissions)
{
    Role r;
    r.name = QString::fromUtf8(name);
    r.description = QString::fromUtf8(description);
    r.permissions = std::move(permissions);
    r.isSystem = true;
    r.createdAt = r.updatedAt = Clock::now();
    return r;
}

// Keys are not checked against the catalogue, so a misspelt one is stored without an error and
// grants nothing under the intended name. A repeated key is stored once.
RightsMap grantAll(std::initializer_list<const char*> keys)
{
    RightsMap map;
    for (const char* key : keys) map.set(QString::fromUtf8(key), true);
    return map;
}

}  // namespace

Role Role::createAdminRole()
{
    // An administrator's rights come from the user's admin flag, not from here.
    return systemRole("Administrator", "Full system access with all permissions", {});
}

// Every key listed is granted, 47 in all. Catalogue keys left out, such as
// inventory.manufacturing, products.attributes and sales.return, are absent from the map and so
// count as not granted. A new catalogue key is not picked up until it is added here.
Role Role::createStoreManagerRole()
{
    return systemRole("Store Manager", "Full operational access including sales, inventory, and financial data",
                      grantAll({
                          "pos.dashboard",
                          "pos.access",
                          "pos.session.open",
                          "pos.session.close",
                          "pos.session.view",
                          "pos.financial.all",
                          "pos.financial.cash",
                          "pos.financial.debts",
                          "pos.financial.payables",
                          "pos.financial.revenue",
                          "pos.operations.create_order",
                          "pos.operations.change_price",
                          "pos.operations.apply_discount",
                          "pos.operations.refund",
                          "pos.operations.delete_order",
                          "pos.operations.manage_customers",
                          "pos.operations.expense",
                          "pos.operations.cash_in",
                          "inventory.access",
                          "inventory.view",
                          "inventory.add_item",
                          "inventory.update_quantity",
                          "inventory.stock_adjustment",
                          "inventory.movement_log",
                          "inventory.cost_price_view",
                          "inventory.reports.expiry",
                          "products.templates.view",
                          "products.create",
                          "products.edit",
                          "products.delete",
                          "products.variants",
                          "products.categories",
                          "sales.access",
                          "sales.view",
                          "sales.quotations",
                          "sales.invoices",
                          "purchasing.access",
                          "purchasing.view",
                          "purchasing.create_po",
                          "purchasing.confirm_po",
                          "purchasing.return",
                          "accounting.access",
                          "partners.customers",
                          "partners.suppliers",
                          "reports.view",
                          "reports.warehouse",
                          "system.settings",
                      }));
}

// Lists refusals as well as grants, so laying this map over another with overlay turns those
// rights off, whereas a missing key would leave the other map's value standing. Both keys that
// landingAfterSignIn asks for, pos.dashboard and pos.financial.all, are false here; turning either
// on would send its holder to the launcher.
Role Role::createCashierRole()
{
    return systemRole("Cashier", "Basic POS operations only, no administrative access",
                      {
                          {QStringLiteral("pos.dashboard"), false},
                          {QStringLiteral("pos.access"), true},
                          {QStringLiteral("pos.session.open"), true},
                          {QStringLiteral("pos.session.close"), false},
                          {QStringLiteral("pos.session.view"), true},
                          {QStringLiteral("pos.financial.all"), false},
                          {QStringLiteral("pos.financial.cash"), false},
                          {QStringLiteral("pos.financial.debts"), false},
                          {QStringLiteral("pos.financial.payables"), false},
                          {QStringLiteral("pos.financial.revenue"), false},
                          {QStringLiteral("pos.operations.create_order"), true},
                          {QStringLiteral("pos.operations.change_price"), false},
                          {QStringLiteral("pos.operations.apply_discount"), false},
                          {QStringLiteral("pos.operations.refund"), false},
                          {QStringLiteral("pos.operations.expense"), false},
                          {QStringLiteral("pos.operations.cash_in"), false},
                          {QStringLiteral("pos.operations.delete_order"), false},
                          {QStringLiteral("pos.operations.manage_customers"), true},
                          {QStringLiteral("inventory.access"), false},
                          {QStringLiteral("sales.access"), false},
                          {QStringLiteral("accounting.access"), false},
                          {QStringLiteral("purchasing.access"), false},
                          {QStringLiteral("system.settings"), false},
                      });
}

// Starts from 18 granted keys and lays nine more over them, four true and five false. The two
// lists share no key, so the result has 27 entries, 22 of them granted. products.delete and
// purchasing.confirm_po are in neither list and count as not granted.
Role Role::createInventoryManagerRole()
{
    RightsMap permissions = grantAll({
        "inventory.access",
        "inventory.view",
        "inventory.add_item",
        "inventory.update_quantity",
        "inventory.stock_adjustment",
        "inventory.movement_log",
        "inventory.manufacturing",
        "inventory.recipes",
        "inventory.cost_price_view",
        "inventory.reports.expiry",
        "products.templates.view",
        "products.create",
        "products.edit",
        "products.variants",
        "products.categories",
        "products.attributes",
        "purchasing.view",
        "purchasing.create_po",
    });
    // The overlay comes second and its value wins, so a key put in both lists would take the value
    // given here. New keys are appended after the granted ones, which is the order the map keeps.
    permissions.overlay({
        {QStringLiteral("pos.dashboard"), false},
        {QStringLiteral("pos.access"), true},
        {QStringLiteral("pos.session.open"), true},
        {QStringLiteral("pos.session.close"), false},
        {QStringLiteral("pos.operations.create_order"), true},
        {QStringLiteral("pos.operations.manage_customers"), true},
        {QStringLiteral("sales.access"), false},
        {QStringLiteral("accounting.access"), false},
        {QStringLiteral("system.settings"), false},
    });
    return systemRole("Inventory Manager", "Full inventory and product management, limited POS access",
                      std::move(permissions));
}
