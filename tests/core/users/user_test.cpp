/*
 * Checks how a user record is read from its stored JSON row and written back, and what its copies,
 * rights maps and text form give. The tests on rows start from one complete row and drop or
 * replace single fields, so a failure points to the field that was changed. Written rows are also
 * compared as dumped text, which makes the key order part of what is tested. One test replaces the
 * global clock for a moment and has to reset it before it ends.
 */
#include "core/users/user.h"
#include "core/common/format_error.h"
#include "core/users/access_rights.h"

#include <gtest/gtest.h>

namespace {

// The flags hold the opposite of their defaults (inactive, administrator), so a reader that
// skipped them would be noticed. The two spellings of the POS right carry different values, which
// shows that reading keeps them as separate keys.
Json fullRow()
{
    return Json{
        {"id", 3},
        {"username", "sara"},
        {"password", "pbkdf2_sha256$1$abc$def"},
        {"name", "Sara"},
        {"email", "sara@example.com"},
        {"is_active", false},
        {"is_admin", true},
        {"role_id", 2},
        {"access_rights", {{"pos.access", true}, {"pos_access", false}}},
        {"created_at", "2025-01-31T14:05:09.123"},
        {"updated_at", "2025-02-01T08:00:00.000"},
    };
}

// Takes the row by value, so the erase touches only this copy; a key that is absent changes
// nothing.
Json without(Json row, const char* key)
{
    row.erase(key);
    return row;
}

// Replaces the value of a key the row has, or adds the key. The cloud id test relies on an added
// key landing last in the dump.
Json with(Json row, const char* key, Json value)
{
    row[key] = std::move(value);
    return row;
}

}  // namespace

TEST(UserRecord, ReadsAndWritesItsRowInKeyOrder)
{
    const User u = User::fromJson(fullRow());
    EXPECT_EQ(u.id, 3);
    EXPECT_EQ(u.username, "sara");
    EXPECT_FALSE(u.isActive);
    EXPECT_TRUE(u.isAdmin);
    EXPECT_EQ(u.roleId, 2);
    EXPECT_EQ(u.accessRights.keys(), QStringList({"pos.access", "pos_access"}));
    // The fraction .123 has to arrive as 123 milliseconds.
    EXPECT_EQ(u.createdAt, QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9, 123)));
    EXPECT_EQ(u.toJson(), fullRow());
    EXPECT_EQ(u.toJson().dump(), fullRow().dump());  // same keys in the same order
}

TEST(UserRecord, ACloudCashiersIdComesLastAndOnlyWhenSet)
{
    const Json row = with(fullRow(), "cloud_user_id", "u-1");
    const User u = User::fromJson(row);
    EXPECT_EQ(u.cloudUserId, QStringLiteral("u-1"));
    EXPECT_EQ(u.toJson().dump(), row.dump());
    // Without a cloud id the key is left out altogether, unlike id and role_id, which are written
    // as null.
    EXPECT_FALSE(User::fromJson(fullRow()).toJson().contains("cloud_user_id"));
}

TEST(UserRecord, MissingOptionalFieldsTakeTheirDefaults)
{
    Json row = fullRow();
    for (const char* key : {"id", "is_active", "is_admin", "role_id", "access_rights"}) row.erase(key);
    const User u = User::fromJson(row);
    EXPECT_FALSE(u.id.has_value());
    EXPECT_TRUE(u.isActive);
    EXPECT_FALSE(u.isAdmin);
    EXPECT_FALSE(u.roleId.has_value());
    EXPECT_TRUE(u.accessRights.isEmpty());
    // With an empty map and no admin flag, each right in the catalogue has to be refused.
    for (const auto& key : AccessRights::catalogue()) EXPECT_FALSE(AccessRights::check(u, key));

    // The defaults aren't written the way they came in: the missing id and role become explicit
    // nulls, and the missing rights an empty object.
    const Json written = u.toJson();
    EXPECT_TRUE(written["id"].is_null());
    EXPECT_TRUE(written["role_id"].is_null());
    EXPECT_EQ(written["access_rights"], Json::object());

    // An explicit null in these fields counts as a missing one, so is_active null still gives an
    // active user.
    Json nulls = fullRow();
    for (const char* key : {"id", "is_active", "is_admin", "role_id", "access_rights"}) nulls[key] = nullptr;
    const User n = User::fromJson(nulls);
    EXPECT_TRUE(n.isActive);
    EXPECT_FALSE(n.isAdmin);
    EXPECT_TRUE(n.accessRights.isEmpty());
}

TEST(UserRecord, UnreadableRowsFailWithAFormatError)
{
    struct Case {
        const char* what;
        Json row;
    };
    // Apart from the first, each row differs from the full one in a single field. Values aren't
    // converted to fit: 1 is no boolean, "3" is no id, and 2.5 isn't cut down to role 2. Null is
    // refused for the email and for a single right, though it's accepted for the whole rights map.
    const std::vector<Case> cases{
        {"not an object", Json::array()},
        {"username missing", without(fullRow(), "username")},
        {"password missing", without(fullRow(), "password")},
        {"name missing", without(fullRow(), "name")},
        {"email missing", without(fullRow(), "email")},
        {"username a number", with(fullRow(), "username", 7)},
        {"email null", with(fullRow(), "email", nullptr)},
        {"created_at missing", without(fullRow(), "created_at")},
        {"updated_at missing", without(fullRow(), "updated_at")},
        {"created_at unparsable", with(fullRow(), "created_at", "yesterday")},
        {"created_at a number", with(fullRow(), "created_at", 1700000000)},
        {"is_active 1", with(fullRow(), "is_active", 1)},
        {"is_admin \"true\"", with(fullRow(), "is_admin", "true")},
        {"a right as 1", with(fullRow(), "access_rights", Json{{"pos.access", 1}})},
        {"a right null", with(fullRow(), "access_rights", Json{{"pos.access", nullptr}})},
        {"rights a list", with(fullRow(), "access_rights", Json::array({"pos.access"}))},
        {"id as text", with(fullRow(), "id", "3")},
        {"role_id fractional", with(fullRow(), "role_id", 2.5)},
        {"cloud_user_id a number", with(fullRow(), "cloud_user_id", 7)},
    };
    for (const auto& c : cases) EXPECT_THROW(User::fromJson(c.row), FormatError) << c.what;
}

TEST(UserRecord, DatesWithAndWithoutFractionsRead)
{
    // Covers no fraction, three digits and six; only that they are read is checked, not the value
    // they give.
    for (const char* text : {"2025-01-31T14:05:09", "2025-01-31T14:05:09.123", "2025-01-31T14:05:09.123456"}) {
        EXPECT_NO_THROW(User::fromJson(with(fullRow(), "created_at", text))) << text;
    }
}

TEST(UserRecord, CopyWithStampsNowAndOwnsItsMap)
{
    const QDateTime later(QDate(2025, 6, 1), QTime(9, 0));
    const User original = User::fromJson(fullRow());
    // Holds the clock still so that the copy's stamp can be compared exactly. It is released
    // before the checks, so they and later tests run on the real clock.
    Clock::setFixed(later);
    User copy = original.copyWith();
    Clock::reset();
    EXPECT_EQ(copy.updatedAt, later);
    EXPECT_EQ(copy.createdAt, original.createdAt);
    // Only the update stamp may differ, so it is taken out of both rows and the rest must match.
    Json a = copy.toJson(), b = original.toJson();
    a.erase("updated_at");
    b.erase("updated_at");
    EXPECT_EQ(a, b);
    // The right was true in the shared source row; if the copy used the same map, this change
    // would show in the original.
    copy.accessRights.set(QStringLiteral("pos.access"), false);
    EXPECT_TRUE(original.accessRights.granted(QStringLiteral("pos.access")));
}

TEST(UserRecord, DefaultAndAdminMaps)
{
    RightsMap a = User::getDefaultAccessRights();
    const RightsMap b = User::getDefaultAccessRights();
    ASSERT_EQ(a.keys(), AccessRights::catalogue());
    // Changes one default map after the second was fetched; a map shared between calls would then
    // show a granted right in the loop below.
    a.set(QStringLiteral("pos.access"), true);
    for (const auto& [key, value] : b) EXPECT_FALSE(value) << key.toStdString();
    const RightsMap admin = User::getAdminAccessRights();
    EXPECT_EQ(admin.keys(), AccessRights::catalogue());
    for (const auto& [key, value] : admin) EXPECT_TRUE(value) << key.toStdString();
}

TEST(UserRecord, RoleDisplayAndTextForm)
{
    User u;
    u.id = 4;
    u.username = QStringLiteral("omar");
    u.name = QStringLiteral("Omar");
    u.password = QStringLiteral("secret-value");
    u.accessRights = {{"pos.access", true}};
    EXPECT_EQ(u.roleDisplay(), "Limited User");  // the label checks pos_access itself, without aliases
    u.accessRights.set(QStringLiteral("pos_access"), true);
    EXPECT_EQ(u.roleDisplay(), "POS User");
    // The POS right is still set here, so this also shows that the admin flag takes precedence in
    // the label.
    u.isAdmin = true;
    EXPECT_EQ(u.roleDisplay(), "Administrator");
    EXPECT_EQ(u.toString(), "User(id: 4, username: omar, name: Omar, role: Administrator)");
    EXPECT_FALSE(u.toString().contains(u.password));
}
