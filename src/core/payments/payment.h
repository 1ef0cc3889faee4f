#pragma once

#include "core/common/json.h"
#include "core/payments/payment_line.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One movement of money between the business and a partner (a customer, a
// supplier), an expense account or another liquidity account: a tender of a
// paid order, a collection, a supplier payment, an expense. One row of the
// table "payments"; never deleted, cancelled through its state.
struct Payment {
    // Directions.
    static constexpr const char* kInbound = "inbound";    // money received
    static constexpr const char* kOutbound = "outbound";  // money paid out
    // States; the back office also knows kReconciled.
    static constexpr const char* kDraft = "draft";
    static constexpr const char* kPosted = "posted";
    static constexpr const char* kCancel = "cancel";
    static constexpr const char* kReconciled = "reconciled";
    // What an expense is booked to: reference_type "account", reference_id
    // the account's id.
    static constexpr const char* kExpense = "expense";
    static constexpr const char* kAccountReference = "account";

    std::optional<long long> id;  // none until stored
    QString name = QStringLiteral("Unknown Payment");
    QString paymentType = QString::fromLatin1(kInbound);
    QString partnerType = QStringLiteral("customer");  // "customer", "supplier", "expense"; others: a transfer
    long long partnerId = 0;                           // 0: none
    QString partnerName = QStringLiteral("Unknown Partner");
    double amount = 0.0;  // without sign; the direction is paymentType
    long long paymentMethodId = 1;
    QString paymentMethodName = QStringLiteral("Cash");  // the ledger chooses journal and account by it
    std::optional<std::vector<PaymentLine>> paymentLines;
    QDateTime paymentDate;  // now when read without one
    QString state = QString::fromLatin1(kDraft);
    std::optional<QString> referenceType;  // "pos_order", "customer_invoice", "purchase_order", "account"
    std::optional<long long> referenceId;
    std::optional<QString> referenceName;
    std::optional<QString> memo;  // also the narration of the journal entry
    std::optional<long long> journalEntryId;
    QDateTime postedDate;  // invalid: none
    std::optional<QString> branchId;
    std::optional<QString> terminalId;
    QDateTime createdAt;  // invalid: none
    QDateTime updatedAt;  // invalid: none

    // The text fields take the text form of whatever is stored (a missing
    // value the default above); partner_id and payment_method_id only an
    // integer (anything else gives 0 and 1); payment_lines only a list (of
    // maps, each a PaymentLine). An unparsable payment_date reads as now, an
    // unparsable posted_date, created_at or updated_at as none. Throws a
    // FormatError when id, reference_id or journal_entry_id is not an
    // integer, branch_id or terminal_id not text, or amount not a number.
    static Payment fromMap(const Json& map);
    // The 22 keys in their order; dates as local ISO-8601 text, posted_date
    // null when none, created_at and updated_at now when none.
    Json toMap() const;
};
