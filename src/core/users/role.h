#pragma once

#include "core/common/json.h"
#include "core/common/time.h"
#include "core/users/rights_map.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A named set of permissions: one row of the table "roles" (camelCase keys).
// Two roles are equal when their ids are (two roles without an id are equal).
struct Role {
    std::optional<int> id;  // assigned by the role store on creation
    QString name;           // unique in "roles", ignoring letter case
    QString description;
    RightsMap permissions;
    bool isSystem = false;  // the four built-in roles; cannot be deleted
    QDateTime createdAt = Clock::now();
    QDateTime updatedAt = Clock::now();

    Json toJson() const;
    // Reads a row; throws a FormatError when name or description is missing,
    // a permission is not a boolean or a date is unparsable. Missing dates
    // read as the time of the read.
    static Role fromJson(const Json& row);

    // A copy with this id and updatedAt, and createdAt when given.
    Role copyWith(std::optional<int> newId, const QDateTime& newUpdatedAt,
                  const std::optional<QDateTime>& newCreatedAt = std::nullopt) const;

    bool operator==(const Role& other) const { return id == other.id; }

    // For logs.
    QString toString() const;

    // The four system roles, without id, stamped now.
    static Role createAdminRole();
    static Role createStoreManagerRole();
    static Role createCashierRole();
    static Role createInventoryManagerRole();
};
