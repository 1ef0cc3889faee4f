#pragma once

#include "core/checkout/pos_order.h"
#include "core/till/cart_message.h"

#include <cstddef>
#include <optional>

// What a cart operation gives back: the changed order to show and save (none
// when the cart stays as it was), a message to show, and, for an add, the
// line to select.
struct CartChange {
    std::optional<PosOrder> order;
    std::optional<CartMessage> message;
    std::optional<std::size_t> selectedLine;

    static CartChange refused(CartMessage message)
    {
        CartChange change;
        change.message = std::move(message);
        return change;
    }
};
