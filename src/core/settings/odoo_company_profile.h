#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The branch company as the ERP knows it. Built by the cloud sync from the
// ERP's company payload (fromWire) and kept by the settings as one JSON text
// (encode / decode). No text field is ever absent: a value the ERP left empty is
// the empty text.
struct OdooCompanyProfile {
    QString name;
    QString vat;
    QString companyRegistry;
    QString street;
    QString street2;
    QString city;
    QString zip;
    QString state;
    QString countryCode;  // upper case
    QString countryName;
    QString phone;
    QString email;
    QString website;
    bool zatcaEnabled = false;
    QDateTime syncedAt;  // local time it was received; invalid when unknown

    // From the ERP payload (any JSON; missing keys count as none). syncedAt is now.
    static OdooCompanyProfile fromWire(const Json& payload);
    // From the stored form.
    static OdooCompanyProfile fromJson(const Json& json);
    // The stored form: fifteen keys in a fixed order.
    Json toJson() const;
    QString encode() const;
    // A profile from stored text; none for an absent, empty, unreadable,
    // non-object or nameless text. Never throws.
    static std::optional<OdooCompanyProfile> decode(const std::optional<QString>& text);

    // The name, trimmed, is not empty.
    bool hasData() const;
    // Street, street2, city, zip, state and country name, trimmed, the empty ones
    // left out, joined by ", ".
    QString addressLine() const;

    bool operator==(const OdooCompanyProfile&) const = default;
};
