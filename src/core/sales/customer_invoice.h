#pragma once

#include "core/common/json.h"
#include "core/common/money.h"
#include "core/sales/customer_invoice_line.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A customer invoice: one record of "customer_invoices" with its lines
// inside. Made by hand, from a sale order or mirrored from the cloud (an
// external id "odoo:" and the ERP's id); "draft", then "confirmed" or
// "cancel". amount_total and amount_tax are the sums of the lines'
// price_total and price_tax, as the writers compute them.
struct CustomerInvoice {
    static constexpr const char* kDraft = "draft";
    static constexpr const char* kConfirmed = "confirmed";
    static constexpr const char* kCancel = "cancel";
    static constexpr const char* kNotPaid = "not_paid";
    static constexpr const char* kPartial = "partial";
    static constexpr const char* kPaid = "paid";

    std::optional<long long> id;
    std::optional<QString> externalId;
    QString name = QStringLiteral("Draft Invoice");
    long long partnerId = 0;
    QString partnerName = QStringLiteral("Unknown Customer");
    QDateTime invoiceDate;
    std::optional<QDateTime> dueDate;
    QString state = QString::fromLatin1(kDraft);
    double amountTotal = 0.0;
    double amountTax = 0.0;
    double amountPaid = 0.0;
    QString paymentState = QString::fromLatin1(kNotPaid);
    std::optional<QString> notes;
    std::optional<QString> emailSentTo;
    std::optional<long long> sourceSaleOrderId;
    std::optional<QString> sourceSaleOrderName;
    std::vector<CustomerInvoiceLine> lines;
    QDateTime createdAt;  // invalid: none
    QDateTime updatedAt;
    // A cloud invoice's paid amount as the last receivables pull set it, and
    // when (pulled_amount_paid, pulled_at): the settlement adds what was
    // settled here since. None for every other invoice.
    std::optional<double> pulledAmountPaid;
    QDateTime pulledAt;

    // name, external_id, partner_name, state and payment_state are read as
    // the text of whatever is stored; a partner_id that is not an integer
    // reads as 0; a missing invoice_date reads as now, a due date or time
    // stamp that is not a date as none. Any other value of the wrong kind (an
    // amount, an id, the notes, an invoice_date that is not a date, a line)
    // throws a FormatError naming the field.
    static CustomerInvoice fromMap(const Json& map);
    // Every key, nulls included; missing time stamps as now. The pulled
    // figure's two keys only when there is one.
    Json toMap() const;

    bool isDraft() const { return state == QLatin1String(kDraft); }
    bool isConfirmed() const { return state == QLatin1String(kConfirmed); }
    // Mirrored from the cloud.
    bool isCloud() const;
    // What is still due: the total less what is paid, exact at the scale.
    Money residualAt(MoneyScale scale) const;
    // The same at the branch scale, as a real.
    double residual() const { return residualAt(MoneyScale::branch()).toReal(); }
    // Whether anything is still due: a residual of at least one unit of the
    // scale (more than half a cent at two decimals).
    bool owesAt(MoneyScale scale) const { return residualAt(scale).units() > 0; }
};
