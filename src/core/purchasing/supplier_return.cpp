#include "core/purchasing/supplier_return.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"
#include "core/common/time.h"

using namespace JsonFields;

namespace {

std::optional<QString> returnTextOrNone(const Json& map, const char* key)
{
    if (isMissing(map, key)) return std::nullopt;
    return textOr(map, key, QString());
}

}  // namespace

SupplierReturn SupplierReturn::fromMap(const Json& map)
{
    requireObject(map);
    SupplierReturn r;
    r.id = optionalWholeNumber(map, "id");
    r.externalId = returnTextOrNone(map, "external_id");
    r.name = textOr(map, "name", r.name);
    r.partnerId = integerOr(map, "partner_id", 0);
    r.partnerName = textOr(map, "partner_name", r.partnerName);
    r.originalInvoiceId = optionalWholeNumber(map, "original_invoice_id");
    r.originalInvoiceName = returnTextOrNone(map, "original_invoice_name");
    r.returnDate = dateOr(map, "return_date", Clock::now());
    r.state = textOr(map, "state", r.state);
    r.amountTotal = realOr(map, "amount_total", 0.0);
    r.amountTax = realOr(map, "amount_tax", 0.0);
    r.amountRefunded = realOr(map, "amount_refunded", 0.0);
    r.paymentState = textOr(map, "payment_state", r.paymentState);
    r.notes = returnTextOrNone(map, "notes");
    const Json& lines = valueOf(map, "lines");
    if (!lines.is_null()) {
        if (!lines.is_array()) throw FormatError(QStringLiteral("lines is not a list"));
        for (const Json& line : lines) r.lines.push_back(SupplierReturnLine::fromMap(line));
    }
    r.createdAt = lenientDate(map, "created_at");
    r.updatedAt = lenientDate(map, "updated_at");
    return r;
}

Json SupplierReturn::toMap() const
{
    Json lineMaps = Json::array();
    for (const auto& l : lines) lineMaps.push_back(l.toMap());
    return Json{{"id", optionalWholeNumberJson(id)},
                {"external_id", optionalTextJson(externalId)},
                {"name", name},
                {"partner_id", partnerId},
                {"partner_name", partnerName},
                {"original_invoice_id", optionalWholeNumberJson(originalInvoiceId)},
                {"original_invoice_name", optionalTextJson(originalInvoiceName)},
                {"return_date", localStampOrNow(returnDate)},
                {"state", state},
                {"amount_total", amountTotal},
                {"amount_tax", amountTax},
                {"amount_refunded", amountRefunded},
                {"payment_state", paymentState},
                {"notes", optionalTextJson(notes)},
                {"lines", std::move(lineMaps)},
                {"created_at", localStampOrNow(createdAt)},
                {"updated_at", localStampOrNow(updatedAt)}};
}

void SupplierReturn::recalculateTotals()
{
    amountTotal = 0.0;
    amountTax = 0.0;
    for (const auto& l : lines) {
        amountTotal += l.priceTotal;
        amountTax += l.priceTax;
    }
}
