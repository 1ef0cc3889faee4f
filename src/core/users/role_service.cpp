/*
 * Answers role lookups and makes role changes on JSON rows of one table. Reads take a copy of the
 * whole table and search it, turning rows into Role objects as needed. Writes pass a callback to
 * updateTableIf(): it edits the rows in place and returns whether they are to be written, or
 * throws a PosError to refuse. Checks that need the stored row run inside that callback, so they
 * judge the same rows that the edit changes.
 */
#include "core/users/role_service.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user.h"
#include "core/users/user_authority.h"

namespace {

const QString kNameTaken = QStringLiteral("Role name already exists");
const QString kSystemRole = QStringLiteral("Cannot delete system roles");
const QString kNotManager =
    QStringLiteral("Only an administrator or a user with the users management right can change roles");
const QString kNotAdmin = QStringLiteral("Only an administrator can change system roles");

// Converts in table order. Role::fromJson() throws on an unreadable row, and nothing here catches
// it, so one such row fails the whole list.
std::vector<Role> readRoles(const std::vector<Json>& rows)
{
    std::vector<Role> roles;
    roles.reserve(rows.size());
    for (const auto& row : rows) roles.push_back(Role::fromJson(row));
    return roles;
}

}  // namespace

RoleService& RoleService::instance() { return SharedInstance<RoleService>::get(); }

// Both arguments are kept as references, so they must outlive the service.
RoleService::RoleService(SimpleDatabaseService& store, const SignedInUser& signedIn)
    : store_(store),
      signedIn_(signedIn)
{}

std::vector<Json> RoleService::getAllRoles() { return store_.readTable(kTable); }

std::vector<Role> RoleService::getRoles() { return readRoles(getAllRoles()); }

std::vector<Role> RoleService::getSystemRoles()
{
    std::vector<Role> out;
    // The list is a temporary owned by this loop, which is why its roles can be moved out instead
    // of copied.
    for (auto& role : getRoles()) {
        if (role.isSystem) out.push_back(std::move(role));
    }
    return out;
}

std::vector<Role> RoleService::getCustomRoles()
{
    std::vector<Role> out;
    for (auto& role : getRoles()) {
        if (!role.isSystem) out.push_back(std::move(role));
    }
    return out;
}

// Parses only the row found, so a bad date or permission in another row does not fail this lookup
// as it fails getRoles().
std::optional<Role> RoleService::getRoleById(int id)
{
    const auto rows = getAllRoles();
    const auto index = RecordIds::indexOfId(rows, id);
    if (!index) return std::nullopt;
    return Role::fromJson(rows[*index]);
}

std::optional<Role> RoleService::getRoleByName(const QString& name)
{
    const auto rows = getAllRoles();
    const auto index = indexOfName(rows, name);
    if (!index) return std::nullopt;
    return Role::fromJson(rows[*index]);
}

// Returns the first match in table order. The row checks run on each row until then, so a row
// before the match that is no object or has no text name ends the search with an error.
std::optional<std::size_t> RoleService::indexOfName(const std::vector<Json>& rows, const QString& name)
{
    const QString wanted = name.toLower();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        JsonFields::requireObject(rows[i]);
        if (JsonFields::requireText(rows[i], "name").toLower() == wanted) return i;
    }
    return std::nullopt;
}

// Edits the rows in hand and writes nothing itself, so it belongs inside an updateTableIf()
// callback. The id and dates of the role passed in are replaced. Repeated calls on the same rows
// see each other's additions, which keeps names and ids distinct within one write.
int RoleService::append(std::vector<Json>& rows, const Role& role)
{
    if (indexOfName(rows, role.name)) throw PosError(kNameTaken);
    const int id = static_cast<int>(RecordIds::nextId(rows, RecordIds::Rule::intsOnly));
    // Read once, so that a new role starts with createdAt equal to updatedAt.
    const QDateTime now = Clock::now();
    rows.push_back(role.copyWith(id, now, now).toJson());
    return id;
}

void RoleService::requireManager() const { UserAuthority::requireManager(signedIn_.get(), kNotManager); }

void RoleService::requireGrantsHeld(const RightsMap& before, const RightsMap& after) const
{
    // One copy serves both checks: requireManager() throws when it is empty, so the dereference
    // after it holds even if the user signs out meanwhile.
    const std::optional<User> signedIn = signedIn_.get();
    UserAuthority::requireManager(signedIn, kNotManager);
    UserAuthority::requireHeld(*signedIn, before, after);
}

void RoleService::requireAdmin() const { UserAuthority::requireAdmin(signedIn_.get(), kNotAdmin); }

int RoleService::createRole(const Role& role)
{
    requireManager();
    // With an empty map as the state before, each right set to true in the new role counts as
    // newly granted and has to be held by the actor.
    requireGrantsHeld({}, role.permissions);
    if (role.isSystem) requireAdmin();
    // Set from inside the callback, which either stores the new id or throws.
    int id = 0;
    store_.updateTableIf(kTable, [&](std::vector<Json>& rows) {
        id = append(rows, role);
        return true;
    });
    return id;
}

bool RoleService::updateRole(int id, const Role& role)
{
    requireManager();
    return store_.updateTableIf(kTable, [&](std::vector<Json>& rows) {
        const auto index = RecordIds::indexOfId(rows, id);
        if (!index) return false;
        Json& row = rows[*index];
        JsonFields::requireObject(row);
        // Compares with letter case, so an unchanged name skips the search. Renaming "Cashier" to
        // "cashier" does search and finds the row itself; the id test below lets that through and
        // refuses only another role's name.
        if (role.name != JsonFields::requireText(row, "name")) {
            const auto clash = indexOfName(rows, role.name);
            if (clash && !RecordIds::hasId(rows[*clash], id)) throw PosError(kNameTaken);
        }
        const Role before = Role::fromJson(row);
        // Tests both sides: the stored flag guards a system role against edits, the new flag keeps
        // a custom role from being turned into a system one.
        if (before.isSystem || role.isSystem) requireAdmin();
        // Only rights added by the edit are tested, so a role may keep rights that the actor
        // lacks.
        requireGrantsHeld(before.permissions, role.permissions);
        // No createdAt is passed, so the row gets the one in the given role, not the one stored
        // before.
        row = role.copyWith(id, Clock::now()).toJson();
        return true;
    });
}

bool RoleService::deleteRole(int id)
{
    requireManager();
    return store_.updateTableIf(kTable, [&](std::vector<Json>& rows) {
        const auto index = RecordIds::indexOfId(rows, id);
        if (!index) return false;
        if (Role::fromJson(rows[*index]).isSystem) throw PosError(kSystemRole);
        // Removes each row carrying the id, duplicates included. Users naming the role keep their
        // roleId; UserService then falls back to their own rights.
        const auto removed = std::erase_if(rows, [id](const Json& row) { return RecordIds::hasId(row, id); });
        return removed > 0;
    });
}

void RoleService::initializeDefaultRoles()
{
    try {
        // One write for the four, so that a failure leaves the table empty.
        const std::vector<Role> roles{Role::createAdminRole(), Role::createStoreManagerRole(),
                                      Role::createCashierRole(), Role::createInventoryManagerRole()};
        const bool created = store_.updateTableIf(kTable, [&](std::vector<Json>& rows) {
            // Tested inside the callback, on the rows about to be written, so a second call finds
            // the first one's roles and adds nothing.
            if (!rows.empty()) return false;
            Log::info(QStringLiteral("🔐 Creating default system roles..."));
            for (const auto& role : roles) append(rows, role);
            return true;
        });
        if (!created) return;
        // Logged after the write has returned, so a failed write reports no role as created.
        for (const auto& role : roles) Log::ok(QStringLiteral("Created %1 role").arg(role.name));
        Log::info(QStringLiteral("🎉 Default roles initialized successfully!"));
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error initializing default roles: ") + QString::fromUtf8(e.what()));
        throw;
    }
}
