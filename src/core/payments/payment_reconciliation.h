#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One settlement of part of a payment against one customer invoice, vendor
// bill or point-of-sale order: one row of "payment_reconciliations". Never
// deleted; undone by the state "cancelled", after which its amount no longer
// counts for its document.
struct PaymentReconciliation {
    static constexpr const char* kReconciled = "reconciled";
    static constexpr const char* kCancelled = "cancelled";

    std::optional<long long> id;
    long long paymentId = 0;
    QString invoiceType = QStringLiteral("customer_invoice");
    long long invoiceId = 0;
    QString invoiceName = QStringLiteral("Unknown Invoice");
    double allocatedAmount = 0.0;  // as given, not rounded
    QDateTime reconciliationDate;
    QString state = QStringLiteral("draft");
    std::optional<QString> notes;  // never written by the program, kept when present
    QDateTime createdAt;           // invalid: none
    QDateTime updatedAt;           // invalid: none

    // payment_id and invoice_id read as 0 unless they are integers; the
    // texts as their text form, the defaults above when missing; a missing
    // or unparsable reconciliation_date as now, created_at and updated_at as
    // none; the id leniently. Throws a FormatError when allocated_amount is
    // not a number.
    static PaymentReconciliation fromMap(const Json& map);
    // The eleven keys in their order; dates as local ISO-8601 text,
    // created_at and updated_at now when none.
    Json toMap() const;
    // Whether its amount counts for its document: any state but "cancelled".
    bool isLive() const { return state != QLatin1String(kCancelled); }
};
