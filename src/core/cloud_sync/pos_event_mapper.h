#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>
#include <vector>

class CashierSession;
class PosCloudOutboxService;
class PosOrder;
class SimpleDatabaseService;
class StoreUnit;
struct CloudOperation;

// The one place where the till's records become cloud operations: each
// operation the areas hand in (CloudOperations) is turned into the payload
// of its kind, from the record it carries and the few other rows that
// payload needs (each read by id or through an indexed column), and written
// into the cloud log under its key, with the till's terminal and, for the
// kinds of a shift, "session-" and the shift's id.
//
// Kinds and what their operation carries in:
//   pos.order.paid, pos.order.refunded  {"order": the stored order}
//   pos.order.voided                    {"order", "reason"}
//   pos.shift.opened                    {"shift": the stored shift}
//   pos.shift.closed                    {"shift", "orders_count", "counted_cash"}
//   pos.cash.move                       the movement's fields and "client_op_id", its operation's id
//   customer.payment                    {"payment_id", "customer_local_ref", "memo", "allocations"}
//   customer.upsert                     the payload itself
//
// A failure to read what a payload needs, or an unloaded branch context,
// throws before anything is written.
//
// Threads: any thread, as the store.
class PosEventMapper {
public:
    // An operation as it goes into the cloud log.
    struct Built {
        QString type;
        Json payload;
        std::optional<QString> shiftRef;
        // The id the operation must have (a cash movement keeps its own).
        std::optional<QString> clientOpId;
    };

    PosEventMapper(SimpleDatabaseService& store, PosCloudOutboxService& outbox, CashierSession& cashier);

    // Writes the operation inside the caller's unit (which holds the cloud
    // log), unless an operation of its key is stored already; gives the
    // operation's client id.
    QString record(StoreUnit& unit, const CloudOperation& operation);
    // The operation's kind, payload and shift as record writes them.
    Built build(const CloudOperation& operation);

    // "service_man.upsert" for a new service man: a new "sm-" reference, the
    // name and the normalized phone (null when none); gives the operation's
    // client id.
    QString serviceManUpserted(const QString& name, const std::optional<QString>& normalizedPhone);
    // "stock.snapshot" of the given items ({"product_odoo_id", "qty"}); none
    // is written while another snapshot still waits to be sent. Gives the
    // client id of what was written.
    std::optional<QString> stockSnapshot(const Json& items);
    // The snapshot of every product's quantity on hand; nothing for an empty
    // catalogue.
    std::optional<QString> emitStockSnapshotFromLocalCatalog();

private:
    Json orderPayload(const PosOrder& order);
    Json linePayloads(const PosOrder& order);
    Json tenderPayloads(const PosOrder& order, const std::vector<Json>& methods);
    void addCustomerFields(Json& payload, long long partnerId);
    void addRefundOrigin(Json& payload, const PosOrder& refund);
    Json voidPayload(const Json& input);
    Json shiftOpenedPayload(const Json& input);
    Json shiftClosedPayload(const Json& input);
    Json cashMovePayload(const Json& input);
    static Json customerPaymentPayload(const Json& input);
    Json totalsByMethod(long long shiftId);
    std::optional<QString> cashierEmail() const;
    // The method a tender name resolves to among the payment methods, the
    // pulled ones (with an odoo_id) before the till's own: the same name
    // (case aside), else the first of type "cash" for a cash-like name and
    // "card" for another, else the first that is not the customer's account.
    static std::optional<Json> resolvePaymentMethod(const QString& name, const std::vector<Json>& methods);

    SimpleDatabaseService& store_;
    PosCloudOutboxService& outbox_;
    CashierSession& cashier_;
};
