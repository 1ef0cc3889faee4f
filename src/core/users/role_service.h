#pragma once

#include "core/common/json.h"
#include "core/users/role.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class SimpleDatabaseService;
struct User;

// The role store: roles as JSON rows of the table "roles". Every operation
// reads the whole table; the writing ones replace it under the table's write
// lock. Changes need a signed-in administrator or holder of the users
// management right; only an administrator edits a system role.
class RoleService {
public:
    static constexpr const char* kTable = "roles";
    // The signed-in user (whose map holds his effective rights), or none.
    using ActorSource = std::function<const User*()>;

    static RoleService& instance();
    RoleService(SimpleDatabaseService& store, ActorSource actor);

    std::vector<Json> getAllRoles();
    // Fail as a whole when a row cannot be read.
    std::vector<Role> getRoles();
    std::vector<Role> getSystemRoles();
    std::vector<Role> getCustomRoles();
    std::optional<Role> getRoleById(int id);
    // Letter case is ignored.
    std::optional<Role> getRoleByName(const QString& name);

    // The new id; refuses a name taken in any letter case.
    int createRole(const Role& role);
    // False when no row has that id.
    bool updateRole(int id, const Role& role);
    // False when no row has that id; refuses a system role.
    bool deleteRole(int id);
    // The four system roles, on an empty table only (needs no signed-in user).
    void initializeDefaultRoles();

private:
    void requireManager() const;
    void requireGrantsHeld(const RightsMap& before, const RightsMap& after) const;
    static std::optional<std::size_t> indexOfName(const std::vector<Json>& rows, const QString& name);
    static int append(std::vector<Json>& rows, const Role& role);

    SimpleDatabaseService& store_;
    ActorSource actor_;
};
