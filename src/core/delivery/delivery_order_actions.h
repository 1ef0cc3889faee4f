#pragma once

#include "core/checkout/pos_order.h"
#include "core/delivery/delivery_man.h"
#include "core/delivery/delivery_order_rules.h"
#include "core/payments/payment_method.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class PosOrderService;
class SettingsService;
class SignedInUser;
class SimpleDatabaseService;

// The actions of the delivery board on one pending order: assigning it to a
// delivery man, editing its address and quantities, cancelling it, and
// collecting its payment, which completes the sale as every paid order is
// completed.
//
// Each action checks the signed-in user's rights as it runs ("pos.access";
// a cancel also "pos.operations.delete_order") and logs who acted. It works
// on the order as stored when its save runs, not on the board's copy: it
// acts only while that order is still pending (and, for an edit, still
// unassigned; for a collection, assigned), and changes only its own fields.
// A refusal throws PosError with nothing written.
//
// The boards differ in which orders they count as pending (Scope) and in
// the payment methods a collection offers: the delivery board only those of
// the till's point-of-sale configuration, the shift's board every active one.
//
// Threads: any thread (the saves belong off the UI thread).
class DeliveryOrderActions {
public:
    using Scope = DeliveryOrderRules::Scope;
    enum class Methods { ofConfiguration, everyActive };

    static constexpr const char* kAccessRight = "pos.access";
    static constexpr const char* kCancelRight = "pos.operations.delete_order";
    static constexpr const char* kNoAccess = "You do not have permission to work on delivery orders";
    static constexpr const char* kNoCancelRight = "You do not have permission to cancel orders";
    static constexpr const char* kNotPending = "The order is no longer pending; the board shows it as it is now";
    static constexpr const char* kAssignedNotEdited =
        "A delivery man has been assigned meanwhile; the order can no longer be edited";
    static constexpr const char* kNotAssigned = "No delivery man is assigned to this order";
    static constexpr const char* kNotUpdated = "Failed to update order";
    // Either right lets a user collect what is owed, and so record a shortfall as owed.
    static constexpr const char* kCollectRights[] = {"pos.financial.debts", "pos.financial.all"};
    static constexpr const char* kNoShortfallRight =
        "You do not have permission to record a shortfall as owed by the delivery man";

    DeliveryOrderActions(SimpleDatabaseService& store, PosOrderService& orders, SignedInUser& signedIn,
                         SettingsService& settings, Scope scope = Scope::flagged,
                         Methods methods = Methods::ofConfiguration);

    // The delivery man's id and name on the order; nothing else changes. A
    // reassignment simply replaces them.
    PosOrder assignDeliveryMan(long long id, const DeliveryMan& man);
    // The same for each order in turn; an order that cannot be assigned (no
    // longer pending, gone, a failing save) is skipped and logged. The
    // orders assigned, in the order given; only the right check throws.
    std::vector<PosOrder> assignDeliveryMen(const std::vector<long long>& ids, const DeliveryMan& man);
    // The address and one quantity text per line (DeliveryOrderEdit::editedOrder).
    PosOrder editOrder(long long id, const QString& address, const std::vector<QString>& qtyTexts);
    // "cancelled", the reason (trimmed, may be empty) added to the note.
    PosOrder cancelOrder(long long id, const QString& reason);
    // "paid" with one tender of the method for the amount collected
    // (DeliveryCollection::paidOrder), and the sale completed. Less than the
    // amount due (the order's total and fee as stored) is refused, naming
    // that amount (shortfallRefusal), unless recordShortfall is given by a
    // user with a collect right (kCollectRights): the shortfall then stays
    // on the ledger as owed by the delivery man.
    PosOrder collectPayment(long long id, const QString& method, double collected, bool recordShortfall = false);
    // Whether the signed-in user may record a shortfall.
    bool mayRecordShortfall() const;
    // "Collected " the amount ", less than the amount due of " the amount due.
    static QString shortfallRefusal(double collected, double due);

    // The active payment methods a collection offers, in table order
    // (CheckoutPayment::offeredMethods): of this till's point-of-sale
    // configuration, or every active one.
    std::vector<PaymentMethod> offeredPaymentMethods();
    // The first active method of type "cash", in table order: the tender of
    // a collection in cash; none when there is none.
    std::optional<PaymentMethod> cashMethod();

private:
    void requireRight(const char* right, const char* refusal) const;
    QString actor() const;
    // Saves what change makes of the stored order, once it is pending.
    PosOrder changePending(long long id, const std::function<PosOrder(const PosOrder& stored)>& change);

    SimpleDatabaseService& store_;
    PosOrderService& orders_;
    SignedInUser& signedIn_;
    SettingsService& settings_;
    Scope scope_;
    Methods methods_;
};
