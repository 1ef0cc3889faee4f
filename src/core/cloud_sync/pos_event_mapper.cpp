/*
 * Turns business changes made on the till into operations in the cloud log. A change is recorded
 * inside the caller's store unit: its key is looked up first, then its type selects a payload
 * builder, and the result is written to the log with the terminal and, where one applies, the
 * shift. The builders fill in what the change itself lacks from the local product, partner,
 * payment method and order tables, and from the cashier signed in at that moment. Service men and
 * stock snapshots bypass this route and are written directly. Nothing is sent from here; delivery
 * belongs to the outbox.
 */
#include "core/cloud_sync/pos_event_mapper.h"

#include "core/checkout/pos_order.h"
#include "core/checkout/refund_lines.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "core/common/json_fields.h"
#include "core/common/money.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

#include <QUuid>
#include <cmath>

namespace {

constexpr const char* kMapperProducts = "products";
constexpr const char* kMapperVariants = "product_variants";
constexpr const char* kMapperPartners = "partners";
constexpr const char* kMapperMethods = "payment_methods";
constexpr const char* kMapperOrders = "pos_orders";

// Shift 42 becomes "session-42"; callers pass 0 when the shift has no readable id, which gives
// "session-0".
QString shiftRefOf(long long shiftId) { return QStringLiteral("session-") + QString::number(shiftId); }

// Text under key when it is text and not empty.
std::optional<QString> filledText(const Json& record, const char* key)
{
    const Json& value = JsonFields::valueOf(record, key);
    // Nothing is trimmed, so text made of spaces alone counts as filled.
    if (!value.is_string() || value.get<std::string>().empty()) return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

// Expects a name already in lower case. It looks for the word anywhere in the name, so "petty
// cash" counts, as does a longer Arabic word that contains the one here.
bool isCashLike(const QString& lowered)
{
    return lowered.contains(QLatin1String("cash")) || lowered.contains(QStringLiteral("نقد"));
}

}  // namespace

PosEventMapper::PosEventMapper(SimpleDatabaseService& store, PosCloudOutboxService& outbox, CashierSession& cashier)
    : store_(store),
      outbox_(outbox),
      cashier_(cashier)
{}

QString PosEventMapper::record(StoreUnit& unit, const CloudOperation& operation)
{
    // Looked up before building, so recording the same change again reads no products or orders
    // and gives back the id of the operation already stored. An empty key is never found, so such
    // a change is written each time.
    if (const std::optional<QString> stored = outbox_.storedUnder(unit, operation.key)) return *stored;
    const Built built = build(operation);
    const QString terminal = store_.branch().terminalId();
    // The client id is set only for cash moves that bring their own; for the rest it is empty and
    // the outbox makes a new one.
    return outbox_.writeEvent(unit, built.type, built.payload, terminal, built.shiftRef, operation.key,
                              built.clientOpId);
}

// Picks type, payload, shift reference and client id for one change without writing anything. An
// unknown type throws, so record stops before it reaches the log.
PosEventMapper::Built PosEventMapper::build(const CloudOperation& operation)
{
    const QString& type = operation.type;
    const Json& input = operation.input;
    if (type == QLatin1String("pos.order.paid") || type == QLatin1String("pos.order.refunded")) {
        const PosOrder order = PosOrder::fromJson(JsonFields::valueOf(input, "order"));
        // The lines decide the type sent, not the type asked for: an order passed as paid goes out
        // as refunded as soon as one of its lines points to a refunded order line.
        const bool refund = std::any_of(order.lines.begin(), order.lines.end(),
                                        [](const PosOrderLine& l) { return l.refundedOrderLineId.has_value(); });
        return Built{refund ? QStringLiteral("pos.order.refunded") : QStringLiteral("pos.order.paid"),
                     orderPayload(order), shiftRefOf(order.sessionId), std::nullopt};
    }
    if (type == QLatin1String("pos.order.voided")) {
        const PosOrder order = PosOrder::fromJson(JsonFields::valueOf(input, "order"));
        return Built{type, voidPayload(input), shiftRefOf(order.sessionId), std::nullopt};
    }
    if (type == QLatin1String("pos.shift.opened") || type == QLatin1String("pos.shift.closed")) {
        const long long shiftId = JsonFields::lenientId(JsonFields::valueOf(input, "shift"), "id").value_or(0);
        const bool opened = type == QLatin1String("pos.shift.opened");
        return Built{type, opened ? shiftOpenedPayload(input) : shiftClosedPayload(input), shiftRefOf(shiftId),
                     std::nullopt};
    }
    if (type == QLatin1String("pos.cash.move")) {
        const long long shiftId = JsonFields::lenientId(input, "session_id").value_or(0);
        // The id given with the move becomes the operation's own id, so the caller can know it
        // before the operation is written.
        return Built{type, cashMovePayload(input), shiftRefOf(shiftId),
                     JsonFields::optionalText(input, "client_op_id")};
    }
    if (type == QLatin1String("customer.payment"))
        return Built{type, customerPaymentPayload(input), std::nullopt, std::nullopt};
    // The input goes out unchanged as the payload, so whoever records this change decides its
    // fields.
    if (type == QLatin1String("customer.upsert")) return Built{type, input, std::nullopt, std::nullopt};
    throw PosError(QStringLiteral("Unknown cloud operation: ") + type);
}

Json PosEventMapper::orderPayload(const PosOrder& order)
{
    // Read once here and handed on, so that the tenders of one order are all matched against the
    // same list.
    const std::vector<Json> methods = store_.readTable(kMapperMethods);
    Json payload{{"order_ref", order.name},
                 {"lines", linePayloads(order)},
                 {"payments", tenderPayloads(order, methods)},
                 {"amount_total", order.amountTotal},
                 {"amount_tax", order.amountTax}};
    if (order.partnerId) {
        // Partner 12 becomes "c-12", the form that the outbox's localPartnerIdFromRef reads back.
        payload["customer_local_ref"] = "c-" + std::to_string(*order.partnerId);
        addCustomerFields(payload, *order.partnerId);
    }
    payload["note"] = JsonFields::optionalTextJson(order.note);
    // Both delivery fields need an order marked for delivery; a delivery man or fee left on
    // another order is not sent. A fee of 0 is left out, whereas the note key above is set on
    // every order.
    if (order.forDelivery && order.deliveryManId) payload["service_man_partner_id"] = *order.deliveryManId;
    if (order.forDelivery && order.deliveryFee > 0) payload["delivery_fee"] = order.deliveryFee;
    addRefundOrigin(payload, order);
    return payload;
}

Json PosEventMapper::linePayloads(const PosOrder& order)
{
    Json lines = Json::array();
    for (const PosOrderLine& line : order.lines) {
        std::optional<Json> product = store_.findRecord(kMapperProducts, line.productId);
        std::optional<long long> variantId = line.variantId;
        long long productOdooId = line.productId;
        // A line without a variant of its own names a variant by its id when
        // no product has that id.
        if (!product && !variantId) {
            // Say a line carries id 70, which is no product but a variant of product 12: it goes
            // out with product 12 and variant 70, and external id, unit and taxes come from
            // product 12. If the variant names no product, 70 stays as the product id.
            if (const std::optional<Json> variant = store_.findRecord(kMapperVariants, line.productId)) {
                variantId = line.productId;
                productOdooId = JsonFields::lenientId(*variant, "product_tmpl_id").value_or(line.productId);
                product = store_.findRecord(kMapperProducts, productOdooId);
            }
        }
        Json item{{"product_odoo_id", productOdooId}};
        if (variantId) item["product_variant_odoo_id"] = *variantId;
        // The product may still be unknown here. The line is sent all the same, without an
        // external id, with an empty tax list, and with unit 0 unless it has one of its own.
        if (product) {
            if (const std::optional<QString> external = filledText(*product, "external_id"))
                item["product_external_id"] = *external;
        }
        item["qty"] = line.qty;
        // The line's own unit wins over the product's; 0 stands for neither being known.
        const long long unit =
            line.uomId ? *line.uomId : (product ? JsonFields::lenientId(*product, "uom_id").value_or(0) : 0);
        item["uom_odoo_id"] = unit;
        item["price_unit"] = line.priceUnit;
        if (line.discountType == QLatin1String("amount")) {
            // An amount off is turned into a percentage of the line's value: 10 off 3 pieces at 10
            // is 10 / 30, sent as 33.33. Absolute values keep it positive when the quantity is
            // negative, and a line worth 0 gets 0 instead of a division by zero.
            const double base = std::fabs(line.qty * line.priceUnit);
            // A percentage, with two decimals whatever the currency.
            item["discount"] = base == 0 ? 0.0 : Money::round(std::fabs(line.discount) / base * 100, MoneyScale::two());
        } else {
            item["discount"] = line.discount;
        }
        const Json& taxes = product ? JsonFields::valueOf(*product, "tax_odoo_ids") : Json();
        item["tax_odoo_ids"] = taxes.is_array() ? taxes : Json::array();
        lines.push_back(std::move(item));
    }
    return lines;
}

// Finds the method for a tender's name in three steps, each looser than the last: the same name,
// the same type, then the first method that is not a customer account. A customer account can thus
// be reached only by its exact name, so a tender with an unknown name is never turned into credit.
// Gives nothing when there are no methods, or only customer accounts under other names.
std::optional<Json> PosEventMapper::resolvePaymentMethod(const QString& name, const std::vector<Json>& methods)
{
    if (methods.empty()) return std::nullopt;
    // The cloud's methods first: one the till made itself (a "Cash" kept
    // from before the enrolment, say) has no ERP id to send.
    std::vector<const Json*> ordered;
    // Two passes put the methods that have an odoo_id ahead of the rest and keep the list's order
    // within each group. The pointers refer into the caller's list, and the match is returned as a
    // copy.
    for (const bool pulled : {true, false}) {
        for (const Json& m : methods) {
            if (JsonFields::lenientId(m, "odoo_id").has_value() == pulled) ordered.push_back(&m);
        }
    }
    // Letter case is ignored: "CASH" finds a method named "Cash".
    const QString wanted = name.toLower();
    for (const Json* m : ordered) {
        if (JsonFields::textOr(*m, "name", QString()).toLower() == wanted) return *m;
    }
    // Every name that does not look like cash counts as card, so "Visa" with no method of that
    // name takes the first card method.
    const QString type = isCashLike(wanted) ? QStringLiteral("cash") : QStringLiteral("card");
    for (const Json* m : ordered) {
        if (JsonFields::textOr(*m, "type", QString()) == type) return *m;
    }
    for (const Json* m : ordered) {
        if (JsonFields::textOr(*m, "type", QString()) != QLatin1String("customer_account")) return *m;
    }
    return std::nullopt;
}

Json PosEventMapper::tenderPayloads(const PosOrder& order, const std::vector<Json>& methods)
{
    Json tenders = Json::array();
    for (const PosPaymentLine& tender : order.payments) {
        const std::optional<Json> method = resolvePaymentMethod(tender.paymentMethod, methods);
        // A tender that matches no method is still sent with its amount, under method id 0.
        Json item{{"method_odoo_id", method ? JsonFields::lenientId(*method, "id").value_or(0) : 0},
                  {"amount", tender.amount}};
        // Marks a tender charged to the customer's account instead of paid now.
        if (method && JsonFields::textOr(*method, "type", QString()) == QLatin1String("customer_account"))
            item["pay_later"] = true;
        tenders.push_back(std::move(item));
    }
    return tenders;
}

void PosEventMapper::addCustomerFields(Json& payload, long long partnerId)
{
    // The customer's name and phone never stop the operation.
    try {
        const std::optional<Json> partner = store_.findRecord(kMapperPartners, partnerId);
        if (!partner) return;
        // Both values are read before either is written, so a record that cannot be read leaves
        // the payload as it was.
        const QString name = JsonFields::textOr(*partner, "name", QString()).trimmed();
        const QString phone = JsonFields::textOr(*partner, "phone", QString()).trimmed();
        if (!name.isEmpty()) payload["name"] = name;
        if (!phone.isEmpty()) payload["phone"] = phone;
    } catch (const std::exception&) {}
}

// Adds the sold order's reference and, if its sale is in the log, that operation's client id. The
// first refund line speaks for the whole order. The payload stays as it is when there is no refund
// line, when the note does not begin with the prefix, or when no stored order fits.
void PosEventMapper::addRefundOrigin(Json& payload, const PosOrder& refund)
{
    const auto first = std::find_if(refund.lines.begin(), refund.lines.end(),
                                    [](const PosOrderLine& l) { return l.refundedOrderLineId.has_value(); });
    if (first == refund.lines.end()) return;
    // The sold order is the one the refund line's note names.
    const QString prefix = QString::fromLatin1(RefundLines::kNotePrefix);
    const QString note = first->note.value_or(QString());
    if (!note.startsWith(prefix)) return;
    // What follows the prefix in the note is taken as the order's name. Several stored orders may
    // bear that name, so the name alone does not settle which one was sold.
    for (const Json& row : store_.findRecords(kMapperOrders, "name", note.mid(prefix.size()))) {
        const PosOrder sold = PosOrder::fromJson(row);
        // The right order is the one that holds the refunded line. The id searched for has a
        // value, as the search above made sure, so a sold line without an id cannot match.
        const bool holdsLine = std::any_of(sold.lines.begin(), sold.lines.end(),
                                           [&](const PosOrderLine& l) { return l.id == first->refundedOrderLineId; });
        if (!holdsLine) continue;
        if (sold.name.isEmpty() || !sold.id) return;
        payload["origin_order_ref"] = sold.name;
        const QString key =
            CloudOperations::orderKey(QStringLiteral("pos.order.paid"), sold.terminalId.value_or(QString()), *sold.id);
        const std::vector<Json> operations = store_.findRecords(PosCloudOutboxService::kTable, "operation_key", key);
        if (!operations.empty())
            payload["origin_client_op_id"] = JsonFields::valueOf(operations.front(), "client_op_id");
        return;
    }
}

Json PosEventMapper::voidPayload(const Json& input)
{
    const PosOrder order = PosOrder::fromJson(JsonFields::valueOf(input, "order"));
    // A missing or empty reason goes out as "cancelled".
    const std::optional<QString> reason = filledText(input, "reason");
    return Json{
        {"order_ref", order.name}, {"reason", reason.value_or(QStringLiteral("cancelled"))}, {"approver", "unknown"}};
}

std::optional<QString> PosEventMapper::cashierEmail() const
{
    // An empty address counts as none, so callers can fall back: a shift opening then uses the
    // shift's user name, and a cash move leaves the cashier out.
    if (!cashier_.email || cashier_.email->isEmpty()) return std::nullopt;
    return cashier_.email;
}

Json PosEventMapper::shiftOpenedPayload(const Json& input)
{
    const Json& shift = JsonFields::valueOf(input, "shift");
    Json payload{{"cashier", cashierEmail().value_or(JsonFields::textOr(shift, "user_name", QString()))},
                 {"opening_cash", JsonFields::realOr(shift, "cash_register_balance_start", 0)}};
    if (cashier_.employeeId && !cashier_.employeeId->isEmpty()) payload["cashier_employee_id"] = *cashier_.employeeId;
    return payload;
}

Json PosEventMapper::shiftClosedPayload(const Json& input)
{
    const long long shiftId = JsonFields::lenientId(JsonFields::valueOf(input, "shift"), "id").value_or(0);
    // Counted cash and the number of orders are taken from the input, while the totals are worked
    // out afresh from the shift's stored orders.
    return Json{{"counted_cash", JsonFields::realOr(input, "counted_cash", 0)},
                {"totals_by_method", totalsByMethod(shiftId)},
                {"orders_count", JsonFields::integerOr(input, "orders_count", 0)}};
}

// Adds up the shift's tenders by payment method. Tenders of 10.10 cash, 5.25 card and 4.90 cash
// give 15.00 for cash and 5.25 for card, listed in the order the methods first appear.
Json PosEventMapper::totalsByMethod(long long shiftId)
{
    const std::vector<Json> methods = store_.readTable(kMapperMethods);
    // Each tender read once at the branch's scale, the sums exact.
    const MoneyScale scale = MoneyScale::branch();
    std::vector<std::pair<long long, Money>> totals;
    // Only the state and the tenders of the shift's orders are read.
    for (const std::vector<Json>& tender : store_.findFields(kMapperOrders, "session_id", shiftId, {"$.state"},
                                                             "$.payments", {"$.payment_method", "$.amount"})) {
        const QString state = JsonText::toText(tender[0]);
        // Orders in any other state add nothing to the totals.
        if (state != QLatin1String("paid") && state != QLatin1String("done")) continue;
        // Matched by the same rules as an order's own tenders, so totals and orders name a
        // tender's method alike while the method list stays the same. Different names that lead to
        // one method are added together, and those that match none gather under id 0.
        const std::optional<Json> method = resolvePaymentMethod(JsonText::toText(tender[1]), methods);
        const long long id = method ? JsonFields::lenientId(*method, "id").value_or(0) : 0;
        // An amount that is not a number counts as 0, but its method still gets an entry.
        const Money amount = Money::fromReal(tender[2].is_number() ? tender[2].get<double>() : 0.0, scale);
        const auto it = std::find_if(totals.begin(), totals.end(), [&](const auto& t) { return t.first == id; });
        if (it == totals.end())
            totals.emplace_back(id, amount);
        else
            it->second += amount;
    }
    Json list = Json::array();
    for (const auto& [id, amount] : totals) list.push_back(Json{{"method_odoo_id", id}, {"amount", amount.toReal()}});
    return list;
}

Json PosEventMapper::cashMovePayload(const Json& input)
{
    Json payload{{"kind", JsonFields::valueOf(input, "kind")}, {"amount", JsonFields::realOr(input, "amount", 0)}};
    for (const char* key : {"category_code", "category_name", "note", "vendor_name", "customer_local_ref"}) {
        // Fields that are missing or empty are left out of the payload, not sent as null.
        if (const std::optional<QString> text = filledText(input, key)) payload[key] = *text;
    }
    const Json& allocations = JsonFields::valueOf(input, "allocations");
    if (allocations.is_array() && !allocations.empty()) {
        Json sent = Json::array();
        // Only these two fields of each allocation are passed on; anything else stored with it
        // stays on the till.
        for (const Json& a : allocations)
            sent.push_back(Json{{"invoice_odoo_id", JsonFields::valueOf(a, "invoice_odoo_id")},
                                {"amount", JsonFields::valueOf(a, "amount")}});
        payload["allocations"] = std::move(sent);
    }
    if (const std::optional<QString> memo = filledText(input, "memo")) payload["memo"] = *memo;
    if (const std::optional<QString> email = cashierEmail()) payload["cashier"] = *email;
    const QDateTime at = Time::parseIso(JsonFields::textOr(input, "occurred_at", QString()));
    // The time of the move is sent in UTC: 15:00 at +03:00 goes out as 12:00. A time that is
    // missing or cannot be read is replaced by the time now.
    payload["occurred_at"] = Time::toUtcIso(at.isValid() ? at : Clock::now());
    return payload;
}

Json PosEventMapper::customerPaymentPayload(const Json& input)
{
    Json allocations = Json::array();
    // The parts as they are; their sum in units of the branch's scale.
    const MoneyScale scale = MoneyScale::branch();
    // The total is the sum of the allocations, and a total in the input is not read. Parts of
    // 10.10 and 4.95 give 15.05; without allocations the amount is 0.
    Money amount = Money::zero(scale);
    for (const Json& a : JsonFields::objectListOrEmpty(input, "allocations")) {
        const double part = JsonFields::realOr(a, "amount", 0);
        amount += Money::fromReal(part, scale);
        allocations.push_back(Json{{"invoice_odoo_id", JsonFields::valueOf(a, "invoice_odoo_id")}, {"amount", part}});
    }
    // "c-0" stands for a customer not named; localPartnerIdFromRef gives no partner for it, since
    // ids start above 0.
    Json payload{{"customer_local_ref", filledText(input, "customer_local_ref").value_or(QStringLiteral("c-0"))},
                 {"amount", amount.toReal()},
                 {"allocations", std::move(allocations)}};
    const std::optional<QString> memo = filledText(input, "memo");
    // Without a memo, payment 17 is described as "payment-17".
    payload["memo"] = memo.value_or(QStringLiteral("payment-") +
                                    QString::number(JsonFields::lenientId(input, "payment_id").value_or(0)));
    return payload;
}

QString PosEventMapper::serviceManUpserted(const QString& name, const std::optional<QString>& normalizedPhone)
{
    // The reference is new on every call and no operation key is passed, so calling this twice for
    // one person writes two operations. A missing phone is sent as null.
    const Json payload{{"local_ref", QStringLiteral("sm-") + QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"name", name},
                       {"phone_normalized", normalizedPhone ? Json(*normalizedPhone) : Json()}};
    return outbox_.writeEvent(QStringLiteral("service_man.upsert"), payload, store_.branch().terminalId());
}

std::optional<QString> PosEventMapper::stockSnapshot(const Json& items)
{
    const QString terminal = store_.branch().terminalId();
    // The check and the write share one unit on the log's table, so that no other snapshot is
    // written between them.
    return store_.inUnit({PosCloudOutboxService::kTable}, [&](StoreUnit& unit) -> std::optional<QString> {
        // One snapshot at a time: the one waiting will carry the news.
        if (outbox_.hasQueuedSnapshot()) return std::nullopt;
        return outbox_.writeEvent(unit, QStringLiteral("stock.snapshot"), Json{{"items", items}}, terminal,
                                  std::nullopt);
    });
}

std::optional<QString> PosEventMapper::emitStockSnapshotFromLocalCatalog()
{
    Json items = Json::array();
    for (const Json& product : store_.readTable(kMapperProducts)) {
        const std::optional<long long> id = JsonFields::lenientId(product, "id");
        // A product without a readable id cannot be named to the service and is skipped; one
        // without a quantity is reported as 0.
        if (!id) continue;
        items.push_back(Json{{"product_odoo_id", *id}, {"qty", JsonFields::realOr(product, "qty_available", 0)}});
    }
    // With no product to report, no operation is written, so an empty catalogue does not go out as
    // an empty snapshot.
    if (items.empty()) return std::nullopt;
    return stockSnapshot(items);
}
