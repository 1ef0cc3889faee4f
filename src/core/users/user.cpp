/*
 * Converts a user account to and from its JSON row and answers right checks from the record alone.
 * Rights coming from a role are not looked up here, so the answers cover them only when the caller
 * has already merged them into accessRights.
 */
#include "core/users/user.h"

#include "core/common/json_fields.h"
#include "core/users/access_rights.h"

using namespace JsonFields;

Json User::toJson() const
{
    Json row{
        {"id", optionalIntJson(id)},
        {"username", username},
        {"password", password},
        {"name", name},
        {"email", email},
        {"is_active", isActive},
        {"is_admin", isAdmin},
        {"role_id", optionalIntJson(roleId)},
        {"access_rights", accessRights.toJson()},
        {"created_at", Time::toLocalIso(createdAt)},
        {"updated_at", Time::toLocalIso(updatedAt)},
    };
    // Written only when set, so a local account's row lacks the keys altogether and reads back as
    // having no cloud id.
    if (cloudUserId) row["cloud_user_id"] = *cloudUserId;
    if (cloudEmployeeId) row["cloud_employee_id"] = *cloudEmployeeId;
    return row;
}

User User::fromJson(const Json& row)
{
    requireObject(row);
    User u;
    u.id = optionalInt(row, "id");
    u.username = requireText(row, "username");
    u.password = requireText(row, "password");
    u.name = requireText(row, "name");
    u.email = requireText(row, "email");
    // A row without these flags reads as an active user who is no administrator.
    u.isActive = boolOr(row, "is_active", true);
    u.isAdmin = boolOr(row, "is_admin", false);
    u.roleId = optionalInt(row, "role_id");
    const auto rights = row.find("access_rights");
    // A row without the key hands over a JSON null in its place; the name is passed along with the
    // value.
    u.accessRights = RightsMap::fromJson(rights == row.end() ? Json() : *rights, "access_rights");
    u.createdAt = requireDate(row, "created_at");
    u.updatedAt = requireDate(row, "updated_at");
    u.cloudUserId = optionalText(row, "cloud_user_id");
    u.cloudEmployeeId = optionalText(row, "cloud_employee_id");
    return u;
}

User User::copyWith() const
{
    User copy = *this;
    copy.updatedAt = Clock::now();
    return copy;
}

// The administrator flag wins over the map, even where the map holds false for the key.
bool User::hasAccess(const QString& key) const { return isAdmin || accessRights.granted(key); }

QString User::roleDisplay() const
{
    if (isAdmin) return QStringLiteral("Administrator");
    if (hasAccess(QStringLiteral("pos_access"))) return QStringLiteral("POS User");
    return QStringLiteral("Limited User");
}

QString User::toString() const
{
    // The four texts go in through one arg() call, so a name containing "%1" is not taken for a
    // placeholder.
    return QStringLiteral("User(id: %1, username: %2, name: %3, role: %4)")
        .arg(id ? QString::number(*id) : QStringLiteral("null"), username, name, roleDisplay());
}

RightsMap User::getDefaultAccessRights() { return RightsMap::allOf(AccessRights::catalogue(), false); }

RightsMap User::getAdminAccessRights() { return RightsMap::allOf(AccessRights::catalogue(), true); }
