/*
 * Converts an order, with its lines and tenders, between its stored JSON object and the struct,
 * and sums its lines either as plain doubles or as exact money. Reading and writing must agree on
 * each key and its form, because a key handled in only one direction is lost or falls back to its
 * default after a save and a load.
 */
#include "core/checkout/pos_order.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

namespace {

// Keeps the order of the list. An element whose fromJson throws ends the reading of the whole
// order, so no order is loaded with some of its lines missing; OrderHistory::page then skips that
// row.
template <typename Item>
std::vector<Item> readList(const Json& json, const char* key)
{
    std::vector<Item> items;
    for (const auto& element : objectListOrEmpty(json, key)) items.push_back(Item::fromJson(element));
    return items;
}

// Starts from an explicit array, so an order without lines or tenders is written as an empty list.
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
    order.id = optionalWholeNumber(json, "id");
    order.externalId = optionalText(json, "external_id");
    order.name = requireText(json, "name");
    order.sessionId = requireWholeNumber(json, "session_id");
    order.dateOrder = requireDate(json, "date_order");
    order.partnerId = optionalWholeNumber(json, "partner_id");
    order.partnerName = optionalText(json, "partner_name");
    // The amounts are taken as stored and not recomputed from the lines, so amountTotal can differ
    // from what subtotal() gives.
    order.amountTotal = realOr(json, "amount_total", 0);
    order.amountTax = realOr(json, "amount_tax", 0);
    order.amountPaid = realOr(json, "amount_paid", 0);
    order.amountReturn = realOr(json, "amount_return", 0);
    order.state = optionalText(json, "state").value_or(QStringLiteral("draft"));
    order.lines = readList<PosOrderLine>(json, "lines");
    order.payments = readList<PosPaymentLine>(json, "payments");
    order.note = optionalText(json, "note");
    order.barcode = optionalText(json, "barcode");
    order.forDelivery = flagIsOneOr(json, "for_delivery", false);
    order.deliveryManId = optionalWholeNumber(json, "delivery_man_id");
    order.deliveryManName = optionalText(json, "delivery_man_name");
    order.deliveryAddress = optionalText(json, "delivery_address");
    order.deliveryFee = realOr(json, "delivery_fee", 0);
    order.deliveryShortfall = realOr(json, "delivery_shortfall", 0);
    order.odooId = optionalWholeNumber(json, "odoo_id");
    order.synced = boolOr(json, "synced", false);
    order.branchId = optionalText(json, "branch_id");
    order.terminalId = optionalText(json, "terminal_id");
    // Read once for both fields, so a record with neither time gets two equal ones.
    const QDateTime now = Clock::now();
    order.createdAt = dateOr(json, "created_at", now);
    order.updatedAt = dateOr(json, "updated_at", now);
    return order;
}

Json PosOrder::toJson() const
{
    // "for_delivery" has to go out as a number: fromJson accepts only the number 1 as true, so a
    // boolean written here would load as false.
    Json json{
        {"id", optionalWholeNumberJson(id)},
        {"external_id", optionalTextJson(externalId)},
        {"name", name},
        {"session_id", sessionId},
        {"date_order", dateOrder},
        {"partner_id", optionalWholeNumberJson(partnerId)},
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
        {"delivery_man_id", optionalWholeNumberJson(deliveryManId)},
        {"delivery_man_name", optionalTextJson(deliveryManName)},
        {"delivery_address", optionalTextJson(deliveryAddress)},
        {"delivery_fee", deliveryFee},
        {"odoo_id", optionalWholeNumberJson(odooId)},
        {"synced", synced},
        {"branch_id", optionalTextJson(branchId)},
        {"terminal_id", optionalTextJson(terminalId)},
        {"created_at", createdAt},
        {"updated_at", updatedAt},
    };
    // Leaving the key out loses nothing for 0, which is what fromJson assumes when it is missing.
    // A shortfall of 5 is written and read back as 5; a negative one would be dropped and load as
    // 0.
    if (deliveryShortfall > 0) json["delivery_shortfall"] = deliveryShortfall;
    return json;
}

// Adds doubles, so binary fractions can show: lines of 0.1 and 0.2 give slightly more than 0.3.
// Compare amounts through subtotalAt instead. The delivery fee is not in it, and a refund's
// negative lines make it negative.
double PosOrder::subtotal() const
{
    double sum = 0;
    for (const auto& line : lines) sum += line.priceSubtotalIncl;
    return sum;
}

// Each line is converted to the scale before the adding, not the finished sum. At two decimals,
// 0.1 and 0.2 become 10 and 20 units and give exactly 30.
Money PosOrder::subtotalAt(MoneyScale scale) const
{
    return Money::sumOf(
        lines, [](const PosOrderLine& line) { return line.priceSubtotalIncl; }, scale);
}
