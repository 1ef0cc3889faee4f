#pragma once

#include "core/common/json.h"
#include "core/partners/partner_address.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A business partner of the table "partners": a customer, a supplier or a
// contractor (a delivery man is flagged supplier and contractor). The flags
// are independent of each other. The record never touches storage itself.
struct Partner {
    std::optional<long long> id;
    std::optional<QString> externalId;
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> website;
    std::optional<QString> address;  // the partner's own free-text address line
    std::optional<QString> city;
    std::optional<QString> country;
    std::optional<QString> taxId;
    std::optional<QString> notes;
    QString reportLanguage = QStringLiteral("en");  // "en" or "ar": the language of its printed documents
    bool isActive = true;
    bool isCustomer = true;
    bool isSupplier = false;
    bool isContractor = false;
    std::optional<QString> identityNumber;  // contractors
    std::optional<QString> motorcycleNumber;
    std::optional<QString> licensePlateNumber;
    std::vector<PartnerAddress> addresses;  // in the order they were added
    QDateTime createdAt;                    // invalid: none
    QDateTime updatedAt;                    // invalid: none

    Partner() = default;
    Partner(std::optional<long long> partnerId, QString partnerName) : id(partnerId), name(std::move(partnerName)) {}

    // Reads a stored row and never fails: an unreadable value falls back to
    // none or its default. An address that cannot be read is left out of the
    // list; the others are kept.
    static Partner fromMap(const Json& row);
    // The 22 keys in their order: flags as 1 or 0, the addresses as JSON
    // text ("[]" for none), missing dates as now.
    Json toMap() const;
    // What a save merges into the stored row: toMap(), except that the
    // addresses of the stored row that could not be read (and so are not in
    // this record) are kept after the record's own, as they were stored.
    // Keys of the stored row that the record does not know are left alone by
    // the merge.
    Json changesOver(const Json& storedRow) const;

    // None without addresses; else the first marked default, else the first.
    std::optional<PartnerAddress> defaultAddress() const;
    // Phone and e-mail, those that hold text, joined with " • ".
    QString displayInfo() const;

    // Same id (two missing ids are equal) and same name.
    bool operator==(const Partner& other) const { return id == other.id && name == other.name; }
};
