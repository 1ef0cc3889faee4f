/*
 * Checks how a role record is read from and written to its JSON row, how two roles compare, and
 * what the four built-in system roles contain. The record tests build rows by hand, pass them
 * through Role::fromJson and compare the result or expect a FormatError. The system role test runs
 * one table of expected names and counts, then looks at single keys by position, so the order in
 * which a role lists its permissions is part of what is fixed here.
 */
#include "core/users/role.h"
#include "core/common/format_error.h"
#include "core/users/access_rights.h"

#include <gtest/gtest.h>

namespace {

int countTrue(const RightsMap& map)
{
    // A key stored as false adds to size() but not to this count, which is why the two numbers can
    // differ for one role.
    return static_cast<int>(std::count_if(map.begin(), map.end(), [](const auto& e) { return e.second; }));
}

}  // namespace

TEST(RoleRecord, ReadsAndWritesItsCamelCaseRow)
{
    const Json row{
        {"id", 5},
        {"name", "Night shift"},
        {"description", ""},
        {"permissions", {{"pos.access", true}, {"pos.refund", false}}},
        {"isSystem", false},
        {"createdAt", "2025-01-31T14:05:09.123"},
        {"updatedAt", "2025-01-31T14:05:10.000"},
    };
    const Role r = Role::fromJson(row);
    EXPECT_EQ(r.id, 5);
    EXPECT_EQ(r.permissions.size(), 2);
    // Comparing the dumped text holds the writer to the same key names and to the same date form,
    // including the milliseconds in "10.000".
    EXPECT_EQ(r.toJson().dump(), row.dump());
    // The text counts keys, not grants: pos.refund is false and still makes it 2.
    EXPECT_EQ(r.toString(), "Role(id: 5, name: Night shift, permissions: 2 keys)");
}

TEST(RoleRecord, LenientAndStrictFields)
{
    const QDateTime readTime(QDate(2025, 3, 3), QTime(3, 3));
    // Dates absent from the row fall back to the clock at reading, so the clock is held still to
    // allow an exact comparison below.
    Clock::setFixed(readTime);
    // A null permissions value reads as an empty map, an absent id stays unset and an absent
    // isSystem becomes false.
    const Role r = Role::fromJson(Json{{"name", "A"}, {"description", "d"}, {"permissions", nullptr}});
    Clock::reset();
    EXPECT_FALSE(r.id.has_value());
    EXPECT_TRUE(r.permissions.isEmpty());
    EXPECT_FALSE(r.isSystem);
    EXPECT_EQ(r.createdAt, readTime);
    EXPECT_EQ(r.updatedAt, readTime);

    const Json base{{"name", "A"}, {"description", "d"}};
    struct Case {
        const char* what;
        const char* key;
        Json value;
    };
    // Each case spoils one key of a readable row, so a throw points to that key. Permissions may
    // be null, as above, but not a list, even an empty one; isSystem takes no number in place of a
    // boolean.
    const std::vector<Case> unreadable{
        {"name missing", "name", nullptr},
        {"description a number", "description", 1},
        {"permission as text", "permissions", Json{{"pos.access", "true"}}},
        {"permissions a list", "permissions", Json::array()},
        {"date unparsable", "createdAt", "31/01/2025"},
        {"isSystem as 1", "isSystem", 1},
    };
    for (const auto& c : unreadable) {
        // A fresh copy for each case keeps one bad value from causing the next case's throw.
        Json row = base;
        row[c.key] = c.value;
        EXPECT_THROW(Role::fromJson(row), FormatError) << c.what;
    }
}

TEST(RoleRecord, EqualityFollowsTheId)
{
    // The two roles differ in name and permissions, so any equality found below can only come from
    // their ids.
    Role a = Role::createCashierRole();
    Role b = Role::createStoreManagerRole();
    EXPECT_EQ(a, b);  // both without id
    a.id = 1;
    // A set id and an unset one make the roles unequal.
    EXPECT_NE(a, b);
    b.id = 1;
    EXPECT_EQ(a, b);
}

TEST(RoleRecord, CopyWithStampsIdsAndDates)
{
    const Role r = Role::createCashierRole();
    const QDateTime t(QDate(2025, 5, 5), QTime(5, 5));
    const Role c = r.copyWith(9, t);
    EXPECT_EQ(c.id, 9);
    EXPECT_EQ(c.updatedAt, t);
    EXPECT_EQ(c.createdAt, r.createdAt);
    // The third argument replaces createdAt; without it, as in the call above, the original date
    // is kept.
    EXPECT_EQ(r.copyWith(9, t, t).createdAt, t);
    EXPECT_EQ(c.permissions, r.permissions);
}

TEST(SystemRoles, NamesDescriptionsAndPermissionLists)
{
    struct Case {
        Role role;
        const char* name;
        const char* description;
        // Entries in the map, whether true or false; granted counts the true ones. The cashier has
        // 23 keys with 5 granted, so 18 are written out as false.
        int keys;
        int granted;
    };
    const std::vector<Case> cases{
        {Role::createAdminRole(), "Administrator", "Full system access with all permissions", 0, 0},
        {Role::createStoreManagerRole(), "Store Manager",
         "Full operational access including sales, inventory, and financial data", 47, 47},
        {Role::createCashierRole(), "Cashier", "Basic POS operations only, no administrative access", 23, 5},
        {Role::createInventoryManagerRole(), "Inventory Manager",
         "Full inventory and product management, limited POS access", 27, 22},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.role.name, c.name);
        EXPECT_EQ(c.role.description, c.description);
        EXPECT_TRUE(c.role.isSystem) << c.name;
        EXPECT_FALSE(c.role.id.has_value()) << c.name;
        EXPECT_EQ(c.role.permissions.size(), c.keys) << c.name;
        EXPECT_EQ(countTrue(c.role.permissions), c.granted) << c.name;
    }

    const RightsMap cashier = Role::createCashierRole().permissions;
    EXPECT_EQ(cashier.keys().mid(0, 4),
              QStringList({"pos.dashboard", "pos.access", "pos.session.open", "pos.session.close"}));
    // The table above fixes the cashier's grants at 5, so these five keys are all of them.
    for (const char* key : {"pos.access", "pos.session.open", "pos.session.view", "pos.operations.create_order",
                            "pos.operations.manage_customers"}) {
        EXPECT_TRUE(cashier.granted(key)) << key;
    }
    EXPECT_EQ(cashier.keys().last(), "system.settings");

    const RightsMap manager = Role::createStoreManagerRole().permissions;
    EXPECT_EQ(manager.keys().first(), "pos.dashboard");
    EXPECT_EQ(manager.keys()[5], "pos.financial.all");
    EXPECT_EQ(manager.keys().last(), "system.settings");

    const RightsMap inventory = Role::createInventoryManagerRole().permissions;
    EXPECT_FALSE(inventory.contains("purchasing.access"));
    // Positions count from 0: the purchasing key is the 18th entry and pos.dashboard follows it
    // directly, so moving or inserting an earlier key breaks both checks.
    EXPECT_EQ(inventory.keys()[17], "purchasing.create_po");
    EXPECT_EQ(inventory.keys()[18], "pos.dashboard");
    // The key is present, at position 18, but stored as false.
    EXPECT_FALSE(inventory.granted("pos.dashboard"));
    EXPECT_TRUE(inventory.granted("pos.access"));

    // Every key a system role names is a catalogue key or one of the app keys.
    for (const auto& c : cases) {
        for (const auto& key : c.role.permissions.keys()) {
            // A mistyped key in a system role belongs to neither set and is printed by name.
            EXPECT_TRUE(AccessRights::catalogue().contains(key) || AccessRights::outsideCatalogue().contains(key))
                << key.toStdString();
        }
    }
}
