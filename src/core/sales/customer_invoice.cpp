#include "core/sales/customer_invoice.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"
#include "core/common/time.h"

using namespace JsonFields;

namespace {

// A real stored as a number, 0 when missing; another kind is an error.
double amountOf(const Json& map, const char* key) { return realOr(map, key, 0.0); }

QDateTime timeOrNone(const Json& map, const char* key) { return lenientDate(map, key); }

}  // namespace

CustomerInvoice CustomerInvoice::fromMap(const Json& map)
{
    requireObject(map);
    CustomerInvoice i;
    i.id = optionalWholeNumber(map, "id");
    if (!isMissing(map, "external_id")) i.externalId = textOr(map, "external_id", QString());
    i.name = textOr(map, "name", i.name);
    i.partnerId = integerOr(map, "partner_id", 0);
    i.partnerName = textOr(map, "partner_name", i.partnerName);
    i.invoiceDate = dateOr(map, "invoice_date", Clock::now());
    const QDateTime due = timeOrNone(map, "due_date");
    if (due.isValid()) i.dueDate = due;
    i.state = textOr(map, "state", i.state);
    i.amountTotal = amountOf(map, "amount_total");
    i.amountTax = amountOf(map, "amount_tax");
    i.amountPaid = amountOf(map, "amount_paid");
    i.paymentState = textOr(map, "payment_state", i.paymentState);
    i.notes = optionalText(map, "notes");
    i.emailSentTo = optionalText(map, "email_sent_to");
    i.sourceSaleOrderId = optionalWholeNumber(map, "source_sale_order_id");
    i.sourceSaleOrderName = optionalText(map, "source_sale_order_name");
    const Json& lines = valueOf(map, "lines");
    if (!lines.is_null()) {
        if (!lines.is_array()) throw FormatError(QStringLiteral("lines is not a list"));
        for (const Json& line : lines) i.lines.push_back(CustomerInvoiceLine::fromMap(line));
    }
    i.createdAt = timeOrNone(map, "created_at");
    i.updatedAt = timeOrNone(map, "updated_at");
    i.pulledAmountPaid = optionalReal(map, "pulled_amount_paid");
    i.pulledAt = timeOrNone(map, "pulled_at");
    return i;
}

Json CustomerInvoice::toMap() const
{
    Json lineMaps = Json::array();
    for (const auto& l : lines) lineMaps.push_back(l.toMap());
    Json map{{"id", optionalWholeNumberJson(id)},
             {"external_id", optionalTextJson(externalId)},
             {"name", name},
             {"partner_id", partnerId},
             {"partner_name", partnerName},
             {"invoice_date", localStampOrNow(invoiceDate)},
             {"due_date", dueDate ? Json(Time::toLocalIso(*dueDate)) : Json(nullptr)},
             {"state", state},
             {"amount_total", amountTotal},
             {"amount_tax", amountTax},
             {"amount_paid", amountPaid},
             {"payment_state", paymentState},
             {"notes", optionalTextJson(notes)},
             {"email_sent_to", optionalTextJson(emailSentTo)},
             {"source_sale_order_id", optionalWholeNumberJson(sourceSaleOrderId)},
             {"source_sale_order_name", optionalTextJson(sourceSaleOrderName)},
             {"lines", lineMaps},
             {"created_at", localStampOrNow(createdAt)},
             {"updated_at", localStampOrNow(updatedAt)}};
    if (pulledAmountPaid) {
        map["pulled_amount_paid"] = *pulledAmountPaid;
        map["pulled_at"] = localStampOrNow(pulledAt);
    }
    return map;
}

bool CustomerInvoice::isCloud() const { return externalId && externalId->startsWith(QLatin1String("odoo:")); }
