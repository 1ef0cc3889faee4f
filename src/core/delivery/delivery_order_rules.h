#pragma once

#include "core/checkout/pos_order.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// Which delivery orders the board lists where, and which pass its filters.
// Stateless; any thread.
class DeliveryOrderRules {
public:
    DeliveryOrderRules() = delete;

    enum class Tab { none, pending, completed };

    // Which orders a list classifies, and how:
    // - flagged: the delivery board's, only orders flagged for delivery:
    //   pending while "for_delivery" or "draft", completed once "paid" or
    //   "cancelled";
    // - wholeShift: the shift's board, every order alike (the till's parked
    //   drafts among them), by the same states;
    // - oneDeliveryMan: the orders of one delivery man, whatever their flag:
    //   pending while "for_delivery", completed once "paid".
    // Any other state lists an order nowhere.
    enum class Scope { flagged, wholeShift, oneDeliveryMan };

    // The board's two filters: a delivery man's id and a calendar day (local
    // time); none is all.
    struct Filter {
        std::optional<long long> deliveryManId;
        std::optional<QDate> day;
        bool any() const { return deliveryManId || day; }
    };

    static bool isCancelled(const PosOrder& order);
    static Tab tabOf(const PosOrder& order, Scope scope = Scope::flagged);
    // Whether an order can still be acted on: pending in the scope.
    static bool isPending(const PosOrder& order, Scope scope = Scope::flagged)
    {
        return tabOf(order, scope) == Tab::pending;
    }
    // The states of a tab in the scope, as a list of texts.
    static std::vector<QString> statesOf(Tab tab, Scope scope);
    // Both filters together: the delivery man's id, and the day of date_order.
    static bool passes(const PosOrder& order, const Filter& filter);
    // Newest date_order first; the higher id first within one instant.
    static void sortNewestFirst(std::vector<PosOrder>& orders);

    // What an order's card on a list with actions offers. The board's card
    // shows edit and cancel, both off once the order is cancelled; until
    // then it assigns a delivery man (reassigns once one has it) and, while
    // one has it, collects the payment. A delivery man's own list only
    // collects.
    struct CardActions {
        bool editAndCancel = false;
        bool editable = false;
        bool assign = false;
        bool reassign = false;
        bool collect = false;
    };
    static CardActions cardActions(const PosOrder& order, Scope scope);
    // Whether the card marks the order as done: on a delivery man's list once
    // it is no longer out for delivery, elsewhere once someone has it.
    static bool cardMarksDone(const PosOrder& order, Scope scope);

    // A quantity with at most three decimals and no trailing zeros: 2.5, 3, 10.05.
    static QString quantityText(double quantity);
};
