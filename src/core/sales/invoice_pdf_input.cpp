/*
 * Flattens an invoice, its customer and its settlements into three JSON values for the PDF. The
 * result holds copies, so it does not depend on the records afterwards.
 */
#include "core/sales/invoice_pdf_input.h"

#include "core/common/time.h"
#include "core/partners/partner.h"

InvoicePdfInput InvoicePdfInput::of(const CustomerInvoice& invoice, const std::optional<Partner>& customer,
                                    const std::vector<PaymentReconciliation>& reconciliations, const MethodOf& methodOf)
{
    InvoicePdfInput in;
    // An invoice without an id gives a null id, and the invoice's name fills both "name" and
    // "pos_reference".
    in.invoice = Json{{"id", invoice.id ? Json(*invoice.id) : Json(nullptr)},
                      {"name", invoice.name},
                      {"partner_name", invoice.partnerName},
                      {"partner_phone", customer ? customer->phone.value_or(QString()) : QString()},
                      {"partner_address", customer ? customer->address.value_or(QString()) : QString()},
                      {"date_order", Time::toLocalIso(invoice.invoiceDate)},
                      {"amount_total", invoice.amountTotal},
                      {"amount_tax", invoice.amountTax},
                      {"pos_reference", invoice.name}};
    in.lines = Json::array();
    for (const auto& l : invoice.lines) {
        in.lines.push_back(Json{{"product_name", l.productName},
                                {"quantity", l.quantity},
                                {"price_unit", l.priceUnit},
                                {"price_subtotal", l.priceTotal}});
    }
    in.payments = Json::array();
    for (const auto& r : reconciliations) {
        // Settlements that are not live are left out, so the payments can be fewer than the
        // reconciliations passed in.
        if (!r.isLive()) continue;
        Json payment{{"date", Time::toLocalIso(r.reconciliationDate)}, {"amount", r.allocatedAmount}};
        // The default methodOf is empty, and calling an empty std::function throws, so it is
        // tested first. Both an absent lookup and an empty answer lead to the generic "Payment".
        const QString method = methodOf ? methodOf(r.paymentId) : QString();
        if (method.isEmpty())
            payment["payment_method"] = "Payment";
        else
            payment["payment_method_name"] = method;
        in.payments.push_back(std::move(payment));
    }
    return in;
}
