#pragma once

#include "ui/delivery/delivery_orders_screen.h"

// The board of every order of one shift, opened from the shift's details:
// the delivery board's cards, filters and single-order actions over all the
// shift's orders (its parked drafts among them), whatever their delivery
// flag, without the selection mode; its services read the delivery men
// strictly and offer every active payment method for a collection.
class SessionOrdersScreen : public DeliveryOrdersScreen {
public:
    SessionOrdersScreen(Services services, long long sessionId, QWidget* parent = nullptr);
};
