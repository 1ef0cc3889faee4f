/*
 * Gathers what SessionTotals needs from three sources: payment methods from the store, tenders
 * from the orders and cash movements from the sessions. totalsFor reshapes them into the maps that
 * the totals read, and leaves all adding up to them. It reads afresh on each call and keeps no
 * result.
 */
#include "core/shifts/shift_cash_service.h"

#include "core/checkout/pos_order_service.h"
#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/shifts/pos_session.h"
#include "core/shifts/pos_session_service.h"

ShiftCashService::ShiftCashService(SimpleDatabaseService& store, PosOrderService& orders, PosSessionService& sessions)
    : store_(store),
      orders_(orders),
      sessions_(sessions)
{}

bool ShiftCashService::isCashMethod(const Json& paymentMethod)
{
    const QString type = JsonText::toText(JsonFields::valueOf(paymentMethod, "type"));
    // A stored type settles it alone: a method of type "card" named "Cash card" is not cash. The
    // name is consulted only when the type is empty.
    if (!type.isEmpty()) return type == QLatin1String("cash");
    const QString name = JsonText::toText(JsonFields::valueOf(paymentMethod, "name")).toLower();
    return name.contains(QLatin1String("cash")) || name.contains(QStringLiteral("نقد"));
}

SessionTotals ShiftCashService::totalsFor(const PosSession& session)
{
    if (!session.id) throw PosError(QStringLiteral("The session has no id"));
    QSet<QString> cashNames;
    for (const Json& method : store_.readTable(kPaymentMethodsTable)) {
        // Lower-cased because fromOrders looks its method names up in that form.
        if (isCashMethod(method)) cashNames.insert(JsonText::toText(JsonFields::valueOf(method, "name")).toLower());
    }

    // One summary per tender: the totals add up the tenders alone.
    std::vector<Json> summaries;
    for (const auto& tender : orders_.getSessionTenders(*session.id)) {
        // Each tender carries its order's state along, so the filter on "paid" and "done" in
        // fromOrders still applies. An order with two tenders becomes two summaries with the same
        // sums.
        summaries.push_back(
            Json{{"state", tender.orderState},
                 {"payments", Json::array({Json{{"payment_method", tender.method}, {"amount", tender.amount}}})}});
    }

    std::vector<Json> movements;
    for (const CashMovement& movement : sessions_.getCashMovementsBySession(*session.id)) {
        movements.push_back(movement.toJson());
    }
    // The order matters: withMovements takes its scale and opening cash from the result of
    // fromOrders.
    return SessionTotals::fromOrders(cashNames, summaries, session.cashRegisterBalanceStart).withMovements(movements);
}

QSet<QString> ShiftCashService::openShiftTenderNames()
{
    QSet<QString> names;
    const std::optional<PosSession> open = sessions_.getCurrentSession();
    if (!open || !open->id) return names;
    for (const PosOrder& order : orders_.getOrdersBySession(*open->id)) {
        // Tenders count whatever the state of their order, unlike in the totals; lower-casing
        // folds "Cash" and "CASH" into one name.
        for (const auto& tender : order.payments) names.insert(tender.paymentMethod.toLower());
    }
    return names;
}
