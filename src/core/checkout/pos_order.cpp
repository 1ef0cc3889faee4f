#include "core/checkout/pos_order.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

namespace {

template <typename Item>
std::vector<Item> readList(const Json& json, const char* key)
{
    std::vector<Item> items;
    if (const Json* list = optionalList(json, key)) {
        items.reserve(list->size());
        for (const auto& element : *list) items.push_back(Item::fromJson(element));
    }
    return items;
}

template <typename Item>
Json writeList(const std::vector<Item>& items)
{
    Json list = Json::array();
    for (const auto& item : items) list.push_back(item.toJson());
    return list;
}

}  // namespace

PosOrder PosOrder::fromJson(const Json& json)
{
    requireObject(json);
    PosOrder order;
    order.id = optionalId(json, "id");
    order.externalId = optionalText(json, "external_id");
    order.name = requireText(json, "name");
    order.sessionId = requireId(json, "session_id");
    order.dateOrder = requireDate(json, "date_order");
    order.partnerId = optionalId(json, "partner_id");
    order.partnerName = optionalText(json, "partner_name");
    order.amountTotal = numberOr(json, "amount_total", 0);
    order.amountTax = numberOr(json, "amount_tax", 0);
    order.amountPaid = numberOr(json, "amount_paid", 0);
    order.amountReturn = numberOr(json, "amount_return", 0);
    order.state = optionalText(json, "state").value_or(QStringLiteral("draft"));
    order.lines = readList<PosOrderLine>(json, "lines");
    order.payments = readList<PosPaymentLine>(json, "payments");
    order.note = optionalText(json, "note");
    order.barcode = optionalText(json, "barcode");
    order.forDelivery = isNumberOne(json, "for_delivery");
    order.deliveryManId = optionalId(json, "delivery_man_id");
    order.deliveryManName = optionalText(json, "delivery_man_name");
    order.deliveryAddress = optionalText(json, "delivery_address");
    order.deliveryFee = numberOr(json, "delivery_fee", 0);
    order.odooId = optionalId(json, "odoo_id");
    order.synced = boolOr(json, "synced", false);
    order.branchId = optionalText(json, "branch_id");
    order.terminalId = optionalText(json, "terminal_id");
    const QDateTime now = Clock::now();
    order.createdAt = dateOr(json, "created_at", now);
    order.updatedAt = dateOr(json, "updated_at", now);
    return order;
}

Json PosOrder::toJson() const
{
    return Json{
        {"id", optionalIdJson(id)},
        {"external_id", optionalTextJson(externalId)},
        {"name", name},
        {"session_id", sessionId},
        {"date_order", dateOrder},
        {"partner_id", optionalIdJson(partnerId)},
        {"partner_name", optionalTextJson(partnerName)},
        {"amount_total", amountTotal},
        {"amount_tax", amountTax},
        {"amount_paid", amountPaid},
        {"amount_return", amountReturn},
        {"state", state},
        {"lines", writeList(lines)},
        {"payments", writeList(payments)},
        {"note", optionalTextJson(note)},
        {"barcode", optionalTextJson(barcode)},
        {"for_delivery", forDelivery ? 1 : 0},
        {"delivery_man_id", optionalIdJson(deliveryManId)},
        {"delivery_man_name", optionalTextJson(deliveryManName)},
        {"delivery_address", optionalTextJson(deliveryAddress)},
        {"delivery_fee", deliveryFee},
        {"odoo_id", optionalIdJson(odooId)},
        {"synced", synced},
        {"branch_id", optionalTextJson(branchId)},
        {"terminal_id", optionalTextJson(terminalId)},
        {"created_at", createdAt},
        {"updated_at", updatedAt},
    };
}

double PosOrder::subtotal() const
{
    double sum = 0;
    for (const auto& line : lines) sum += line.priceSubtotalIncl;
    return sum;
}
