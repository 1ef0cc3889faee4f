#pragma once

#include "core/accounting/account.h"
#include "core/accounting/account_journal.h"
#include "core/common/json.h"

#include <QString>
#include <optional>
#include <vector>

// The chart of accounts and journals a new till starts with, the repair of
// an existing chart, and the accounts of new payment methods. Pure rules:
// the accounting service reads and writes the tables.
class DefaultChart {
public:
    // The eleven default accounts, without ids, in the order they are made.
    static std::vector<Account> accounts();
    // The six default journals, without ids, in the order they are made. The
    // Cash and Bank journals take the accounts coded "1000" and "1001", else
    // the chart's first account; throws PosError on an empty chart.
    static std::vector<AccountJournal> journals(const std::vector<Account>& chart);

    // Gives "1100" the type "receivable" and "2000" the type "payable" in
    // the stored rows (which must read as accounts); true when any changed.
    static bool repairTypes(std::vector<Json>& rows);
    // The general expenses account, made when the chart has none.
    static Account generalExpenses();

    // The code prefix and account type of a payment method's account; none
    // for a "customer_account" method, which has no account.
    struct MethodAccount {
        QString prefix;
        QString type;
    };
    static std::optional<MethodAccount> methodAccount(const QString& methodType);
    // The prefix followed by the next running number of the prefix (the
    // largest integer that follows it in a code, plus one; 1 when none),
    // padded to two digits.
    static QString nextMethodCode(const QString& prefix, const std::vector<Account>& chart);
};
