/*
 * Flattens a bill and its optional supplier into the JSON values a PDF is made from. Amounts are
 * copied from the order as they stand, and lines keep the order's sequence.
 */
#include "core/purchasing/purchase_order_pdf_input.h"

#include "core/common/time.h"

PurchaseOrderPdfInput PurchaseOrderPdfInput::of(const PurchaseOrder& order, const std::optional<Partner>& supplier)
{
    PurchaseOrderPdfInput in;
    // Every key is present: an unsaved bill has a null id, and a missing supplier, phone or
    // address becomes empty text.
    in.bill = Json{{"id", order.id ? Json(*order.id) : Json(nullptr)},
                   {"name", order.name},
                   {"partner_name", order.partnerName},
                   {"partner_phone", supplier ? supplier->phone.value_or(QString()) : QString()},
                   {"partner_address", supplier ? supplier->address.value_or(QString()) : QString()},
                   {"order_date", Time::toLocalIso(order.orderDate)},
                   {"amount_total", order.amountTotal},
                   {"amount_tax", order.amountTax},
                   {"state", order.state}};
    for (const auto& l : order.lines) {
        in.lines.push_back(Json{{"product_name", l.productName},
                                {"product_qty", l.quantity},
                                {"price_unit", l.priceUnit},
                                {"price_subtotal", l.priceTotal}});
    }
    return in;
}
