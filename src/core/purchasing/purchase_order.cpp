#include "core/purchasing/purchase_order.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"
#include "core/common/time.h"

using namespace JsonFields;

namespace {

std::optional<QString> billTextOrNone(const Json& map, const char* key)
{
    if (isMissing(map, key)) return std::nullopt;
    return textOr(map, key, QString());
}

std::optional<QDateTime> billDateOrNone(const Json& map, const char* key)
{
    const QDateTime date = lenientDate(map, key);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

}  // namespace

PurchaseOrder PurchaseOrder::fromMap(const Json& map)
{
    requireObject(map);
    PurchaseOrder o;
    o.id = optionalWholeNumber(map, "id");
    o.externalId = billTextOrNone(map, "external_id");
    o.name = textOr(map, "name", o.name);
    o.partnerId = integerOr(map, "partner_id", 0);
    o.partnerName = textOr(map, "partner_name", o.partnerName);
    o.orderDate = dateOr(map, "order_date", Clock::now());
    o.expectedDate = billDateOrNone(map, "expected_date");
    o.state = textOr(map, "state", o.state);
    o.amountTotal = realOr(map, "amount_total", 0.0);
    o.amountTax = realOr(map, "amount_tax", 0.0);
    o.amountPaid = realOr(map, "amount_paid", 0.0);
    o.paymentState = textOr(map, "payment_state", o.paymentState);
    o.notes = billTextOrNone(map, "notes");
    o.sentDate = billDateOrNone(map, "sent_date");
    o.confirmedDate = billDateOrNone(map, "confirmed_date");
    o.billReceivedDate = billDateOrNone(map, "bill_received_date");
    o.emailSentTo = billTextOrNone(map, "email_sent_to");
    const Json& lines = valueOf(map, "lines");
    if (!lines.is_null()) {
        if (!lines.is_array()) throw FormatError(QStringLiteral("lines is not a list"));
        for (const Json& line : lines) o.lines.push_back(PurchaseOrderLine::fromMap(line));
    }
    o.createdAt = lenientDate(map, "created_at");
    o.updatedAt = lenientDate(map, "updated_at");
    return o;
}

Json PurchaseOrder::toMap() const
{
    Json lineMaps = Json::array();
    for (const auto& l : lines) lineMaps.push_back(l.toMap());
    return Json{{"id", optionalWholeNumberJson(id)},
                {"external_id", optionalTextJson(externalId)},
                {"name", name},
                {"partner_id", partnerId},
                {"partner_name", partnerName},
                {"order_date", localStampOrNow(orderDate)},
                {"expected_date", optionalLocalDateJson(expectedDate)},
                {"state", state},
                {"amount_total", amountTotal},
                {"amount_tax", amountTax},
                {"amount_paid", amountPaid},
                {"payment_state", paymentState},
                {"notes", optionalTextJson(notes)},
                {"sent_date", optionalLocalDateJson(sentDate)},
                {"confirmed_date", optionalLocalDateJson(confirmedDate)},
                {"bill_received_date", optionalLocalDateJson(billReceivedDate)},
                {"email_sent_to", optionalTextJson(emailSentTo)},
                {"lines", std::move(lineMaps)},
                {"created_at", localStampOrNow(createdAt)},
                {"updated_at", localStampOrNow(updatedAt)}};
}
