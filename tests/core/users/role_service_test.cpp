/*
 * Exercises the role service against the fixture's table store: default roles, naming, id
 * assignment, timestamps, unreadable rows and who may change what. Most tests act as the
 * administrator signed in by SetUp; the permission test switches users, because the service judges
 * a change by whoever is signed in at that moment. Refused changes throw PosError and are compared
 * by message, while an unknown id makes update and delete return false. Several tests write rows
 * straight to the store to get ids or damaged data that the service itself would not produce.
 */
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "support/log_capture.h"
#include "users_fixture.h"

namespace {

class RoleServiceTest : public UsersFixture {
protected:
    // Creating, updating and deleting roles are refused when nobody is signed in, so each test
    // starts with an administrator.
    void SetUp() override { signInAdmin(); }

    static Role custom(const QString& name, RightsMap permissions = {})
    {
        // The id is left unset because createRole assigns it and returns it.
        Role r;
        r.name = name;
        r.description = QStringLiteral("custom");
        r.permissions = std::move(permissions);
        return r;
    }

    // Refusal message of a call, empty when it does not throw.
    template <typename Fn>
    static QString refusal(Fn&& fn)
    {
        // Only PosError is turned into text; an exception of an unrelated type escapes and fails
        // the test.
        try {
            fn();
        } catch (const PosError& e) {
            return e.message();
        }
        return QString();
    }
};

}  // namespace

TEST_F(RoleServiceTest, DefaultRolesOnAnEmptyTableOnly)
{
    // The capture must exist before the call whose lines it is to collect.
    LogCapture log;
    roles.initializeDefaultRoles();
    const auto stored = roles.getRoles();
    ASSERT_EQ(stored.size(), 4u);
    const QStringList names{"Administrator", "Store Manager", "Cashier", "Inventory Manager"};
    // Ids follow creation order from 1. Other tests rely on this when they use 2 for Store Manager
    // and 3 for Cashier.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stored[i].id, i + 1);
        EXPECT_EQ(stored[i].name, names[i]);
        EXPECT_TRUE(stored[i].isSystem);
    }
    EXPECT_EQ(log.lines(),
              QStringList({"🔐 Creating default system roles...", "✅ Created Administrator role",
                           "✅ Created Store Manager role", "✅ Created Cashier role", "✅ Created Inventory Manager role",
                           "🎉 Default roles initialized successfully!"}));

    const auto before = roleRows();
    // The table already has rows, so a second call must change nothing, neither adding duplicates
    // nor resetting roles.
    roles.initializeDefaultRoles();
    EXPECT_EQ(roleRows(), before);
    EXPECT_EQ(roles.getSystemRoles().size(), 4u);
    EXPECT_TRUE(roles.getCustomRoles().empty());
}

TEST_F(RoleServiceTest, DefaultRolesNeedNobodySignedIn)
{
    // The defaults are created without the manager check that createRole applies, so they can be
    // set up before anyone signs in.
    users.logout();
    roles.initializeDefaultRoles();
    EXPECT_EQ(roles.getRoles().size(), 4u);
}

TEST_F(RoleServiceTest, NamesAreUniqueIgnoringLetterCase)
{
    roles.initializeDefaultRoles();
    EXPECT_EQ(refusal([&] { roles.createRole(custom("cashier")); }), "Role name already exists");
    EXPECT_EQ(roles.getRoles().size(), 4u);
    EXPECT_EQ(roles.getRoleByName("STORE manager")->id, 2);
    EXPECT_FALSE(roles.getRoleByName("Nobody").has_value());
}

TEST_F(RoleServiceTest, NewIdsFollowTheLargestStored)
{
    // Ids 1, 2 and 5 leave a gap, which shows that the next id is the largest plus one, 6, and not
    // the row count plus one or the first free number.
    store.writeTable(RoleService::kTable,
                     {custom("a").copyWith(1, Clock::now()).toJson(), custom("b").copyWith(2, Clock::now()).toJson(),
                      custom("e").copyWith(5, Clock::now()).toJson()});
    EXPECT_EQ(roles.createRole(custom("f")), 6);
    EXPECT_TRUE(roles.deleteRole(6));
    // Once 6 is deleted the largest stored id is 5 again, so 6 is handed out a second time. An id
    // kept elsewhere after a delete may come to mean another role.
    EXPECT_EQ(roles.createRole(custom("g")), 6);
}

TEST_F(RoleServiceTest, CreateStampsNow)
{
    const QDateTime now(QDate(2025, 4, 4), QTime(10, 0));
    Role r = custom("dated");
    // Dates supplied by the caller must be replaced by the clock's time on creation.
    r.createdAt = r.updatedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    Clock::setFixed(now);
    const int id = roles.createRole(r);
    // The fixed time is shared state, so it is released as soon as the role has been created.
    Clock::reset();
    const Role stored = *roles.getRoleById(id);
    EXPECT_EQ(stored.createdAt, now);
    EXPECT_EQ(stored.updatedAt, now);
}

TEST_F(RoleServiceTest, UpdateRenamesAndRefusesTakenNames)
{
    store.writeTable(RoleService::kTable, {custom("Two").copyWith(2, Clock::now()).toJson(),
                                           custom("Five").copyWith(5, Clock::now()).toJson()});
    EXPECT_EQ(refusal([&] { roles.updateRole(5, custom("two")); }), "Role name already exists");
    EXPECT_EQ(roles.getRoleById(5)->name, "Five");

    // FIVE equals the role's own stored name when case is ignored, so the uniqueness check has to
    // leave out the row being updated. Otherwise a change of letter case would be refused.
    Role renamed = custom("FIVE", {{"pos.access", true}});
    EXPECT_TRUE(roles.updateRole(5, renamed));
    EXPECT_EQ(roles.getRoleById(5)->name, "FIVE");
    EXPECT_TRUE(roles.getRoleById(5)->permissions.granted("pos.access"));

    const auto before = roleRows();
    EXPECT_FALSE(roles.updateRole(42, custom("x")));
    EXPECT_EQ(roleRows(), before);
}

TEST_F(RoleServiceTest, DeleteRefusesSystemRoles)
{
    roles.initializeDefaultRoles();
    const auto before = roleRows();
    // A system role is refused with an exception, while an id that does not exist just returns
    // false.
    EXPECT_EQ(refusal([&] { roles.deleteRole(3); }), "Cannot delete system roles");
    EXPECT_EQ(roleRows(), before);
    EXPECT_FALSE(roles.deleteRole(99));
    const int id = roles.createRole(custom("Temp"));
    EXPECT_TRUE(roles.deleteRole(id));
    EXPECT_FALSE(roles.getRoleById(id).has_value());
}

TEST_F(RoleServiceTest, UnreadableRows)
{
    // Null permissions read as an empty map. The second row lacks a name, which makes decoding it
    // throw.
    store.writeTable(
        RoleService::kTable,
        {Json{{"id", 1}, {"name", "Ok"}, {"description", ""}, {"permissions", nullptr}},
         Json{{"id", 2}, {"description", "no name"}}, Json{{"id", 3}, {"name", "Later"}, {"description", ""}}});
    EXPECT_TRUE(roles.getRoleById(1)->permissions.isEmpty());
    EXPECT_THROW(roles.getRoles(), FormatError);
    EXPECT_THROW(roles.getRoleById(2), FormatError);
    // The search decodes rows in order and stops at the match, so row 1 is found before the
    // damaged row 2 is reached.
    EXPECT_EQ(roles.getRoleByName("ok")->id, 1);
    EXPECT_THROW(roles.getRoleByName("Later"), FormatError);  // a row before it has no name
    // getAllRoles does not fail on the nameless row, so all three rows are still counted.
    EXPECT_EQ(roles.getAllRoles().size(), 3u);
}

TEST_F(RoleServiceTest, ChangesNeedAManagerAndOnlyAdministratorsEditSystemRoles)
{
    roles.initializeDefaultRoles();
    const int customId = roles.createRole(custom("Night", {{"pos.access", true}}));
    // This user may manage roles but is no administrator, and holds pos.access as the one other
    // right to pass on.
    users.createVerifiedUser(makeUser("keeper", "pw", {{"settings.users_management", true}, {"pos.access", true}}));

    users.logout();
    const QString notManager =
        QStringLiteral("Only an administrator or a user with the users management right can change roles");
    EXPECT_EQ(refusal([&] { roles.createRole(custom("X")); }), notManager);
    EXPECT_EQ(refusal([&] { roles.updateRole(customId, custom("Night")); }), notManager);
    EXPECT_EQ(refusal([&] { roles.deleteRole(customId); }), notManager);

    signInAs("keeper");
    const QString notAdmin = QStringLiteral("Only an administrator can change system roles");
    Role cashier = *roles.getRoleById(3);
    cashier.permissions.set("pos.operations.refund", true);
    // The edit also adds a refund right that keeper lacks, yet the message is the one about system
    // roles, so that rule is applied before the check on granted rights.
    EXPECT_EQ(refusal([&] { roles.updateRole(3, cashier); }), notAdmin);
    Role promoted = custom("Night");
    // Turning a custom role into a system role needs an administrator too, so the incoming flag
    // matters as well as the stored one.
    promoted.isSystem = true;
    EXPECT_EQ(refusal([&] { roles.updateRole(customId, promoted); }), notAdmin);

    EXPECT_EQ(refusal([&] {
                  roles.updateRole(customId, custom("Night", {{"pos.reports", true}}));
              }),
              "You cannot grant rights you do not hold: pos.reports");
    EXPECT_EQ(refusal([&] {
                  roles.createRole(custom("Wide", {{"analytics.view", true}}));
              }),
              "You cannot grant rights you do not hold: analytics.view");
    // keeper has no pos_access entry, but its alias partner pos.access is held, so granting the
    // flat name is allowed.
    EXPECT_TRUE(roles.updateRole(customId, custom("Night", {{"pos_access", true}, {"pos.access", false}})));
    EXPECT_TRUE(roles.deleteRole(customId));

    users.logout();
    signInAdmin();
    // The same edited copy that was refused to keeper goes through for the administrator, who
    // holds every right and may change system roles.
    EXPECT_TRUE(roles.updateRole(3, cashier));
    EXPECT_TRUE(roles.getRoleById(3)->permissions.granted("pos.operations.refund"));
}
