#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One address of a partner, kept inside the partner's row (as part of the
// JSON text under "addresses"). Nothing hands out address ids: the address
// dialog keeps the id of an edited address and gives a new one none.
struct PartnerAddress {
    std::optional<long long> id;
    long long partnerId = 0;  // the partner's id when the address was made, 0 for a new partner
    QString label;            // the name the address is listed under
    QString street;
    std::optional<QString> street2;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> zip;
    std::optional<QString> country;
    bool isDefault = false;
    QDateTime createdAt;  // invalid: none
    QDateTime updatedAt;  // invalid: none

    // Strict: a value of the wrong kind throws a FormatError naming it.
    static PartnerAddress fromMap(const Json& map);
    // The 12 keys in their order; is_default as 1 or 0, missing dates as now.
    Json toMap() const;

    // The street (always, even empty), then street2, city, state, zip and
    // country where they hold text, joined with ", ".
    QString fullAddress() const;
    // The label, with " (Default)" for the default address.
    QString displayLabel() const;
};
