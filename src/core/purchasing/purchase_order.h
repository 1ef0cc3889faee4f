#pragma once

#include "core/common/json.h"
#include "core/common/money.h"
#include "core/purchasing/purchase_order_line.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A vendor bill: one record of "purchase_orders" with its lines inside.
// Entered in the bill form as a "draft", then "received" (or "cancel");
// the delivery completion stores its fee bills "received" at once.
// amount_paid and payment_state follow the supplier payments settled
// against it.
struct PurchaseOrder {
    static constexpr const char* kDraft = "draft";
    static constexpr const char* kReceived = "received";
    static constexpr const char* kCancel = "cancel";
    static constexpr const char* kNotPaid = "not_paid";
    static constexpr const char* kPartial = "partial";
    static constexpr const char* kPaid = "paid";

    std::optional<long long> id;  // none for a prepared draft
    std::optional<QString> externalId;
    QString name = QStringLiteral("Unknown Order");
    long long partnerId = 0;
    QString partnerName = QStringLiteral("Unknown Partner");
    QDateTime orderDate;
    std::optional<QDateTime> expectedDate;
    QString state = QString::fromLatin1(kDraft);
    double amountTotal = 0.0;
    double amountTax = 0.0;
    double amountPaid = 0.0;
    QString paymentState = QString::fromLatin1(kNotPaid);
    std::optional<QString> notes;
    std::optional<QDateTime> sentDate;
    std::optional<QDateTime> confirmedDate;
    std::optional<QDateTime> billReceivedDate;
    std::optional<QString> emailSentTo;
    std::vector<PurchaseOrderLine> lines;
    QDateTime createdAt;  // invalid: none
    QDateTime updatedAt;

    // Text fields (external_id, name, partner_name, state, payment_state,
    // notes, email_sent_to) are read as the text of whatever is stored; a
    // partner_id that is not an integer reads as 0; a missing order_date
    // reads as now; the other dates and time stamps read as none when they
    // are not dates. An id, an amount or lines of the wrong kind, an
    // order_date that is not a date, or a line that cannot be read throws a
    // FormatError naming the field.
    static PurchaseOrder fromMap(const Json& map);
    // The twenty keys, nulls included; missing time stamps as now.
    Json toMap() const;
    // What is still due: the total less what is paid, exact at the scale.
    Money residualAt(MoneyScale scale) const;
};
