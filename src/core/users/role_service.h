#pragma once

#include "core/common/json.h"
#include "core/users/role.h"

#include <QString>
#include <optional>
#include <vector>

class SignedInUser;
class SimpleDatabaseService;
struct User;

// The role store: roles as JSON rows of the table "roles". Every operation
// reads the whole table; the writing ones replace it under the table's write
// lock. Changes need a signed-in administrator or holder of the users
// management right; only an administrator edits a system role.
//
// Threads: any thread (the table store and the signed-in user serve every
// thread); the screens call it on the UI thread, the login screen's set-up of
// the defaults on a worker.
class RoleService {
public:
    static constexpr const char* kTable = "roles";

    // The graph's (see SharedInstance), for the registrations of the areas.
    static RoleService& instance();
    // Checks changes against signedIn, the user the user store signed in.
    RoleService(SimpleDatabaseService& store, const SignedInUser& signedIn);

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
    void requireAdmin() const;
    // Also refuses when nobody is signed in (the user may have signed out
    // since requireManager).
    void requireGrantsHeld(const RightsMap& before, const RightsMap& after) const;
    static std::optional<std::size_t> indexOfName(const std::vector<Json>& rows, const QString& name);
    static int append(std::vector<Json>& rows, const Role& role);

    SimpleDatabaseService& store_;
    const SignedInUser& signedIn_;
};
