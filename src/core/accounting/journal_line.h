#pragma once

#include "core/common/json.h"
#include "core/common/money.h"

#include <QString>
#include <optional>

// One line of a journal entry, kept inside the entry's record. It carries
// copies of the account's code and name and of the partner's name, so a
// later renaming does not change stored lines. The posting rules put the
// amount on one side and 0 on the other.
//
// The amounts stay the real numbers the record holds (the currency's
// decimals); the ledger adds and compares them as Money read at the scale.
struct JournalLine {
    std::optional<long long> accountId;
    QString accountCode;
    QString accountName;
    double debit = 0.0;
    double credit = 0.0;
    std::optional<QString> label;
    std::optional<long long> partnerId;
    std::optional<QString> partnerName;
    std::optional<long long> analyticAccountId;  // never set by the posting rules
    std::optional<QString> analyticAccountName;

    // The amounts read at the scale (see Money::fromReal); throws PosError
    // for one that is not a finite number.
    Money debitAt(MoneyScale scale) const { return Money::fromReal(debit, scale); }
    Money creditAt(MoneyScale scale) const { return Money::fromReal(credit, scale); }
    // Puts the amounts on the line as the real numbers the record holds.
    void setAmounts(Money debitAmount, Money creditAmount);

    // Ids are read leniently (see JsonFields::lenientId); a code, name or
    // amount of the wrong kind throws a FormatError; an absent amount is 0.
    static JournalLine fromMap(const Json& map);
    // The ten keys in their order; amounts as JSON numbers.
    Json toMap() const;
};
