#pragma once

#include "core/common/json.h"
#include "core/common/time.h"
#include "core/users/rights_map.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A local user account: one row of the table "users". The record owns its
// rights map; a copy never shares it with the original.
struct User {
    std::optional<int> id;  // assigned by the user store on creation
    QString username;       // unique in "users", ignoring letter case
    QString password;       // the stored (hashed) form once stored
    QString name;
    QString email;
    bool isActive = true;  // an inactive user cannot sign in
    bool isAdmin = false;  // passes every right check
    std::optional<int> roleId;
    RightsMap accessRights;  // the user's own rights
    QDateTime createdAt = Clock::now();
    QDateTime updatedAt = Clock::now();
    // The cloud service's id of the person, on the account a cloud cashier
    // sign-in made for him: that account is entered only through the cloud
    // sign-in, never by the local one. None on every other account.
    std::optional<QString> cloudUserId;
    // The employee id the cloud gave the person at the last online sign-in,
    // when it gave one; for the operations of a sign-in while the cloud
    // cannot be reached.
    std::optional<QString> cloudEmployeeId;

    // The row of "users": the eleven keys in their fixed order, then
    // "cloud_user_id" and "cloud_employee_id" on a cloud cashier's account
    // only.
    Json toJson() const;
    // Reads a row; throws a FormatError when a required field is missing or
    // a field holds a value of another kind (booleans are JSON booleans only).
    static User fromJson(const Json& row);

    // A copy stamped with the current time as updatedAt; change its fields
    // afterwards. Username, e-mail and createdAt are the original's.
    User copyWith() const;

    // The record check: an administrator holds every key; anyone else holds
    // what the own map grants (an absent key counts as false).
    bool hasAccess(const QString& key) const;
    // "Administrator", "POS User" (holds pos_access itself) or "Limited User".
    QString roleDisplay() const;
    // For logs; never carries the password.
    QString toString() const;

    // The 82 catalogue keys in their order, every value false / true; each
    // call gives a new map.
    static RightsMap getDefaultAccessRights();
    static RightsMap getAdminAccessRights();
};
