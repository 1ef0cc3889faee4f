/*
 * Passes the shift and the shiftOrders kind to the delivery board.
 */
#include "ui/delivery/session_orders_screen.h"

SessionOrdersScreen::SessionOrdersScreen(Services services, long long sessionId, QWidget* parent)
    : DeliveryOrdersScreen(services, sessionId, Kind::shiftOrders, parent)
{}
