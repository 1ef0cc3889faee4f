#pragma once

#include "core/checkout/pos_order.h"
#include "core/common/json.h"
#include "core/inventory/product_move.h"
#include "core/partners/partner_store.h"
#include "core/payments/reconciliation_service.h"

#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CloudOperations;
class JournalEntryService;
class PaymentService;
class ProductMoveService;
class ReconciliationService;
class SimpleDatabaseService;
class StoreUnit;

// The completion of a paid order, in this order: the stock moves of its
// goods, its sales (or refund) entry, for a delivered order the delivery
// man's payable and a vendor bill for his fee, and one posted payment per
// settled tender, each reconciled against the order; and the cloud
// operations of a paid or cancelled order. PosOrderService::updateOrder
// runs it inside the store unit that saves the order, so that all of it
// commits together with the order's new state, or none of it does: every
// line's product, variant and unit is checked before anything is written,
// and a failure anywhere leaves nothing behind.
//
// It writes only what the order does not have yet, each kind on its own:
// its moves as one set (none when any "sale" move names the order), its
// sales entry with the payable and the bill (none when any entry of the
// sale names the order), and its payments tender by tender (matched to the
// stored payments of the order by position). So an order that an earlier
// version stopped half-way is completed without doing twice what is done.
//
// What must wait for the commit (the on-hand quantities of the moved
// products, the delivery of the cloud operations) is gathered in
// AfterCommit and done by finish().
//
// Threads: any thread, as the store; finish() waits 100 ms per moved
// variant (ProductMoveService::recalculateInventory), so the till runs the
// save off the UI thread.
class OrderCompletion {
public:
    // The refusals.
    static constexpr const char* kDeferredWithoutCustomer =
        "Customer Account payment method requires a customer selection";
    static constexpr const char* kWalkInCustomer = "Walk-in Customer";

    // What a committed unit leaves to do.
    struct AfterCommit {
        // The template and variant of every move, once each, in order.
        std::vector<std::pair<long long, std::optional<long long>>> stock;
        // What the settlements left to do.
        std::vector<ReconciliationService::AfterCommit> settled;
        bool cloudRecorded = false;
    };

    OrderCompletion(SimpleDatabaseService& store, ProductMoveService& moves, JournalEntryService& entries,
                    PaymentService& payments, ReconciliationService& reconciliations, CloudOperations& cloud);

    // The tables the unit of a completion holds (with the order store's own).
    std::vector<std::string> unitTables() const;

    // The completion of the order (its id set, as it is being saved) inside
    // the unit. Throws, leaving the unit to be rolled back, when a tender on
    // the customer's account has no customer to owe it
    // (kDeferredWithoutCustomer), when a line's move is refused
    // (ProductMoveService::checkMove), and on any failure of the ledger, the
    // bill, the payments or their reconciliation.
    void complete(StoreUnit& unit, const PosOrder& order, AfterCommit& after);

    // Whether anything a completion writes names the order: a "sale" move,
    // an entry or a payment of the point-of-sale order. Reads the three
    // tables through their indexed reference_id; rows are looked at as
    // stored, so that one that cannot be decoded still counts.
    bool hasTraces(long long orderId, const QString& orderName);
    // Whether the move row is a "sale" move of that reference id: the
    // order's, or a document's of the same id (a customer invoice's moves
    // are "sale" moves too).
    static bool isSaleMoveOf(const Json& move, long long orderId);
    // Whether the move row is one of the order's own "sale" moves: of its id
    // and its name (a move without a name: of its id).
    static bool isSaleMoveOf(const Json& move, long long orderId, const QString& orderName);

    // The cloud operation of a newly completed order ("pos.order.paid", or
    // "pos.order.refunded" for a refund) and of a cancelled one
    // ("pos.order.voided", with the order's note as reason, "cancelled"
    // without one), from the order's stored row, inside the unit. A failure
    // is logged and goes no further.
    void recordPaid(StoreUnit& unit, const PosOrder& order, const Json& storedRow, AfterCommit& after);
    void recordVoided(StoreUnit& unit, const PosOrder& order, const Json& storedRow, AfterCommit& after);

    // After the unit committed: recalculates the on-hand quantities of the
    // moved products, passes the customer collections on and starts the
    // cloud delivery. Failures are logged: the sale is stored already, and
    // the rebuild at the next start brings the quantities right.
    void finish(const AfterCommit& after);

    // The key that names the cloud operation of an order: its type, the
    // terminal, "order-" and the order's id.
    static QString cloudKey(const QString& type, const Json& storedRow, long long orderId);

private:
    struct Party {
        long long id = 0;
        QString name;
    };

    // The moves of the lines, each checked, as they will be stored; none
    // when a sale move names the order already.
    std::vector<ProductMove> plannedMoves(StoreUnit& unit, const PosOrder& order);
    // The variant row whose id is the productId of a line without variantId
    // (one stored before lines named their variants) and whose name holds the
    // line's name; none when no variant is.
    std::optional<Json> storedVariantOf(const PosOrderLine& line);
    void postSale(StoreUnit& unit, const PosOrder& order, const Party& customer);
    void postDeliveryBill(StoreUnit& unit, const PosOrder& order);
    // What the delivery man owes of a delivery order paid with less than was
    // due: the customer's receivable becomes his.
    void postDeliveryShortfall(StoreUnit& unit, const PosOrder& order, const Party& customer);
    // The delivery man of the order as the ledger names him: on a till not
    // enrolled his contractor partner, else the first partner of his name,
    // else his name alone.
    Party deliveryManOf(const PosOrder& order);
    void recordPayments(StoreUnit& unit, const PosOrder& order, const Party& customer, const std::vector<Json>& methods,
                        AfterCommit& after);
    void record(StoreUnit& unit, const QString& type, const Json& input, const QString& key, const QString& failure,
                AfterCommit& after);
    // The id of the delivery fee's service product, 0 when there is none.
    long long serviceProductId();

    SimpleDatabaseService& store_;
    ProductMoveService& moves_;
    JournalEntryService& entries_;
    PaymentService& payments_;
    ReconciliationService& reconciliations_;
    CloudOperations& cloud_;
    PartnerStore partners_;
};
