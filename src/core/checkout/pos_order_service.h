#pragma once

#include "core/checkout/order_totals.h"
#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_line.h"
#include "core/common/money.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class OrderCompletion;
class OutboxService;
class SimpleDatabaseService;
class StoreTable;
class StoreUnit;

// The point-of-sale orders of the till, one row per order in the table
// pos_orders: creating them with their ids, line ids, barcode and branch
// stamp, saving them again, deleting them, their daily numbers, their totals
// and what was refunded of them.
//
// Every read and write goes through the store's row-level calls and the
// table's indexed columns (id, session_id, date_order, ...); only
// getAllOrders reads the whole table. Order ids are the largest order id plus
// one and line ids are unique across the table; neither ever goes back below
// the largest one handed out before (kept in migration_state), so an order
// created after a deletion never takes the id of the deleted order or of its
// lines. The links from refund lines to the sold lines they return are kept in
// the table pos_order_refund_lines (one row per refund line, its id the refund
// line's id), so that what was refunded of an order is found without reading
// every order.
//
// The writes come in two forms: standalone (one store unit each) and inside
// a caller's unit, which must hold unitTables(), so that a caller can store an
// order together with rows of its own tables, all or nothing.
//
// A save that moves an order into "paid" or "done" completes the sale
// (OrderCompletion: its stock moves, entries, vendor bill, payments and
// cloud operation) in the same unit as the order's new state.
//
// Threads: any thread, as the store. Writers of the orders take turns under
// the table's write lock; reads take none.
class PosOrderService {
public:
    static constexpr const char* kTable = "pos_orders";
    static constexpr const char* kRefundLinesTable = "pos_order_refund_lines";
    // migration_state keys: the largest order id and line id handed out, and
    // the run of the program that last checked the stored lines against them.
    static constexpr const char* kLastOrderIdKey = "pos_orders_last_id";
    static constexpr const char* kLastLineIdKey = "pos_orders_last_line_id";
    static constexpr const char* kLinesCheckedKey = "pos_orders_lines_checked";
    // The highest number of today's names stored so far: the day, "-" and the number.
    static constexpr const char* kLastNumberKey = "pos_orders_last_number";

    // A completed order is refunded, never cancelled, reopened or deleted.
    static constexpr const char* kCompletedNotCancelled = "A paid order cannot be cancelled: refund it instead";
    static constexpr const char* kCompletedNotReopened =
        "A paid order cannot be saved back as a draft: refund it instead";
    static constexpr const char* kCompletedNotRewritten =
        "A paid order's lines, payments and totals cannot be changed: refund it instead";
    static constexpr const char* kSaleNotDeleted =
        "An order with stock moves, ledger entries or payments cannot be deleted: refund it instead";

    // The graph's (see SharedInstance), for the registrations of the areas.
    static PosOrderService& instance();
    // Completes sales with the given completion, which must work on the same store.
    PosOrderService(SimpleDatabaseService& store, OutboxService& outbox, OrderCompletion& completion);
    PosOrderService(const PosOrderService&) = delete;
    PosOrderService& operator=(const PosOrderService&) = delete;

    // The tables a caller's unit must hold for the in-unit writes.
    static const std::vector<std::string>& unitTables();

    // Reads. A stored order that PosOrder::fromJson refuses makes the read
    // that meets it throw. Results are in storage order.
    std::vector<PosOrder> getAllOrders();
    std::vector<PosOrder> getOrdersBySession(long long sessionId);
    // The first order with that id; none when there is none.
    std::optional<PosOrder> getOrderById(long long id);
    // The orders whose dateOrder falls on the same calendar day as date.
    std::vector<PosOrder> getOrdersByDate(const QDateTime& date);
    // The orders whose dateOrder is strictly after from less 24 hours and
    // strictly before to plus 24 hours.
    std::vector<PosOrder> getOrdersByDateRange(const QDateTime& from, const QDateTime& to);
    // The five products sold most over every order in state "paid" or "done",
    // of any date (see SoldProductsIndex::topSellers): "id", "name", "qty"
    // and "revenue", the highest "qty" first. Reads the totals the database
    // keeps, not the orders.
    std::vector<Json> getTopSellingProducts();
    // What a shift's figures add up, read by the store through the indexed
    // session_id without decoding the orders (see
    // SimpleDatabaseService::findFields), in storage order: per order, its
    // state ("draft" when it has none), its total and whether it has a line;
    // per tender and per line, the state of its order and its own fields.
    // These fields are read by PosOrder::fromJson's rules: one it would
    // refuse makes the read throw.
    struct SessionOrderFigure {
        QString state;
        double amountTotal = 0;
        bool hasLines = false;
    };
    struct SessionTender {
        QString orderState;
        QString method;
        double amount = 0;
    };
    struct SessionLine {
        QString orderState;
        long long productId = 0;
        std::optional<long long> variantId;
        QString productName;
        double qty = 1;
        double subtotalIncl = 0;
    };
    std::vector<SessionOrderFigure> getSessionOrderFigures(long long sessionId);
    std::vector<SessionTender> getSessionTenders(long long sessionId);
    std::vector<SessionLine> getSessionLines(long long sessionId);
    // The shift's orders in state "draft" (the parked orders of the till).
    std::vector<PosOrder> getDraftOrders(long long sessionId);
    // The shift's orders for delivery still in state "draft" or "for_delivery".
    std::vector<PosOrder> getPendingDeliveryOrders(long long sessionId);
    // The shift's parked orders that hold goods: its drafts with lines that
    // are not for delivery, in storage order.
    std::vector<PosOrder> getParkedDrafts(long long sessionId);
    // Marks the shift's parked drafts with goods (kCarriedKey) for the next
    // shift that opens; how many were marked.
    std::size_t carryParkedDrafts(long long sessionId);
    // Moves every draft carried from another shift into this one and clears
    // its mark; how many moved. One unit: all or nothing.
    std::size_t takeCarriedDrafts(long long sessionId);
    // The stored key of a draft carried into the next shift.
    static constexpr const char* kCarriedKey = "carried_over";

    // A stored order that cannot be read: its id and number as far as they
    // can be told, and why.
    struct UnreadableOrder {
        std::optional<long long> id;
        QString name;  // empty when the row holds none
        QString reason;
        // The number, else "#" and the id, for messages.
        QString label() const;
    };
    // The first order of the shift (in storage order) that PosOrder::fromJson
    // refuses; none when every one can be read. The shift's figures and its
    // close read every order, so one such row stops the close.
    std::optional<UnreadableOrder> firstUnreadableOrder(long long sessionId);

    // Writes the event "pos.order.created" (the order as handed in) to the
    // older outbox, then stores the order with a new id, new line ids, its
    // barcode (the digits of its name, or the name when it has none), both
    // stamps set to now and this till's branch and terminal ids where the
    // order has none; returns the new id. When the outbox write fails nothing
    // is stored; when the order cannot be stored the event is already
    // written (both errors reach the caller).
    long long createOrder(const PosOrder& order);
    // The storing part of createOrder inside a caller's unit; the caller
    // writes the outbox event before its unit.
    long long insertOrder(StoreUnit& unit, const PosOrder& order);

    // Saves the whole changed order over the stored row of that id: lines
    // without an id get new ones, every line names the order, updatedAt
    // becomes now. The record is merged into the stored row, so keys the
    // record does not hold (written by other writers, such as "zatca_qr")
    // stay, and so do the stored "external_id", "odoo_id", "branch_id" and
    // "terminal_id" when the record holds none (a till's copy read before
    // the cloud answered). False, with nothing written, when no order has
    // that id.
    //
    // What the move from the stored state into the new one sets off
    // (OrderTransition) runs in the same unit as the save: the completion
    // of a sale, the cloud operation of a paid or cancelled order. A
    // completed order saved as "cancelled" is refused with
    // kCompletedNotCancelled, and saved in an open state ("draft",
    // "for_delivery": a stale copy of its cart) with kCompletedNotReopened,
    // both against the state stored when the unit runs. A completed order
    // keeps its lines, tenders and totals (see keepsTheSale): a save that
    // changes them (a stale copy of the cart paid a second time) is refused
    // with kCompletedNotRewritten, against the order as stored when the unit
    // runs; its state may still move between "paid" and "done". Every failure of
    // the completion reaches the caller with nothing written (the order
    // keeps its stored state); a failure of the cloud operation is logged
    // and the save stands. Once the unit has committed, the moved products'
    // on-hand quantities are recalculated (waiting 100 ms per moved variant:
    // off the UI thread).
    //
    // Checkout: hand in the stored order (createOrder's id) with state
    // "paid" (or "done"), its lines, amountTotal and amountTax, the tenders
    // in `payments` (a tender on the customer's account needs partnerId:
    // OrderCompletion::kDeferredWithoutCustomer otherwise), deliveryFee and
    // deliveryManName for a delivery, and a negative amountTotal with
    // negative quantities for a refund. The completed order's dateOrder is
    // the moment it is paid: the dateOrder handed in when it differs from the
    // stored one, else now. True: the sale is complete (moves,
    // entry, bill, payments, cloud operation). An exception (PosError and
    // others): nothing of the sale is written, the order stays open, and the
    // same call may be made again.
    bool updateOrder(long long id, const PosOrder& order);
    // updateOrder of the order that change makes of the order as stored when
    // the unit runs, so that a caller holding an older copy changes only
    // what it means to: change may throw to refuse, and nothing is written
    // then. False, with nothing written, when no order has that id.
    using OrderChange = std::function<PosOrder(const PosOrder& stored)>;
    bool changeOrder(long long id, const OrderChange& change);
    // The saving part of updateOrder inside a caller's unit: the row only,
    // without the completion or the cloud operation.
    bool saveOrder(StoreUnit& unit, long long id, const PosOrder& order);

    // Removes every row of that id; true when one was removed. A completed
    // order, and any order that a stock move, a ledger entry or a payment
    // of a sale names (OrderCompletion::hasTraces), is refused with
    // kSaleNotDeleted, checked inside the unit that would remove it.
    bool deleteOrder(long long id);
    bool deleteOrder(StoreUnit& unit, long long id);

    // terminalOrderPrefix, today's date as yyyyMMdd, "-" and the day's next
    // number padded to four digits: one above the highest number of today's
    // names stored so far (deleted orders' included) and at least one above
    // the number of today's orders.
    QString generateDailyOrderNumber();
    // The first four characters of this till's terminal id without its "-"
    // signs, then "-"; empty when fewer remain or the branch context is not
    // loaded. Never fails.
    QString terminalOrderPrefix() const;

    // The totals of the lines, rounded to the scale (see OrderTotals).
    static OrderTotals calculateOrderTotals(const std::vector<PosOrderLine>& lines,
                                            MoneyScale scale = MoneyScale::branch());
    // Whether the saved order has the stored one's lines, tenders, amounts
    // and delivery fee (what the ledger, the stock and the receipts of a
    // completed sale were made from); the order each line and tender names
    // is left out, as a save sets it.
    static bool keepsTheSale(const PosOrder& stored, const PosOrder& saved);

    // Whether the tender is left on the customer's account (pay later): the
    // first method row whose name, trimmed and in lower case, is the
    // tender's decides by its type "customer_account"; without one, a name
    // that is "customer_account" or speaks of an account ("customer
    // account", "on account", "حساب العميل", "ذمة", "آجل", "اجل") is.
    static bool isPayLaterTender(const PosPaymentLine& tender, const std::vector<Json>& methods);

    // Line id of the order -> the quantity (without its sign) that other
    // orders in state "paid" or "done" returned of it. Lines never refunded
    // have no entry; an order that does not exist gives an empty map.
    std::map<long long, double> getRefundedQuantities(long long orderId);

    // Once per run of the program (and again when the stored state came from
    // elsewhere), before the first write or refund read of the run: raises
    // the line-id mark over every stored line and links every stored refund
    // line, so that lines written by other writers (start-up repairs,
    // imports, restores) are taken into account. It reads every order once
    // (seconds at 100,000 orders); a caller may run it ahead, off the UI
    // thread, so that the first sale of the run does not wait for it.
    void checkStoredLines();

private:
    void checkStoredLines(StoreUnit& unit);
    long long lastLineId(StoreUnit& unit);
    // Raises kLastNumberKey to the number of a name of today.
    static void noteDailyNumber(StoreUnit& unit, const QString& name);
    static void linkRefundLines(StoreTable& links, long long orderId, const Json& lines);

    SimpleDatabaseService& store_;
    OutboxService& outbox_;
    OrderCompletion& completion_;
};
