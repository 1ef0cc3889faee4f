/*
 * Exercises the user service against a stored table: sign-in, password hashing, effective rights,
 * the guards on changing users, the test accounts and concurrent creation. Tests either write rows
 * straight into the table with putRows, to get states such as plain passwords or broken rows, or
 * go through the service and then read the rows back. Sign-in sets the current user, and
 * createUser, updateUser, deleteUser, toggleUserStatus and resetPassword judge that user's rights,
 * so who signed in last matters to the calls that follow. The createVerifiedUser and
 * updateVerifiedUser calls work with nobody signed in.
 */
#include "core/cloud_seams/cashier_session.h"
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "core/users/access_rights.h"
#include "support/log_capture.h"
#include "users_fixture.h"

#include <set>
#include <thread>

namespace {

// Refusal message of a call, empty when it does not throw.
template <typename Fn>
QString refusal(Fn&& fn)
{
    // Only a PosError is turned into text; another exception type leaves the helper and fails the
    // test.
    try {
        fn();
    } catch (const PosError& e) {
        return e.message();
    }
    return QString();
}

// Makes a row for putRows, bypassing the service, so the password stays in the plain form given
// until the service hashes it.
Json rowWith(int id, const char* username, const char* password, bool active = true, bool admin = false)
{
    User u;
    u.id = id;
    u.username = QString::fromUtf8(username);
    u.password = QString::fromUtf8(password);
    u.name = u.username;
    u.email = QString();
    u.isActive = active;
    u.isAdmin = admin;
    return u.toJson();
}

}  // namespace

TEST_F(UsersFixture, DefaultAdministratorOnAFreshTillOnly)
{
    users.initializeDefaultUser();
    auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    const User admin = User::fromJson(stored[0]);
    EXPECT_EQ(admin.id, 1);
    EXPECT_EQ(admin.username, "admin");
    EXPECT_EQ(admin.name, "Administrator");
    EXPECT_EQ(admin.email, settings.getDefaultAdminEmail());
    EXPECT_TRUE(admin.isAdmin);
    EXPECT_TRUE(admin.isActive);
    EXPECT_FALSE(admin.roleId.has_value());
    EXPECT_EQ(admin.accessRights, User::getAdminAccessRights());
    EXPECT_TRUE(PasswordHasher::isHashed(admin.password));
    EXPECT_TRUE(PasswordHasher::verify("telpu", admin.password));

    // A second call must leave the table alone. Comparing whole rows would reveal a changed
    // password form as well as an added user.
    users.initializeDefaultUser();
    EXPECT_EQ(rows(), stored);
}

TEST_F(UsersFixture, DefaultAdministratorPasswordComesFromTheSetting)
{
    // Has to come before the default user is created, because the password is taken from the
    // setting at that moment.
    settings.setSetting("default_admin_password", "chosen-at-install");
    users.initializeDefaultUser();
    EXPECT_FALSE(users.authenticate("admin", "telpu"));
    EXPECT_TRUE(users.authenticate("admin", "chosen-at-install"));
}

TEST_F(UsersFixture, EnrolledTillGetsNoDefaultAdministrator)
{
    // The table is as empty as on a fresh till; this flag alone keeps the administrator from being
    // created.
    enrolled = true;
    users.initializeDefaultUser();
    EXPECT_TRUE(rows().empty());
}

TEST_F(UsersFixture, AuthenticateCases)
{
    // Omar is inactive, so his right password must still be refused.
    putRows({rowWith(1, "Sara", "pw-Sara-1"), rowWith(2, "omar", "pw-omar", false)});
    struct Case {
        const char* what;
        const char* username;
        const char* password;
        bool signsIn;
    };
    const std::vector<Case> cases{
        {"exact name and password", "Sara", "pw-Sara-1", true},
        {"name in capitals", "SARA", "pw-Sara-1", true},
        {"name in small letters", "sara", "pw-Sara-1", true},
        {"password in other letter case", "Sara", "PW-SARA-1", false},
        {"wrong password", "Sara", "pw-Sara-2", false},
        {"empty password", "Sara", "", false},
        {"unknown user", "nobody", "pw-Sara-1", false},
        {"inactive user, right password", "omar", "pw-omar", false},
    };
    for (const auto& c : cases) {
        // A failed sign-in keeps whoever was signed in, so without this a refused case would still
        // find the user of an earlier one.
        users.logout();
        const auto result = users.authenticate(c.username, c.password);
        EXPECT_EQ(result.has_value(), c.signsIn) << c.what;
        EXPECT_EQ(users.currentUser().has_value(), c.signsIn) << c.what;
        if (c.signsIn) {
            EXPECT_EQ(users.currentUser()->id, 1) << c.what;
        }
    }
}

TEST_F(UsersFixture, FailedSignInKeepsTheSignedInUser)
{
    putRows({rowWith(1, "sara", "a"), rowWith(2, "omar", "b", false)});
    ASSERT_TRUE(users.authenticate("sara", "a"));
    // Three kinds of refusal follow: a wrong password, an inactive user and an unknown name. None
    // of them may end sara's session.
    EXPECT_FALSE(users.authenticate("sara", "wrong"));
    EXPECT_FALSE(users.signInVerified("omar"));
    EXPECT_FALSE(users.signInVerified("ghost"));
    ASSERT_TRUE(users.currentUser());
    EXPECT_EQ(users.currentUser()->username, "sara");
}

TEST_F(UsersFixture, PlainPasswordsAreHashedWhenTheStoreStarts)
{
    putRows({rowWith(1, "sara", "plain-one"), rowWith(2, "omar", "plain-two")});
    // Opened before the first service call, since that call does the hashing and could log.
    LogCapture log;
    const auto stored = users.getAllUsers();
    for (const auto& row : stored) {
        // The rows returned by this first call are already hashed, with no sign-in needed.
        const QString password = QString::fromStdString(row["password"].get<std::string>());
        EXPECT_TRUE(PasswordHasher::isHashed(password));
    }
    EXPECT_TRUE(PasswordHasher::verify("plain-one", QString::fromStdString(stored[0]["password"].get<std::string>())));
    EXPECT_TRUE(users.authenticate("sara", "plain-one"));
    EXPECT_TRUE(users.authenticate("omar", "plain-two"));
    for (const auto& line : log.lines()) {
        EXPECT_FALSE(line.contains("plain-one") || line.contains("plain-two")) << line.toStdString();
    }
}

TEST_F(UsersFixture, PlainPasswordRestoredLaterIsHashedAtSignIn)
{
    putRows({rowWith(1, "sara", "a")});
    users.getAllUsers();  // the store has started
    Json restored = rowWith(2, "omar", "older-plain");
    // A key the user record does not know must survive, so hashing may replace the password in the
    // row but not rebuild the row from the record.
    restored["extra_key"] = "kept";
    // The first row is read back in its hashed form before the table is replaced. Omar's row
    // arrives after the hashing at start and therefore stays plain until he signs in.
    putRows({rows()[0], restored});

    ASSERT_TRUE(users.authenticate("OMAR", "older-plain"));
    Json after = rows()[1];
    const QString hashed = QString::fromStdString(after["password"].get<std::string>());
    EXPECT_TRUE(PasswordHasher::isHashed(hashed));
    // The session must carry the stored hash too, not the plain password he was found with.
    EXPECT_EQ(users.currentUser()->password, hashed);
    // Putting the plain password back leaves any other difference visible, including a lost
    // extra_key.
    after["password"] = restored["password"];
    EXPECT_EQ(after, restored);  // nothing else in the row changed

    users.logout();
    EXPECT_TRUE(users.authenticate("omar", "older-plain"));
    // The second sign-in finds a hashed password and must not write a new one.
    EXPECT_EQ(rows()[1]["password"], hashed.toStdString());
}

TEST_F(UsersFixture, UnreadableRowDoesNotStopSignInOfLaterUsers)
{
    // One row lacks a date and the other has a number for its username. Both stand before sara, so
    // the search has to get past them to reach her.
    Json broken = rowWith(1, "old", "x");
    broken.erase("created_at");
    Json nameless = rowWith(2, "y", "y");
    nameless["username"] = 5;
    putRows({broken, nameless, rowWith(3, "sara", "pw")});
    LogCapture log;
    EXPECT_TRUE(users.authenticate("sara", "pw"));
    EXPECT_TRUE(log.contains("Skipping unreadable user row 1"));
    EXPECT_TRUE(users.signInVerified("sara"));
    EXPECT_EQ(users.getUserByUsername("SARA")->id, 3);
    // The password is right, but a row that cannot be read cannot sign anyone in.
    EXPECT_FALSE(users.authenticate("old", "x"));
    // Asking for that row by id reports the error, unlike a search by name, which skips it.
    EXPECT_THROW(users.getUserById(1), FormatError);
}

TEST_F(UsersFixture, CheckingThePasswordSignsNobodyInUntilTheSignInIsCompleted)
{
    // The roles must exist before sign-in, as role id 3 is looked up then to add the cashier's
    // rights.
    roles.initializeDefaultRoles();
    User cashier = makeUser("cashier", "c");
    cashier.roleId = 3;
    users.createVerifiedUser(cashier);

    EXPECT_FALSE(users.verifyCredentials("cashier", "wrong"));
    // Checking finds the user in any letter case but neither starts a session nor adds role
    // rights; signInAuthenticated below does both.
    const std::optional<User> found = users.verifyCredentials("CASHIER", "c");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->username, "cashier");
    EXPECT_EQ(found->accessRights, RightsMap());  // his own rights, as stored
    EXPECT_FALSE(users.currentUser());
    EXPECT_FALSE(users.hasAccess("pos.access"));

    LogCapture log;
    const User signedIn = users.signInAuthenticated(*found);
    EXPECT_EQ(signedIn.accessRights, Role::createCashierRole().permissions);
    ASSERT_TRUE(users.currentUser());
    EXPECT_EQ(users.currentUser()->accessRights, signedIn.accessRights);
    EXPECT_TRUE(users.hasAccess("pos.access"));
    EXPECT_TRUE(log.contains("✅ User authenticated: CASHIER"));

    // A copy handed out before a sign-out stays whole.
    const std::optional<User> held = users.currentUser();
    users.logout();
    EXPECT_FALSE(users.currentUser());
    EXPECT_EQ(held->username, "cashier");
}

TEST_F(UsersFixture, RoleRightsAndOwnRights)
{
    users.initializeDefaultUser();
    roles.initializeDefaultRoles();
    User cashier = makeUser("cashier", "c");
    cashier.roleId = 3;
    users.createVerifiedUser(cashier);

    ASSERT_TRUE(users.authenticate("cashier", "c"));
    EXPECT_EQ(users.currentUser()->accessRights, Role::createCashierRole().permissions);
    // The older and the newer spelling of one right give the same answer.
    EXPECT_TRUE(users.hasAccess("pos_access"));
    EXPECT_TRUE(users.hasAccess("pos.access"));
    // The cashier role lists this key as false, so being listed is not enough.
    EXPECT_FALSE(users.hasAccess("pos.session.close"));
    EXPECT_FALSE(users.hasAccess("inventory.access"));

    // A user's own entry wins over the role's. The Store Manager role grants refunds, yet the
    // false entry here takes them away, while the expense right still comes from the role.
    User manager = makeUser("manager", "m", {{"pos.operations.refund", false}, {"analytics.view", true}});
    manager.roleId = 2;
    users.createVerifiedUser(manager);
    ASSERT_TRUE(users.authenticate("manager", "m"));
    EXPECT_FALSE(users.hasAccess("pos.operations.refund"));
    EXPECT_TRUE(users.hasAccess("pos.operations.expense"));
    EXPECT_TRUE(users.hasAccess("analytics.view"));

    // No role has id 77. The sign-in still succeeds and leaves the user with only his own rights.
    User orphan = makeUser("orphan", "o", {{"reports", true}});
    orphan.roleId = 77;
    users.createVerifiedUser(orphan);
    ASSERT_TRUE(users.authenticate("orphan", "o"));
    EXPECT_EQ(users.currentUser()->accessRights, (RightsMap{{"reports", true}}));
    // The own key "reports" also answers for reports.view.
    EXPECT_TRUE(users.hasAccess("reports.view"));

    ASSERT_TRUE(users.authenticate("admin", "telpu"));
    // An administrator passes for a key that exists nowhere.
    EXPECT_TRUE(users.hasAccess("no.such.key"));
    EXPECT_EQ(users.currentUser()->accessRights, User::getAdminAccessRights());
}

TEST_F(UsersFixture, UnreadableRoleLeavesTheOwnRights)
{
    // The permission value is the number 1 instead of a boolean, which makes the whole role
    // unreadable. The error goes to the log and the user keeps his own rights.
    store.writeTable(RoleService::kTable, {Json{{"id", 1}, {"name", "Broken"}, {"permissions", {{"a", 1}}}}});
    User u = makeUser("sara", "s", {{"pos.access", true}});
    u.roleId = 1;
    LogCapture log;
    EXPECT_EQ(users.getEffectivePermissions(u), u.accessRights);
    EXPECT_TRUE(log.contains("Error loading role permissions: "));
}

TEST_F(UsersFixture, NobodySignedInHoldsNoRightAndLogoutClearsTheCloudCashier)
{
    for (const char* key : {"pos.access", "pos_access", "inventory.access", "no.such.key"}) {
        EXPECT_FALSE(users.hasAccess(key)) << key;
    }
    signInAdmin();
    EXPECT_TRUE(users.hasAccess("pos.access"));
    // Filled in by hand to stand for a signed-in cloud cashier; logout must empty both fields
    // along with the local session.
    cashier.userId = "cloud-1";
    cashier.email = "c@example.com";
    users.logout();
    EXPECT_FALSE(users.currentUser());
    EXPECT_FALSE(users.hasAccess("pos.access"));
    EXPECT_FALSE(cashier.userId.has_value());
    EXPECT_FALSE(cashier.email.has_value());
}

TEST_F(UsersFixture, CreateGivesTheNextIdAndRefusesTakenNames)
{
    // The ids have a gap: the next one is the highest plus one, 7 + 1 = 8, not the row count plus
    // one, which would be 4.
    putRows({rowWith(1, "a", "a", true, true), rowWith(2, "Bob", "b"), rowWith(7, "c", "c")});
    ASSERT_TRUE(users.authenticate("a", "a"));
    EXPECT_EQ(users.createUser(makeUser("dana", "d")), 8);
    // "Bob" is stored, so names are compared without regard to letter case.
    EXPECT_EQ(refusal([&] { users.createUser(makeUser("BOB", "x")); }), "Username already exists");
    EXPECT_EQ(rows().size(), 4u);

    const User dana = *users.getUserById(8);
    EXPECT_TRUE(PasswordHasher::isHashed(dana.password));
    EXPECT_TRUE(users.authenticate("dana", "d"));
}

TEST_F(UsersFixture, UpdateRenamesAndKeepsTheStoredPassword)
{
    putRows({rowWith(1, "admin", "a", true, true), rowWith(2, "Bob", "b"), rowWith(3, "carl", "c")});
    ASSERT_TRUE(users.authenticate("admin", "a"));
    const auto before = rows();
    User carl = *users.getUserById(3);
    // Collides with the Bob of id 2 despite the other letter case, and the refusal must leave the
    // table untouched.
    carl.username = "bob";
    EXPECT_EQ(refusal([&] { users.updateUser(3, carl); }), "Username already exists");
    EXPECT_EQ(rows(), before);

    User bob = *users.getUserById(2);
    // The only clash is with his own record, so changing the letter case of one's own name is
    // allowed.
    bob.username = "BOB";
    bob.name = "Robert";
    EXPECT_TRUE(users.updateUser(2, bob));
    EXPECT_EQ(users.getUserById(2)->password, bob.password);  // a stored form passes through unchanged
    // An unknown id gives false, not an exception.
    EXPECT_FALSE(users.updateUser(42, bob));
    EXPECT_TRUE(users.authenticate("bob", "b"));
}

TEST_F(UsersFixture, ResetPasswordStoresTheNewHash)
{
    signInAdmin();
    const int id = users.createUser(makeUser("sara", "old"));
    EXPECT_TRUE(users.resetPassword(id, "new-secret"));
    EXPECT_TRUE(PasswordHasher::isHashed(users.getUserById(id)->password));
    EXPECT_FALSE(users.authenticate("sara", "old"));
    EXPECT_TRUE(users.authenticate("sara", "new-secret"));
    // Sara, who holds no rights, is signed in by now, yet the answer is false and not a refusal:
    // an unknown id is reported without complaint about rights.
    EXPECT_FALSE(users.resetPassword(99, "x"));
}

TEST_F(UsersFixture, LastActiveAdministratorRules)
{
    signInAdmin();  // admin, id 1
    const QString lastDelete = QStringLiteral("Cannot delete the last administrator user");
    const QString lastDeactivate = QStringLiteral("Cannot deactivate the last active administrator");

    EXPECT_EQ(refusal([&] { users.deleteUser(1); }), lastDelete);
    EXPECT_EQ(refusal([&] { users.toggleUserStatus(1); }), lastDeactivate);
    User demoted = *users.getUserById(1);
    // Still active but no longer an administrator, which has its own message; the inactive copy
    // below gets the one for deactivation.
    demoted.isAdmin = false;
    EXPECT_EQ(refusal([&] { users.updateUser(1, demoted); }),
              "Cannot remove administrator rights from the last active administrator");
    User inactive = *users.getUserById(1);
    inactive.isActive = false;
    EXPECT_EQ(refusal([&] { users.updateUser(1, inactive); }), lastDeactivate);

    // An inactive second administrator does not count.
    User second = makeUser("second", "s", {}, true);
    // Without another active administrator, neither deleting nor deactivating the first one is
    // allowed.
    second.isActive = false;
    const int secondId = users.createUser(second);
    EXPECT_EQ(refusal([&] { users.deleteUser(1); }), lastDelete);
    EXPECT_EQ(refusal([&] { users.toggleUserStatus(1); }), lastDeactivate);

    // Activating the inactive one makes the first one free to go.
    EXPECT_TRUE(users.toggleUserStatus(secondId));
    EXPECT_TRUE(users.getUserById(secondId)->isActive);
    // He may switch himself off now and remains signed in, which lets him switch himself on again
    // two lines below.
    EXPECT_TRUE(users.toggleUserStatus(1));
    EXPECT_FALSE(users.getUserById(1)->isActive);
    EXPECT_TRUE(users.toggleUserStatus(1));
    EXPECT_TRUE(users.deleteUser(1));  // deleting oneself signs one out
    EXPECT_FALSE(users.currentUser());
    // Deleting the first administrator ended the session, so the remaining one signs in before the
    // calls on the vanished id.
    ASSERT_TRUE(users.authenticate("second", "s"));
    EXPECT_FALSE(users.deleteUser(1));
    EXPECT_FALSE(users.toggleUserStatus(1));
}

TEST_F(UsersFixture, EditingOwnRecordKeepsTheRoleRights)
{
    roles.initializeDefaultRoles();
    // His own rights hold only users management; the refund right checked below can come only from
    // the role.
    User keeper = makeUser("keeper", "k", {{"settings.users_management", true}});
    keeper.roleId = 2;  // Store Manager
    const int id = users.createVerifiedUser(keeper);
    ASSERT_TRUE(users.authenticate("keeper", "k"));
    ASSERT_TRUE(users.hasAccess("pos.operations.refund"));

    // This is the stored record, without the role's rights. Saving it must add them to the session
    // again, or the signed-in user would lose refunds by changing his name.
    User renamed = *users.getUserById(id);
    renamed.name = "Keeper Two";
    EXPECT_TRUE(users.updateUser(id, renamed));
    EXPECT_EQ(users.currentUser()->name, "Keeper Two");
    EXPECT_TRUE(users.hasAccess("pos.operations.refund"));
    EXPECT_TRUE(users.hasAccess("users_management"));
}

TEST_F(UsersFixture, ChangesNeedAUsersManagerSignedIn)
{
    roles.initializeDefaultRoles();
    users.initializeDefaultUser();
    // Creation order fixes the ids used below: the administrator is 1, the cashier 2 and the
    // keeper 3. The verified route is used because nobody is signed in yet.
    users.createVerifiedUser(makeUser("cashier", "c", {{"pos.access", true}}));
    users.createVerifiedUser(
        makeUser("keeper", "k", {{"users_management", true}, {"pos.access", true}, {"pos_open_session", true}}));
    const QString notManager =
        QStringLiteral("Only an administrator or a user with the users management right can change users");

    // Nobody signed in.
    EXPECT_EQ(refusal([&] { users.createUser(makeUser("x", "x")); }), notManager);
    EXPECT_EQ(refusal([&] { users.updateUser(2, *users.getUserById(2)); }), notManager);
    EXPECT_EQ(refusal([&] { users.deleteUser(2); }), notManager);
    EXPECT_EQ(refusal([&] { users.toggleUserStatus(2); }), notManager);
    EXPECT_EQ(refusal([&] { users.resetPassword(1, "mine-now"); }), notManager);

    // A signed-in user without the right.
    ASSERT_TRUE(users.authenticate("cashier", "c"));
    EXPECT_EQ(refusal([&] { users.createUser(makeUser("x", "x")); }), notManager);
    EXPECT_EQ(refusal([&] { users.deleteUser(3); }), notManager);

    // A users manager who is no administrator.
    ASSERT_TRUE(users.authenticate("keeper", "k"));
    // The right to manage users does not extend to the admin flag, neither on a new user nor on an
    // existing one.
    EXPECT_EQ(refusal([&] { users.createUser(makeUser("boss", "b", {}, true)); }),
              "Only an administrator can change the administrator flag");
    User promoted = *users.getUserById(2);
    promoted.isAdmin = true;
    EXPECT_EQ(refusal([&] { users.updateUser(2, promoted); }),
              "Only an administrator can change the administrator flag");
    // Id 1 is the administrator; resetting his password would let the keeper sign in as him.
    EXPECT_EQ(refusal([&] { users.resetPassword(1, "mine-now"); }),
              "Only an administrator can change an administrator's password");
    EXPECT_EQ(refusal([&] {
                  users.createUser(makeUser("x", "x", {{"pos.operations.refund", true}}));
              }),
              "You cannot grant rights you do not hold: pos.operations.refund");
    // This user has no rights of his own. The role's grants count as granted by whoever assigns
    // it.
    User withRole = makeUser("y", "y");
    withRole.roleId = 3;  // Cashier: grants pos.session.view and more he does not hold
    EXPECT_TRUE(refusal([&] { users.createUser(withRole); }).startsWith("You cannot grant rights you do not hold: "));

    // Both keys are the other spelling of rights the keeper holds, pos.access and
    // pos_open_session, so nothing new is granted.
    const int created = users.createUser(makeUser("z", "z", {{"pos_access", true}, {"pos.session.open", true}}));
    EXPECT_TRUE(users.resetPassword(2, "new-cashier"));
    EXPECT_TRUE(users.toggleUserStatus(created));
    EXPECT_TRUE(users.deleteUser(created));
    // The refused resets above left the administrator's password as it was.
    EXPECT_TRUE(PasswordHasher::verify("telpu", users.getUserById(1)->password));
}

TEST_F(UsersFixture, VerifiedAccountsNeedNoSignedInUser)
{
    // The password is random and never kept, since this account is entered through signInVerified,
    // which asks for none.
    User cloud = makeUser("c@example.com", PasswordHasher::randomPassword(), {{"pos.access", true}}, true);
    const int id = users.createVerifiedUser(cloud);
    EXPECT_TRUE(PasswordHasher::isHashed(users.getUserById(id)->password));
    ASSERT_TRUE(users.signInVerified("C@EXAMPLE.COM"));
    EXPECT_TRUE(users.currentUser()->isAdmin);
    users.logout();

    User changed = *users.getUserById(id);
    // Both changes are made at once and the message for deactivation is the one reported. The rule
    // about the last administrator holds on this route as well.
    changed.isAdmin = false;
    changed.isActive = false;
    EXPECT_EQ(refusal([&] { users.updateVerifiedUser(id, changed); }),
              "Cannot deactivate the last active administrator");
    changed.isActive = true;
    // With a second active administrator the first may lose the flag.
    users.createVerifiedUser(makeUser("boss", "b", {}, true));
    EXPECT_TRUE(users.updateVerifiedUser(id, changed));
    EXPECT_EQ(refusal([&] { users.createVerifiedUser(makeUser("BOSS", "b")); }), "Username already exists");
    changed.isActive = false;
    EXPECT_TRUE(users.updateVerifiedUser(id, changed));
    // Skipping the password does not skip the check that the account is active.
    EXPECT_FALSE(users.signInVerified("c@example.com"));
}

TEST_F(UsersFixture, ACloudCashiersAccountIsNeverEnteredByTheLocalSignIn)
{
    signInAdmin();
    users.logout();
    User cloud = makeUser("c@example.com", "known-password", {{"pos.access", true}});
    // The cloud id alone closes the local sign-in: the account is active and the password tried
    // below is the right one.
    cloud.cloudUserId = QStringLiteral("u-1");
    const int id = users.createVerifiedUser(cloud);
    EXPECT_FALSE(users.verifyCredentials("c@example.com", "known-password"));
    EXPECT_FALSE(users.authenticate("c@example.com", "known-password"));

    // An edit made without the cloud id keeps whose account it is.
    signInAdmin();
    // Built anew, so it carries no cloud id. If the update stored that absence, the known password
    // would open the account locally.
    User edited = makeUser("c@example.com", "known-password", {{"pos.access", true}});
    edited.name = QStringLiteral("Renamed");
    ASSERT_TRUE(users.updateUser(id, edited));
    EXPECT_EQ(users.getUserById(id)->cloudUserId, QStringLiteral("u-1"));
    users.logout();
    EXPECT_FALSE(users.authenticate("c@example.com", "known-password"));
}

TEST_F(UsersFixture, TestUsersGetTheirRolesAndSettingPasswords)
{
    // The test accounts refer to role ids 2, 3 and 4, so the roles are created first.
    roles.initializeDefaultRoles();
    signInAdmin();
    LogCapture log;
    users.createTestUsers();
    for (const auto& [name, password, roleId] :
         {std::tuple{"cashier", "pondrex468", 3}, {"manager", "silvoke905", 2}, {"inventory", "quebramit740", 4}}) {
        const auto user = users.getUserByUsername(name);
        ASSERT_TRUE(user.has_value()) << name;
        EXPECT_EQ(user->roleId, roleId) << name;
        // The accounts carry no rights of their own; what they may do comes from the role.
        EXPECT_TRUE(user->accessRights.isEmpty()) << name;
        EXPECT_FALSE(user->isAdmin) << name;
        EXPECT_TRUE(PasswordHasher::verify(password, user->password)) << name;
    }
    const QStringList lines = log.lines();
    EXPECT_TRUE(lines.contains("✅ Created Cashier user: username=cashier (roleId: 3)"));
    EXPECT_TRUE(lines.contains("✅ Created Inventory Manager user: username=inventory (roleId: 4)"));
    EXPECT_TRUE(lines.contains("🎉 Successfully created 3 test user(s) with role-based permissions!"));
    EXPECT_TRUE(lines.contains("   Store Manager: username=manager"));
    EXPECT_TRUE(lines.contains("   3. Login as \"manager\" → Permissions from Store Manager role"));
    for (const auto& line : lines) {
        EXPECT_FALSE(line.contains("pondrex468") || line.contains("silvoke905") || line.contains("quebramit740"));
    }

    // The second run must find all three accounts and create none.
    LogCapture again;
    users.createTestUsers();
    EXPECT_TRUE(again.lines().contains("ℹ️  Cashier user already exists"));
    EXPECT_TRUE(again.lines().contains(
        "ℹ️  All test users already exist. Use updateTestUserPermissions() to assign roles."));

    const int cashierId = *users.getUserByUsername("cashier")->id;
    User changed = *users.getUserById(cashierId);
    // Spoils both things the update has to repair: the role, and an own entry that would override
    // the role by denying POS access.
    changed.roleId = 4;
    changed.accessRights = {{"pos.access", false}};
    users.updateUser(cashierId, changed);
    LogCapture update;
    users.createOrUpdateTestUsers();
    EXPECT_EQ(users.getUserById(cashierId)->roleId, 3);
    EXPECT_TRUE(users.getUserById(cashierId)->accessRights.isEmpty());
    EXPECT_TRUE(update.lines().contains("✅ Updated Cashier with role assignment (roleId: 3)"));
    EXPECT_TRUE(update.lines().contains("🎉 Successfully updated 3 test user(s) with role-based permissions!"));
    EXPECT_TRUE(update.lines().contains("   Inventory Manager: 📋 Inherits from Inventory Manager role"));
    EXPECT_EQ(update.lines().first(), "🔄 Creating/updating test users...");
}

TEST_F(UsersFixture, NoPasswordReachesTheLog)
{
    LogCapture log;
    signInAdmin();
    const int id = users.createUser(makeUser("sara", "sara-secret-1"));
    users.authenticate("sara", "sara-secret-1");
    users.authenticate("sara", "wrong-secret-2");
    // Sara's sign-in replaced the administrator, who must be back for the password reset.
    users.authenticate("admin", "telpu");
    users.resetPassword(id, "sara-secret-3");
    // A plain row written after the start takes the path that hashes at sign-in, so that path is
    // checked for leaks too.
    putRows({rowWith(9, "legacy", "legacy-secret-4")});
    users.authenticate("legacy", "legacy-secret-4");
    for (const auto& line : log.lines()) {
        // The beginnings are enough: "sara-secret" covers both her first and her reset password.
        for (const char* secret : {"telpu", "sara-secret", "wrong-secret", "legacy-secret"}) {
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        }
    }
}

TEST_F(UsersFixture, InactiveSoleAdministratorIsKept)
{
    // The only administrator is already inactive; being inactive does not make him free to delete.
    Json admin = rowWith(1, "admin", "a", false, true);
    Json keeper = rowWith(2, "keeper", "k");
    // rowWith takes no rights, so the entry goes straight into the row; it lets the keeper get
    // past the manager check and reach the rule under test.
    keeper["access_rights"] = Json{{"settings.users_management", true}};
    putRows({admin, keeper});
    signInAs("keeper");
    EXPECT_EQ(refusal([&] { users.deleteUser(1); }), "Cannot delete the last administrator user");
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(UsersFixture, ConcurrentCreationsLoseNothing)
{
    // Starts the store before the threads run, so they compete over creations only.
    users.getAllUsers();
    constexpr int kEach = 15;
    const auto createMany = [this](const QString& prefix) {
        // The prefixes differ between the threads, so no name is refused and a missing row can
        // only mean a lost write.
        for (int i = 0; i < kEach; ++i) users.createVerifiedUser(makeUser(prefix + QString::number(i), "p"));
    };
    std::thread a(createMany, QStringLiteral("a"));
    std::thread b(createMany, QStringLiteral("b"));
    a.join();
    b.join();
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u * kEach);
    std::set<int> ids;
    for (const auto& row : stored) ids.insert(row["id"].get<int>());
    // Two creations reading the same highest id would give a duplicate, which the set swallows,
    // leaving fewer than 30.
    EXPECT_EQ(ids.size(), 2u * kEach);
    // Thirty different ids with 30 as the highest show that numbering went on without a jump.
    EXPECT_EQ(*ids.rbegin(), 2 * kEach);
}
