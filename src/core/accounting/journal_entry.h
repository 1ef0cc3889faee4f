#pragma once

#include "core/accounting/journal_line.h"
#include "core/common/json.h"
#include "core/common/money.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One journal entry with its lines (table "journal_entries", the lines
// embedded in the entry's record). Only a balanced entry is stored or posted.
struct JournalEntry {
    // States: made, final (the reports count these), void.
    static constexpr const char* kDraft = "draft";
    static constexpr const char* kPosted = "posted";
    static constexpr const char* kCancel = "cancel";
    // What an entry books (its reference type).
    static constexpr const char* kPosOrder = "pos_order";            // sales and sales refunds
    static constexpr const char* kPurchaseOrder = "purchase_order";  // bills, supplier returns
    static constexpr const char* kPayment = "payment";
    static constexpr const char* kCashMovement = "cash_movement";
    static constexpr const char* kStockAdjustment = "stock_adjustment";
    static constexpr const char* kManual = "manual";
    // Whether debits and credits of these totals balance: they are the same
    // number of the currency's smallest units (0.01 at two decimals, 0.001 at
    // three). Reals are read at the scale first (see Money::fromReal), so that
    // the remainders of adding reals never balance an entry a unit out; one
    // that is not a finite number never balances.
    static bool balances(Money debit, Money credit);
    static bool balances(double debit, double credit, MoneyScale scale = MoneyScale::branch());

    std::optional<long long> id;  // none until stored
    QString name;                 // "JE/00001"
    QDateTime date;               // the accounting date
    long long journalId = 0;
    std::optional<QString> journalName;
    QString state = QString::fromLatin1(kDraft);
    std::optional<QString> referenceType;
    std::optional<long long> referenceId;  // the booked record's id in its own table
    std::optional<QString> referenceName;  // the booked record's number or name
    std::vector<JournalLine> lines;        // in the order they were made
    std::optional<QString> memo;
    QDateTime postedDate;  // invalid: none
    QDateTime createdAt;   // invalid: none
    QDateTime updatedAt;   // invalid: none

    // Throws a FormatError when a value is of the wrong kind (a missing name,
    // an unparsable date, lines that are not a list of objects). The ids are
    // read leniently; an absent journal id is 0, an absent state "draft".
    static JournalEntry fromMap(const Json& map);
    // The fourteen keys in their order; dates as local ISO-8601 text,
    // "posted_date" null when none, "created_at" and "updated_at" now when none.
    Json toMap() const;

    // The lines' amounts read at the scale and added exactly. Throws PosError
    // for an amount that is not a finite number.
    Money debitTotal(MoneyScale scale = MoneyScale::branch()) const;
    Money creditTotal(MoneyScale scale = MoneyScale::branch()) const;
    // debitTotal() and creditTotal() at the branch currency's scale, as reals.
    double totalDebit() const;
    double totalCredit() const;
    // Whether debitTotal() and creditTotal() balance at the branch currency's
    // scale; an entry with an amount that is not a finite number does not.
    bool isBalanced() const;
    // "Journal entry is not balanced! Debit: 100.0, Credit: 90.0"
    QString unbalancedMessage() const;

    // An amount as the ledger's messages write it: the shortest decimal form
    // that reads back as the same number, with at least one digit after the
    // point (100 gives "100.0", 99.5 gives "99.5").
    static QString amountText(double amount);
};
