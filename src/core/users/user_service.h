#pragma once

#include "core/common/json.h"
#include "core/users/password_hasher.h"
#include "core/users/sign_in_throttle.h"
#include "core/users/user.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class CashierSession;
class RoleService;
class SettingsService;
class SignedInUser;
class SimpleDatabaseService;

// The user store: local accounts as JSON rows of the table "users", the
// signed-in user (in memory only) and the one right check every screen asks.
//
// Every store operation reads the whole table; the writing ones replace it
// under the table's write lock. Passwords are stored only in hashed form: a
// plain password left by an older store is hashed when the store starts, and
// one restored later is hashed at its first sign-in.
//
// Changing users needs a signed-in administrator or holder of the users
// management right; only an administrator sets the administrator flag or
// changes an administrator's password, and nobody grants a right he does not
// hold. The last active administrator cannot be deleted, deactivated or
// demoted.
//
// Threads: the store operations and the password check may run on any
// thread (the table store serves every thread); signing in and out, which
// also clears the cloud cashier session, belongs to the UI thread. The
// signed-in user may be read from any thread.
class UserService {
public:
    static constexpr const char* kTable = "users";
    using EnrolmentCheck = std::function<bool()>;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static UserService& instance();
    UserService(SimpleDatabaseService& store, RoleService& roles, SettingsService& settings, SignedInUser& signedIn,
                CashierSession& cashier, EnrolmentCheck isEnrolled, PasswordHasher hasher = PasswordHasher());

    // A copy of the signed-in user, whose map holds his effective rights;
    // none when nobody is signed in.
    std::optional<User> currentUser() const;

    std::vector<Json> getAllUsers();
    std::optional<User> getUserById(int id);
    // Letter case is ignored.
    std::optional<User> getUserByUsername(const QString& username);

    // The new id; refuses a username taken in any letter case.
    int createUser(const User& user);
    // False when no row has that id.
    bool updateUser(int id, const User& user);
    // False when no row has that id; deleting oneself signs one out.
    bool deleteUser(int id);
    // Inverts the active flag; false when the user does not exist.
    bool toggleUserStatus(int id);
    bool resetPassword(int id, const QString& newPassword);

    // For the cloud cashier sign-in, once the cloud service has verified the
    // person: stores the account without a signed-in user; every other rule
    // (unique names, hashed passwords, the last administrator) holds.
    int createVerifiedUser(const User& user);
    bool updateVerifiedUser(int id, const User& user);

    // On a till that is not enrolled, the default administrator when the
    // table is empty.
    void initializeDefaultUser();

    // What a sign-in by name and password found.
    struct SignInCheck {
        // The active user of that name and password.
        std::optional<User> user;
        // Above zero: the name failed too often of late (SignInThrottle) and
        // may try again after this long; the password was not looked at.
        std::chrono::milliseconds wait{0};
    };

    // Signs in the active user of that name (any letter case) and password;
    // none, with the signed-in user unchanged, otherwise, and also while the
    // name has to wait. checkSignIn and signInAuthenticated in one call.
    std::optional<User> authenticate(const QString& username, const QString& password);
    // verifyCredentials for a sign-in, slowed after repeated failures: a
    // try while the name has to wait is refused unchecked, a failure counts
    // for the name (whether an account has it or not), a success forgets its
    // failures. In memory only. Safe on a worker thread.
    SignInCheck checkSignIn(const QString& username, const QString& password);
    // The active user of that name and password, without signing him in; a
    // plain password left by an older store is stored hashed on the way. Safe
    // on a worker thread: it only reads and writes the table.
    std::optional<User> verifyCredentials(const QString& username, const QString& password);
    // For a cloud cashier's sign-in while the cloud cannot be reached: the
    // active account a cloud sign-in made for that name (any letter case)
    // whose stored password is the one the cloud last took, slowed after
    // repeated failures as checkSignIn is. Never a local account. Safe on a
    // worker thread.
    SignInCheck checkCloudCashier(const QString& username, const QString& password);
    // Signs in a user that verifyCredentials returned: the signed-in user
    // becomes a copy of him with his effective rights, which is returned. On
    // the UI thread.
    User signInAuthenticated(const User& user);
    // Signs in the active user of that name without a password, for a caller
    // that verified the person elsewhere.
    std::optional<User> signInVerified(const QString& username);

    // Administrator: every catalogue key; with a role: the role's
    // permissions overlaid by the own rights; else the own rights.
    RightsMap getEffectivePermissions(const User& user);

    // The right check on the signed-in user; false when nobody is signed in.
    // In memory only.
    bool hasAccess(const QString& key) const;
    void logout();

    void createTestUsers();
    void updateTestUserPermissions();
    void createOrUpdateTestUsers();

private:
    enum class Check { Actor, Verified };
    // Which accounts a password check looks at: the local ones, or those a
    // cloud sign-in made.
    enum class Accounts { local, cloud };

    std::optional<User> verifyAccount(const QString& username, const QString& password, Accounts accounts);
    SignInCheck throttledCheck(const QString& username, const QString& password, Accounts accounts);

    void start();
    int insert(const User& user, Check check);
    bool replace(int id, const User& user, Check check);
    void checkChange(const std::optional<User>& before, const User& after);
    void requireManager() const;
    // The signed-in user becomes a copy of user with his effective rights;
    // returns that copy.
    User signIn(const User& user);
    User storedForm(const User& user, int id) const;

    SimpleDatabaseService& store_;
    RoleService& roles_;
    SettingsService& settings_;
    SignedInUser& signedIn_;
    CashierSession& cashier_;
    EnrolmentCheck isEnrolled_;
    PasswordHasher hasher_;
    SignInThrottle throttle_;
    std::atomic<bool> started_{false};
};
