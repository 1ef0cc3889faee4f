#include "core/sales/sale_order.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"
#include "core/common/time.h"

using namespace JsonFields;

namespace {

std::optional<QString> anyTextOrNone(const Json& map, const char* key)
{
    if (isMissing(map, key)) return std::nullopt;
    return textOr(map, key, QString());
}

}  // namespace

SaleOrder SaleOrder::fromMap(const Json& map)
{
    requireObject(map);
    SaleOrder o;
    o.id = optionalWholeNumber(map, "id");
    o.externalId = anyTextOrNone(map, "external_id");
    o.name = textOr(map, "name", o.name);
    o.partnerId = integerOr(map, "partner_id", 0);
    o.partnerName = textOr(map, "partner_name", o.partnerName);
    o.orderDate = dateOr(map, "order_date", Clock::now());
    const QDateTime delivery = lenientDate(map, "delivery_date");
    if (delivery.isValid()) o.deliveryDate = delivery;
    o.stage = textOr(map, "stage", o.stage);
    o.amountTotal = realOr(map, "amount_total", 0.0);
    o.amountTax = realOr(map, "amount_tax", 0.0);
    o.notes = anyTextOrNone(map, "notes");
    o.invoiceId = optionalWholeNumber(map, "invoice_id");
    o.paymentMethodId = optionalWholeNumber(map, "payment_method_id");
    o.paymentMethodName = anyTextOrNone(map, "payment_method_name");
    const Json& lines = valueOf(map, "lines");
    if (!lines.is_null()) {
        if (!lines.is_array()) throw FormatError(QStringLiteral("lines is not a list"));
        for (const Json& line : lines) o.lines.push_back(SaleOrderLine::fromMap(line));
    }
    o.createdAt = lenientDate(map, "created_at");
    o.updatedAt = lenientDate(map, "updated_at");
    return o;
}

Json SaleOrder::toMap() const
{
    Json lineMaps = Json::array();
    for (const auto& l : lines) lineMaps.push_back(l.toMap());
    return Json{{"id", optionalWholeNumberJson(id)},
                {"external_id", optionalTextJson(externalId)},
                {"name", name},
                {"partner_id", partnerId},
                {"partner_name", partnerName},
                {"order_date", localStampOrNow(orderDate)},
                {"delivery_date", deliveryDate ? Json(Time::toLocalIso(*deliveryDate)) : Json(nullptr)},
                {"stage", stage},
                {"amount_total", amountTotal},
                {"amount_tax", amountTax},
                {"notes", optionalTextJson(notes)},
                {"invoice_id", optionalWholeNumberJson(invoiceId)},
                {"payment_method_id", optionalWholeNumberJson(paymentMethodId)},
                {"payment_method_name", optionalTextJson(paymentMethodName)},
                {"lines", lineMaps},
                {"created_at", localStampOrNow(createdAt)},
                {"updated_at", localStampOrNow(updatedAt)}};
}

void SaleOrder::sumLines()
{
    amountTotal = 0.0;
    amountTax = 0.0;
    for (const auto& l : lines) {
        amountTotal += l.priceTotal;
        amountTax += l.priceTax;
    }
}
