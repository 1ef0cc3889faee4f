/*
 * Stores user accounts as JSON rows and signs users in and out. Reads go through getAllUsers(),
 * which first lets start() hash leftover plain passwords. Changes meet in insert() and replace(),
 * where a Check value says whether the signed-in user's rights are tested. A throttled sign-in
 * runs from throttledCheck() to verifyAccount(), which only tests the password; signIn() then
 * places a copy with the effective rights in SignedInUser. Later right checks read that copy, so
 * an edited role reaches a signed-in user only when signIn() runs again.
 */
#include "core/users/user_service.h"

#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/common/format_error.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/settings/settings_service.h"
#include "core/users/role_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user_authority.h"

namespace {

const QString kUsernameTaken = QStringLiteral("Username already exists");
const QString kLastAdminDelete = QStringLiteral("Cannot delete the last administrator user");
const QString kLastAdminDeactivate = QStringLiteral("Cannot deactivate the last active administrator");
const QString kLastAdminDemote =
    QStringLiteral("Cannot remove administrator rights from the last active administrator");
const QString kNotUserManager =
    QStringLiteral("Only an administrator or a user with the users management right can change users");
const QString kAdminFlag = QStringLiteral("Only an administrator can change the administrator flag");
const QString kAdminPassword = QStringLiteral("Only an administrator can change an administrator's password");

// The index counts from 0, the row number in the log from 1.
void logSkipped(std::size_t index, const QString& error)
{
    Log::warn(QStringLiteral("Skipping unreadable user row %1: %2").arg(index + 1).arg(error));
}

// Index of the first row whose username, lower-cased, equals the name
// lower-cased. A row without a text username is skipped (and logged): it
// must not hide the users stored after it.
std::optional<std::size_t> indexOfUsername(const std::vector<Json>& rows, const QString& username)
{
    const QString wanted = username.toLower();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        const auto it = row.is_object() ? row.find("username") : row.end();
        if (!row.is_object() || it == row.end() || !it->is_string()) {
            logSkipped(i, QStringLiteral("no text username"));
            continue;
        }
        if (QString::fromStdString(it->get<std::string>()).toLower() == wanted) return i;
    }
    return std::nullopt;
}

// Whether a row is an active administrator; an unreadable flag counts as no.
bool isActiveAdmin(const Json& row)
{
    // A missing is_active counts as active, a missing is_admin as no administrator. Catching the
    // FormatError lets one damaged row neither stop the check nor pass for a remaining
    // administrator.
    try {
        return row.is_object() && JsonFields::boolOr(row, "is_admin", false) &&
               JsonFields::boolOr(row, "is_active", true);
    } catch (const FormatError&) {
        return false;
    }
}

// Leaves out the active flag, unlike isActiveAdmin(): deleteUser() guards inactive administrators
// too.
bool isAdminRow(const Json& row)
{
    try {
        return row.is_object() && JsonFields::boolOr(row, "is_admin", false);
    } catch (const FormatError&) {
        return false;
    }
}

// Tells whether an administrator able to sign in remains once the user with this id is set aside.
// Call it on the rows being edited, or the answer may be out of date by the time of the write.
bool anotherActiveAdmin(const std::vector<Json>& rows, int id)
{
    return std::any_of(rows.begin(), rows.end(),
                       [id](const Json& row) { return !RecordIds::hasId(row, id) && isActiveAdmin(row); });
}

QString roleIdText(const std::optional<int>& id) { return id ? QString::number(*id) : QStringLiteral("null"); }

// The three test accounts and the roles they are given.
struct TestAccount {
    const char* username;
    const char* label;  // also the role's name
    const char* displayName;
    const char* email;
    // A member pointer, called on settings_ when the account is created, so the table itself holds
    // no password.
    QString (SettingsService::*password)() const;  // the setting of its password
};

}  // namespace

UserService& UserService::instance() { return SharedInstance<UserService>::get(); }

UserService::UserService(SimpleDatabaseService& store, RoleService& roles, SettingsService& settings,
                         SignedInUser& signedIn, CashierSession& cashier, EnrolmentCheck isEnrolled,
                         PasswordHasher hasher)
    : store_(store),
      roles_(roles),
      settings_(settings),
      signedIn_(signedIn),
      cashier_(cashier),
      isEnrolled_(std::move(isEnrolled)),
      hasher_(hasher)
{}

std::optional<User> UserService::currentUser() const { return signedIn_.get(); }

// Runs its work once per service. The flag is set only after the table update has returned, so a
// failed attempt is repeated at the next call.
void UserService::start()
{
    if (started_) return;
    // Plain passwords left by an older store are secrets in the clear: store
    // their hashed form, with which signing in keeps working.
    int hashed = 0;
    store_.updateTableIf(kTable, [&](std::vector<Json>& rows) {
        // Counted afresh inside the callback, so the number belongs to the rows this run has in
        // hand.
        hashed = 0;
        for (auto& row : rows) {
            if (!row.is_object()) continue;
            const auto it = row.find("password");
            if (it == row.end() || !it->is_string()) continue;
            const QString stored = QString::fromStdString(it->get<std::string>());
            // Hashing a hash again would make the user's password stop working, so rows already
            // converted are left as they are.
            if (PasswordHasher::isHashed(stored)) continue;
            *it = hasher_.hash(stored).toStdString();
            ++hashed;
        }
        // With nothing to convert the table is not written.
        return hashed > 0;
    });
    if (hashed > 0) Log::ok(QStringLiteral("Stored %1 plain password(s) in hashed form").arg(hashed));
    started_ = true;
}

std::vector<Json> UserService::getAllUsers()
{
    start();
    return store_.readTable(kTable);
}

// Parses only the row found; a FormatError from that row reaches the caller, while other
// unreadable rows do not matter.
std::optional<User> UserService::getUserById(int id)
{
    const auto rows = getAllUsers();
    const auto index = RecordIds::indexOfId(rows, id);
    if (!index) return std::nullopt;
    return User::fromJson(rows[*index]);
}

std::optional<User> UserService::getUserByUsername(const QString& username)
{
    const auto rows = getAllUsers();
    const auto index = indexOfUsername(rows, username);
    if (!index) return std::nullopt;
    return User::fromJson(rows[*index]);
}

// Prepares a record for writing: sets the id, stamps updatedAt and makes sure that the password is
// hashed.
User UserService::storedForm(const User& user, int id) const
{
    User stored = user.copyWith();
    stored.id = id;
    // A record read from the table and changed elsewhere brings its hash back and keeps it; only a
    // newly typed password is hashed here.
    if (!PasswordHasher::isHashed(stored.password)) stored.password = hasher_.hash(stored.password);
    return stored;
}

// Judges a change by the difference between two records; none as the first means a new user. It
// writes nothing and throws at the first rule broken.
void UserService::checkChange(const std::optional<User>& before, const User& after)
{
    const std::optional<User> signedIn = currentUser();
    const User* actor = signedIn ? &*signedIn : nullptr;
    // Also rules out a null actor, on which the dereference further down relies.
    UserAuthority::requireManager(actor, kNotUserManager);
    const bool wasAdmin = before && before->isAdmin;
    // Covers both directions, giving the flag and taking it away. For a new user the old value is
    // false, so only creating an administrator needs one.
    if (after.isAdmin != wasAdmin) UserAuthority::requireAdmin(actor, kAdminFlag);
    // An unchanged record carries the stored hash and compares equal, so a user manager may still
    // edit an administrator's other fields.
    if (wasAdmin && after.password != before->password) UserAuthority::requireAdmin(actor, kAdminPassword);
    // Compares effective rights, so assigning a role counts as granting what the role adds. If a
    // user without a role gets one that grants pos_access, the actor must hold pos_access unless
    // the user had it before.
    UserAuthority::requireHeld(*actor, before ? getEffectivePermissions(*before) : RightsMap(),
                               getEffectivePermissions(after));
}

int UserService::createUser(const User& user) { return insert(user, Check::Actor); }

// Skips checkChange(), so nobody needs to be signed in and the caller answers for the change. The
// user name must still be free.
int UserService::createVerifiedUser(const User& user) { return insert(user, Check::Verified); }

int UserService::insert(const User& user, Check check)
{
    start();
    if (check == Check::Actor) checkChange(std::nullopt, user);
    // The id 0 is a placeholder: the real one depends on the rows and is set inside the callback.
    User stored = storedForm(user, 0);  // hashed before the table is locked
    store_.updateTableIf(kTable, [&](std::vector<Json>& rows) {
        // Tested on the rows being written, so a name added just before is seen.
        if (indexOfUsername(rows, user.username)) throw PosError(kUsernameTaken);
        stored.id = static_cast<int>(RecordIds::nextId(rows, RecordIds::Rule::intsOnly));
        rows.push_back(stored.toJson());
        return true;
    });
    return *stored.id;
}

bool UserService::updateUser(int id, const User& user) { return replace(id, user, Check::Actor); }

bool UserService::updateVerifiedUser(int id, const User& user) { return replace(id, user, Check::Verified); }

// Replaces a whole record, not single fields: what the caller leaves out is lost, apart from the
// cloud ids handled below. Returns false without writing when no row has the id.
bool UserService::replace(int id, const User& user, Check check)
{
    start();
    // An early refusal, before the cost of hashing. The full check has to wait for the stored
    // record and follows inside the callback.
    if (check == Check::Actor) requireManager();
    User stored = storedForm(user, id);
    const bool written = store_.updateTableIf(kTable, [&](std::vector<Json>& rows) {
        const auto index = RecordIds::indexOfId(rows, id);
        if (!index) return false;
        const User before = User::fromJson(rows[*index]);
        // An edit does not change whose account it is.
        if (!stored.cloudUserId) stored.cloudUserId = before.cloudUserId;
        // An ordinary edit keeps the stored employee id. A verified update without one clears it,
        // so the row follows what the last such update brought.
        if (check == Check::Actor && !stored.cloudEmployeeId) stored.cloudEmployeeId = before.cloudEmployeeId;
        // An unchanged name skips the search. A change of letter case alone finds the user's own
        // row, which the id test lets through.
        if (user.username != before.username) {
            const auto clash = indexOfUsername(rows, user.username);
            if (clash && !RecordIds::hasId(rows[*clash], id)) throw PosError(kUsernameTaken);
        }
        const bool staysActiveAdmin = stored.isAdmin && stored.isActive;
        // Applies only when this edit ends an active administrator's standing. With administrators
        // 1 and 2 both active, demoting 1 passes; demoting 2 afterwards finds no other and is
        // refused.
        if (before.isAdmin && before.isActive && !staysActiveAdmin && !anotherActiveAdmin(rows, id)) {
            // An edit that takes away both flags is reported as a deactivation.
            throw PosError(stored.isActive ? kLastAdminDemote : kLastAdminDeactivate);
        }
        // Gets the record as passed in, whose password may still be plain. Working out the
        // effective rights reads the roles table while this users edit is under way.
        if (check == Check::Actor) checkChange(before, user);
        rows[*index] = stored.toJson();
        return true;
    });
    // The signed-in user editing his own record keeps his effective rights.
    if (written && signedIn_.isUser(id)) signIn(stored);
    return written;
}

bool UserService::deleteUser(int id)
{
    start();
    requireManager();
    const bool written = store_.updateTableIf(kTable, [&](std::vector<Json>& rows) {
        const auto index = RecordIds::indexOfId(rows, id);
        if (!index) return false;
        // An inactive administrator cannot be deleted either while no other active one exists.
        if (isAdminRow(rows[*index]) && !anotherActiveAdmin(rows, id)) throw PosError(kLastAdminDelete);
        // Removes each row with the id, so a duplicate does not survive the deletion.
        std::erase_if(rows, [id](const Json& row) { return RecordIds::hasId(row, id); });
        return true;
    });
    // Without this, the deleted user would stay signed in with his old rights.
    if (written && signedIn_.isUser(id)) logout();
    return written;
}

// Goes through updateUser(), so the last active administrator cannot be switched off this way and
// the actor's rights are tested.
bool UserService::toggleUserStatus(int id)
{
    const auto user = getUserById(id);
    if (!user) return false;
    User changed = user->copyWith();
    changed.isActive = !changed.isActive;
    return updateUser(id, changed);
}

bool UserService::resetPassword(int id, const QString& newPassword)
{
    const auto user = getUserById(id);
    if (!user) return false;
    User changed = user->copyWith();
    // May be plain: storedForm() hashes it on the way to the table. For an administrator's account
    // checkChange() then asks for an administrator as actor.
    changed.password = newPassword;
    return updateUser(id, changed);
}

// Works without a signed-in user, since on an empty table there is nobody to sign in. It therefore
// writes directly instead of calling createUser(), which would refuse.
void UserService::initializeDefaultUser()
{
    // An enrolled till gets its users from the cloud cashier sign-in.
    if (isEnrolled_()) return;
    // Spares the hashing on an ordinary start. The test inside the callback is the one that
    // counts, as a user may have been added in between.
    if (!getAllUsers().empty()) return;
    User admin;
    admin.username = QStringLiteral("admin");
    admin.name = QStringLiteral("Administrator");
    admin.password = settings_.getDefaultAdminPassword();
    admin.email = settings_.getDefaultAdminEmail();
    admin.isAdmin = true;
    admin.isActive = true;
    admin.accessRights = User::getAdminAccessRights();
    User stored = storedForm(admin, 0);
    store_.updateTableIf(kTable, [&](std::vector<Json>& rows) {
        if (!rows.empty()) return false;
        stored.id = static_cast<int>(RecordIds::nextId(rows, RecordIds::Rule::intsOnly));
        rows.push_back(stored.toJson());
        return true;
    });
}

// Returns none both for a wrong password and while a wait is running; callers that must tell them
// apart use checkSignIn() and its wait.
std::optional<User> UserService::authenticate(const QString& username, const QString& password)
{
    const SignInCheck check = checkSignIn(username, password);
    if (!check.user) return std::nullopt;
    return signInAuthenticated(*check.user);
}

UserService::SignInCheck UserService::checkSignIn(const QString& username, const QString& password)
{
    return throttledCheck(username, password, Accounts::local);
}

UserService::SignInCheck UserService::checkCloudCashier(const QString& username, const QString& password)
{
    return throttledCheck(username, password, Accounts::cloud);
}

// Both kinds of account share one failure count per name, so failures at the local sign-in also
// delay the cloud one.
UserService::SignInCheck UserService::throttledCheck(const QString& username, const QString& password,
                                                     Accounts accounts)
{
    SignInCheck check;
    check.wait = throttle_.waitFor(username);
    // During a wait the password is not looked at and the try is not counted, so asking again does
    // not lengthen the wait.
    if (check.wait.count() > 0) return check;
    check.user = verifyAccount(username, password, accounts);
    if (check.user)
        throttle_.succeeded(username);
    else
        throttle_.failed(username);
    return check;
}

// Tests a password without the throttle: it neither waits nor counts, and it signs nobody in.
std::optional<User> UserService::verifyCredentials(const QString& username, const QString& password)
{
    return verifyAccount(username, password, Accounts::local);
}

// Returns the stored record with the user's own rights, not the effective ones. A row that fails a
// test is passed over instead of ending the search, because a local and a cloud account may carry
// the same name.
std::optional<User> UserService::verifyAccount(const QString& username, const QString& password, Accounts accounts)
{
    const auto rows = getAllUsers();
    const QString wanted = username.toLower();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        User user;
        // A damaged row is logged and skipped, so it does not keep users stored after it from
        // signing in.
        try {
            user = User::fromJson(rows[i]);
        } catch (const FormatError& e) {
            logSkipped(i, e.message());
            continue;
        }
        if (user.username.toLower() != wanted) continue;
        // A cloud cashier's account is entered only through the cloud sign-in
        // (checked here only when the cloud cannot be reached), a local one
        // never through it.
        if (user.cloudUserId.has_value() != (accounts == Accounts::cloud)) continue;
        if (!PasswordHasher::verify(password, user.password)) continue;
        if (!user.isActive) continue;
        if (accounts == Accounts::cloud) {
            // Only the stored form counts: the cloud's password is never kept plain.
            if (!PasswordHasher::isHashed(user.password)) continue;
            return user;
        }

        if (!PasswordHasher::isHashed(user.password)) {
            // A plain password restored from an older store: keep only its hash.
            const std::string plain = user.password.toStdString();
            // The spelling as stored, since the comparison in the callback regards letter case.
            const std::string name = user.username.toStdString();
            // Computed before the update starts, which keeps the slow step out of the table's
            // lock.
            const QString hashed = hasher_.hash(password);
            store_.updateTableIf(kTable, [&](std::vector<Json>& table) {
                for (auto& row : table) {
                    // Name and old password must both still match, so a password changed since the
                    // read is not overwritten. The null default lets rows lacking a key simply not
                    // match.
                    if (row.is_object() && row.value("username", Json()) == name &&
                        row.value("password", Json()) == plain) {
                        row["password"] = hashed.toStdString();
                        return true;
                    }
                }
                return false;
            });
            user.password = hashed;
        }
        return user;
    }
    return std::nullopt;
}

// Tests neither password nor active flag: pass it only a user that checkSignIn() or
// checkCloudCashier() has returned.
User UserService::signInAuthenticated(const User& user)
{
    const User signedIn = signIn(user);
    Log::ok(QStringLiteral("User authenticated: ") + user.name);
    if (user.roleId) {
        Log::info(QStringLiteral("   📋 Role-based permissions loaded from roleId: ") + QString::number(*user.roleId));
    }
    return signedIn;
}

// Asks for no password, as the caller has had the person verified elsewhere. An unknown or
// inactive account is still refused with none.
std::optional<User> UserService::signInVerified(const QString& username)
{
    const auto user = getUserByUsername(username);
    if (!user || !user->isActive) return std::nullopt;
    const User signedIn = signIn(*user);
    Log::ok(QStringLiteral("Cashier signed in (cloud-verified): ") + user->name);
    return signedIn;
}

// The copy handed out has the role's rights mixed into accessRights. Do not write it back to the
// table, or those rights would become the user's own and outlast a change of role.
User UserService::signIn(const User& user)
{
    User signedIn = user;
    signedIn.accessRights = getEffectivePermissions(user);
    signedIn_.set(signedIn);
    return signedIn;
}

void UserService::requireManager() const { UserAuthority::requireManager(currentUser(), kNotUserManager); }

// An administrator gets the full catalogue; others get the role's map with their own laid over it.
// When the role is gone or cannot be read, only the own rights count: a roleId of 7 without a role
// 7 does not prevent signing in.
RightsMap UserService::getEffectivePermissions(const User& user)
{
    if (user.isAdmin) return User::getAdminAccessRights();
    if (user.roleId) {
        try {
            if (const auto role = roles_.getRoleById(*user.roleId)) {
                RightsMap effective = role->permissions;
                // An empty own map adds nothing here, so the role alone decides.
                effective.overlay(user.accessRights);
                return effective;
            }
        } catch (const std::exception& e) {
            Log::fail(QStringLiteral("Error loading role permissions: ") + QString::fromUtf8(e.what()));
        }
    }
    return user.accessRights;
}

bool UserService::hasAccess(const QString& key) const { return signedIn_.hasAccess(key); }

// Ends the cloud cashier's session together with the local sign-in, so neither outlives the other.
void UserService::logout()
{
    signedIn_.clear();
    cashier_.signOut();
}

namespace {

// The second text is looked up as a role name, letter case aside; if no role has it, the account
// is created without a role.
const TestAccount kTestAccounts[] = {
    {"cashier", "Cashier", "Test Cashier", "cashier@example.com", &SettingsService::getCashierTestPassword},
    {"manager", "Store Manager", "Test Manager", "manager@example.com", &SettingsService::getManagerTestPassword},
    {"inventory", "Inventory Manager", "Test Inventory", "inventory@example.com",
     &SettingsService::getInventoryTestPassword},
};

}  // namespace

// Creates whichever test accounts are missing. Each goes through createUser(), so a user allowed
// to grant these roles must be signed in. The accounts are written one by one: after a failure the
// earlier ones stay, and a new run skips them.
void UserService::createTestUsers()
{
    try {
        // Both lists follow the order of kTestAccounts, so one index fits all three. Looking
        // everything up first means that a failed lookup creates no account.
        std::vector<std::optional<User>> users;
        std::vector<std::optional<Role>> roles;
        for (const auto& account : kTestAccounts)
            users.push_back(getUserByUsername(QString::fromUtf8(account.username)));
        for (const auto& account : kTestAccounts)
            roles.push_back(roles_.getRoleByName(QString::fromUtf8(account.label)));

        std::vector<const TestAccount*> created;
        for (std::size_t i = 0; i < std::size(kTestAccounts); ++i) {
            const TestAccount& account = kTestAccounts[i];
            const QString label = QString::fromUtf8(account.label);
            if (users[i]) {
                Log::info(QStringLiteral("ℹ️  %1 user already exists").arg(label));
                continue;
            }
            User user;
            user.username = QString::fromUtf8(account.username);
            user.name = QString::fromUtf8(account.displayName);
            user.email = QString::fromUtf8(account.email);
            user.password = (settings_.*account.password)();
            user.isAdmin = false;
            // Without the role the user gets no roleId and, his own map being empty, no rights;
            // updateTestUserPermissions() can assign it later.
            user.roleId = roles[i] ? roles[i]->id : std::nullopt;
            createUser(user);
            created.push_back(&account);
            Log::ok(QStringLiteral("Created %1 user: username=%2 (roleId: %3)")
                        .arg(label, user.username, roleIdText(user.roleId)));
        }

        if (created.empty()) {
            Log::info(QStringLiteral(
                "ℹ️  All test users already exist. Use updateTestUserPermissions() to assign roles."));
            return;
        }
        Log::info(QString());
        Log::info(
            QStringLiteral("🎉 Successfully created %1 test user(s) with role-based permissions!").arg(created.size()));
        Log::info(QString());
        Log::info(QStringLiteral("📋 Test User Credentials:"));
        for (const TestAccount* account : created) {
            Log::info(QStringLiteral("   %1: username=%2")
                          .arg(QString::fromUtf8(account->label), QString::fromUtf8(account->username)));
        }
        Log::info(QString());
        Log::info(QStringLiteral("🧪 Testing Instructions:"));
        Log::info(QStringLiteral("   1. Logout current user"));
        // Step 1 is the logout above, so the three sign-ins are numbered 2, 3 and 4.
        int step = 2;
        for (const auto& account : kTestAccounts) {
            Log::info(QStringLiteral("   %1. Login as \"%2\" → Permissions from %3 role")
                          .arg(QString::number(step++), QString::fromUtf8(account.username),
                               QString::fromUtf8(account.label)));
        }
        Log::info(QString());
        Log::info(QStringLiteral(
            "💡 Tip: Edit roles in Settings → Roles Management to change permissions for all users with that role!"));
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error creating test users: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

// Puts existing test accounts back on their roles. Accounts or roles that are missing are passed
// over, and each change goes through updateUser() with its right checks.
void UserService::updateTestUserPermissions()
{
    try {
        std::vector<std::optional<Role>> roles;
        for (const auto& account : kTestAccounts)
            roles.push_back(roles_.getRoleByName(QString::fromUtf8(account.label)));
        int updated = 0;
        for (std::size_t i = 0; i < std::size(kTestAccounts); ++i) {
            const TestAccount& account = kTestAccounts[i];
            const auto user = getUserByUsername(QString::fromUtf8(account.username));
            if (!user || !roles[i] || !user->id) continue;
            User changed = user->copyWith();
            changed.roleId = roles[i]->id;
            // Clears the user's own rights, which would otherwise be laid over the role's.
            changed.accessRights = RightsMap();
            updateUser(*user->id, changed);
            ++updated;
            Log::ok(QStringLiteral("Updated %1 with role assignment (roleId: %2)")
                        .arg(QString::fromUtf8(account.label), roleIdText(changed.roleId)));
        }
        if (updated == 0) {
            Log::info(QStringLiteral("ℹ️  No test users found to update"));
        } else {
            Log::info(QString());
            Log::info(
                QStringLiteral("🎉 Successfully updated %1 test user(s) with role-based permissions!").arg(updated));
        }
        for (const auto& account : kTestAccounts) {
            const QString label = QString::fromUtf8(account.label);
            Log::info(QStringLiteral("   %1: 📋 Inherits from %1 role").arg(label));
        }
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error updating test users: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

void UserService::createOrUpdateTestUsers()
{
    Log::info(QStringLiteral("🔄 Creating/updating test users..."));
    Log::info(QString());
    // Comes first so that the update finds the new accounts too. If it throws, the update does not
    // run.
    createTestUsers();
    updateTestUserPermissions();
}
