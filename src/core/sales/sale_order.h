#pragma once

#include "core/common/json.h"
#include "core/sales/sale_order_line.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A quotation or sale order: one record of "sale_orders" with its lines
// inside. A new one is a "quotation"; confirmed it is an "order", invoiced
// "invoice_created" (final), and a quotation or order may be "cancelled"
// and reset to a quotation. It never moves stock nor posts to the ledger:
// the invoice made from it does, once confirmed.
struct SaleOrder {
    static constexpr const char* kQuotation = "quotation";
    static constexpr const char* kOrder = "order";
    static constexpr const char* kInvoiceCreated = "invoice_created";
    static constexpr const char* kCancelled = "cancelled";

    std::optional<long long> id;
    std::optional<QString> externalId;
    QString name = QStringLiteral("Draft Order");
    long long partnerId = 0;
    QString partnerName = QStringLiteral("Unknown Customer");
    QDateTime orderDate;
    std::optional<QDateTime> deliveryDate;
    QString stage = QString::fromLatin1(kQuotation);
    double amountTotal = 0.0;
    double amountTax = 0.0;
    std::optional<QString> notes;
    std::optional<long long> invoiceId;
    std::optional<long long> paymentMethodId;
    std::optional<QString> paymentMethodName;
    std::vector<SaleOrderLine> lines;
    QDateTime createdAt;  // invalid: none
    QDateTime updatedAt;

    // name, external_id, partner_name, stage, notes and the payment method's
    // name are read as the text of whatever is stored; a partner_id that is
    // not an integer reads as 0; a missing order_date reads as now, a
    // delivery date or time stamp that is not a date as none. Any other
    // value of the wrong kind (an amount, an id, an order_date that is not a
    // date, the lines or a line) throws a FormatError naming the field.
    static SaleOrder fromMap(const Json& map);
    // Every key, nulls included; missing time stamps as now.
    Json toMap() const;

    bool is(const char* s) const { return stage == QLatin1String(s); }
    // amount_total and amount_tax from the lines, added exactly at the branch
    // scale.
    void sumLines();
};
