#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One journal (table "account_journal"). The payment postings match a
// payment method's name against the journal's name.
struct AccountJournal {
    std::optional<long long> id;  // none until stored
    QString name;
    QString code;                               // "INV"
    QString type;                               // "sale", "purchase", "cash", "bank" or "general"
    std::optional<long long> defaultAccountId;  // the journal's liquidity account
    std::optional<QString> defaultAccountName;  // that account's name when the journal was made
    bool active = false;

    // Throws a FormatError when a value is of the wrong kind; "active" is
    // read from 1/0, true/false or the texts "1"/"true", absent as false.
    static AccountJournal fromMap(const Json& map);
    // "id", "name", "code", "type", "default_account_id",
    // "default_account_name", "active" (1 or 0).
    Json toMap() const;

    // Same id and same code.
    bool operator==(const AccountJournal& other) const { return id == other.id && code == other.code; }
};
