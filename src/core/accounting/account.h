#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// One account of the chart (table "account_account"). The ledger finds
// accounts by code, never by id.
struct Account {
    std::optional<long long> id;  // none until stored
    QString code;                 // "1100"
    QString name;
    QString type;  // one of kTypes
    bool reconcile = false;
    std::optional<QString> note;
    bool deprecated = false;

    // An account not yet stored, as the ledger makes one.
    static Account made(const char* code, const char* name, const char* type, bool reconcile = false);

    // In the order the account form offers them.
    static const QStringList& types();

    // Throws a FormatError when a value is of the wrong kind. The flags are
    // read from 1/0, true/false or the texts "1"/"true"; an absent one is false.
    static Account fromMap(const Json& map);
    // "id", "code", "name", "type", "reconcile", "note", "deprecated"; the
    // flags as 1 or 0, an absent id or note as null.
    Json toMap() const;

    // Same id and same code.
    bool operator==(const Account& other) const { return id == other.id && code == other.code; }
};
