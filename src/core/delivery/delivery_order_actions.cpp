/*
 * Runs the delivery board's actions in one sequence: check the right, change the order inside
 * PosOrderService::changeOrder, then log the outcome. changePending is the shared way to the save;
 * an action hands it a lambda that builds the changed order from the stored one, or refuses by
 * throwing PosError before there is anything to save. The success lines are logged after
 * changePending returns, so they speak of saved orders. The payment method lookups stand apart and
 * write nothing.
 */
#include "core/delivery/delivery_order_actions.h"

#include "core/checkout/checkout_payment.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/delivery/delivery_collection.h"
#include "core/delivery/delivery_order_edit.h"
#include "core/delivery/delivery_order_rules.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/users/signed_in_user.h"

#include <algorithm>
#include <functional>
#include <iterator>

DeliveryOrderActions::DeliveryOrderActions(SimpleDatabaseService& store, PosOrderService& orders,
                                           SignedInUser& signedIn, SettingsService& settings, Scope scope,
                                           Methods methods)
    : store_(store),
      orders_(orders),
      signedIn_(signedIn),
      settings_(settings),
      scope_(scope),
      methods_(methods)
{}

// Returns only when the right is held, so callers go on to their save without testing a result. A
// refusal is logged with the user and the right before it is thrown.
void DeliveryOrderActions::requireRight(const char* right, const char* refusal) const
{
    if (signedIn_.hasAccess(QString::fromLatin1(right))) return;
    Log::warn(QStringLiteral("Delivery board: %1 was refused (%2): %3")
                  .arg(actor(), QString::fromLatin1(right), QString::fromLatin1(refusal)));
    throw PosError(QString::fromLatin1(refusal));
}

QString DeliveryOrderActions::actor() const
{
    const auto user = signedIn_.get();
    return user ? user->username : QStringLiteral("nobody signed in");
}

// The pending test runs inside the callback, on the order changeOrder hands over, so an order paid
// or cancelled since the board was drawn is refused. The callback copies its result into saved
// because changeOrder's own result is just a bool.
PosOrder DeliveryOrderActions::changePending(long long id,
                                             const std::function<PosOrder(const PosOrder& stored)>& change)
{
    PosOrder saved;
    const bool found = orders_.changeOrder(id, [&](const PosOrder& stored) {
        if (!DeliveryOrderRules::isPending(stored, scope_)) throw PosError(QString::fromLatin1(kNotPending));
        saved = change(stored);
        return saved;
    });
    // Without this, an order that was not found would come back as a default-constructed PosOrder.
    if (!found) throw PosError(QString::fromLatin1(kNotUpdated));
    return saved;
}

PosOrder DeliveryOrderActions::assignDeliveryMan(long long id, const DeliveryMan& man)
{
    requireRight(kAccessRight, kNoAccess);
    const PosOrder saved = changePending(id, [&](const PosOrder& stored) {
        PosOrder assigned = stored;
        assigned.deliveryManId = man.id;
        assigned.deliveryManName = man.name;
        return assigned;
    });
    Log::ok(QStringLiteral("Delivery order %1 assigned to %2 by %3").arg(saved.name, man.name, actor()));
    return saved;
}

std::vector<PosOrder> DeliveryOrderActions::assignDeliveryMen(const std::vector<long long>& ids, const DeliveryMan& man)
{
    // Checked before the loop, because the same refusal thrown by assignDeliveryMan would be
    // caught below and logged once per order instead of reaching the caller.
    requireRight(kAccessRight, kNoAccess);
    std::vector<PosOrder> assigned;
    for (const long long id : ids) {
        try {
            // Each order has its own save, so a failure undoes no earlier assignment: with ids 5,
            // 6 and 7, and 6 no longer pending, 5 and 7 are assigned and returned.
            assigned.push_back(assignDeliveryMan(id, man));
        } catch (const std::exception& e) {
            // The name and the message go into one arg call, so that a "%1" inside either is not
            // taken for a placeholder.
            Log::warn(QStringLiteral("Delivery order %1 was left out of the assignment to %2: %3")
                          .arg(id)
                          .arg(man.name, PosError::messageOf(e)));
        }
    }
    return assigned;
}

PosOrder DeliveryOrderActions::editOrder(long long id, const QString& address, const std::vector<QString>& qtyTexts)
{
    requireRight(kAccessRight, kNoAccess);
    const PosOrder saved = changePending(id, [&](const PosOrder& stored) {
        // Tested on the stored order, since a delivery man may have been assigned while the edit
        // form was open.
        if (stored.deliveryManId) throw PosError(QString::fromLatin1(kAssignedNotEdited));
        return DeliveryOrderEdit::editedOrder(stored, address, qtyTexts);
    });
    Log::ok(QStringLiteral("Delivery order %1 edited by %2").arg(saved.name, actor()));
    return saved;
}

PosOrder DeliveryOrderActions::cancelOrder(long long id, const QString& reason)
{
    requireRight(kAccessRight, kNoAccess);
    requireRight(kCancelRight, kNoCancelRight);
    const PosOrder saved = changePending(id, [&](const PosOrder& stored) {
        PosOrder cancelled = stored;
        // The order is kept, not deleted: this state moves it to the completed tab of the flagged
        // and wholeShift scopes.
        cancelled.state = QStringLiteral("cancelled");
        cancelled.note = DeliveryOrderEdit::cancelNote(stored.note, reason);
        return cancelled;
    });
    Log::ok(QStringLiteral("Delivery order %1 cancelled by %2").arg(saved.name, actor()));
    return saved;
}

PosOrder DeliveryOrderActions::collectPayment(long long id, const QString& method, double collected,
                                              bool recordShortfall)
{
    requireRight(kAccessRight, kNoAccess);
    // Depends on the flag alone and comes before the order is read, so a user without a collect
    // right is refused even when the amount collected covers what is due.
    if (recordShortfall && !mayRecordShortfall()) {
        Log::warn(QStringLiteral("Delivery board: %1 was refused recording a shortfall").arg(actor()));
        throw PosError(QString::fromLatin1(kNoShortfallRight));
    }
    const PosOrder saved = changePending(id, [&](const PosOrder& stored) {
        // Comes before the amount is looked at, because a shortfall is recorded as owed by the
        // assigned delivery man.
        if (!stored.deliveryManId) throw PosError(QString::fromLatin1(kNotAssigned));
        // The amount due is worked out from the stored order, so the refusal may name another
        // amount than the screen showed.
        if (!recordShortfall && DeliveryCollection::fallsShort(stored, collected))
            throw PosError(shortfallRefusal(collected, DeliveryCollection::expectedAmount(stored)));
        return DeliveryCollection::paidOrder(stored, method, collected, Clock::now(), recordShortfall);
    });
    Log::ok(QStringLiteral("Delivery order %1 paid (%2 collected by %3) on the delivery board by %4")
                .arg(saved.name, CurrencyFormat::amountText(collected), method, actor()));
    // The saved amount decides here, not recordShortfall: the flag permits a shortfall but does
    // not mean there is one.
    if (saved.deliveryShortfall > 0) {
        Log::warn(QStringLiteral("Delivery order %1: a shortfall of %2 recorded as owed by %3, by %4")
                      .arg(saved.name, CurrencyFormat::amountText(saved.deliveryShortfall),
                           saved.deliveryManName.value_or(QString()), actor()));
    }
    return saved;
}

bool DeliveryOrderActions::mayRecordShortfall() const
{
    return std::any_of(std::begin(kCollectRights), std::end(kCollectRights),
                       [this](const char* right) { return signedIn_.hasAccess(QString::fromLatin1(right)); });
}

QString DeliveryOrderActions::shortfallRefusal(double collected, double due)
{
    return QStringLiteral("Collected %1, less than the amount due of %2")
        .arg(CurrencyFormat::amountText(collected), CurrencyFormat::amountText(due));
}

std::vector<PaymentMethod> DeliveryOrderActions::offeredPaymentMethods()
{
    // The settings are asked only for ofConfiguration. When they hold no id, nullopt is passed on
    // as it is for everyActive, and the offer is the same.
    const std::optional<long long> configId =
        methods_ == Methods::ofConfiguration ? settings_.getBranchPosConfigId() : std::nullopt;
    return CheckoutPayment::offeredMethods(store_.readTable("payment_methods"), configId);
}

std::optional<PaymentMethod> DeliveryOrderActions::cashMethod()
{
    // Passes nullopt whatever methods_ says, so the method found may be one that
    // offeredPaymentMethods leaves out. The type is compared in lower case, so "Cash" matches too.
    for (PaymentMethod& method : CheckoutPayment::offeredMethods(store_.readTable("payment_methods"), std::nullopt)) {
        if (method.type.toLower() == QLatin1String("cash")) return std::move(method);
    }
    return std::nullopt;
}
