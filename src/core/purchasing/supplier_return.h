#pragma once

#include "core/common/json.h"
#include "core/common/money.h"
#include "core/purchasing/supplier_return_line.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A return of goods to a supplier against one received vendor bill: one
// record of "supplier_returns" with its lines inside. Made a "draft", then
// "confirmed" (final: its stock has left and its refund entry is posted);
// amount_refunded and payment_state follow the refunds the supplier pays.
struct SupplierReturn {
    static constexpr const char* kDraft = "draft";
    static constexpr const char* kConfirmed = "confirmed";
    static constexpr const char* kNotPaid = "not_paid";
    static constexpr const char* kPartial = "partial";
    static constexpr const char* kPaid = "paid";

    std::optional<long long> id;  // none until stored
    std::optional<QString> externalId;
    QString name = QStringLiteral("Unknown Return");
    long long partnerId = 0;
    QString partnerName = QStringLiteral("Unknown Partner");
    std::optional<long long> originalInvoiceId;
    std::optional<QString> originalInvoiceName;
    QDateTime returnDate;
    QString state = QString::fromLatin1(kDraft);
    double amountTotal = 0.0;
    double amountTax = 0.0;
    double amountRefunded = 0.0;
    QString paymentState = QString::fromLatin1(kNotPaid);
    std::optional<QString> notes;
    std::vector<SupplierReturnLine> lines;
    QDateTime createdAt;  // invalid: none
    QDateTime updatedAt;

    bool isDraft() const { return state == QLatin1String(kDraft); }
    bool isConfirmed() const { return state == QLatin1String(kConfirmed); }
    bool isPaid() const { return paymentState == QLatin1String(kPaid); }

    // Text keys read as the text of whatever is stored; a partner_id that is
    // not an integer reads as 0; a missing return_date reads as now, one that
    // is not a date throws; created_at and updated_at read as none when they
    // are not dates. An id, an amount or lines of the wrong kind, or a line
    // that cannot be read, throws a FormatError naming the field.
    static SupplierReturn fromMap(const Json& map);
    // The seventeen keys, nulls included; missing time stamps as now.
    Json toMap() const;
    // The lines' sums into amount_total and amount_tax, added exactly at the
    // branch scale.
    void recalculateTotals();
    // What is left to refund: the total less what is refunded, exact at the scale.
    Money residualAt(MoneyScale scale) const;
};
