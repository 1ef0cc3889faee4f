#pragma once

#include "ui/delivery/delivery_orders_screen.h"
#include "ui/shell/frame_services.h"

struct DeliveryServices;

// Makes the delivery orders board reachable: from the menu tree
// ("DeliveryOrdersScreen", every order of the store) and, through the shift
// screens' hook, for one shift from the till's actions menu and the "View
// Orders" button of a refused close (framed as "Delivery Orders" in the
// point-of-sale application); the board of one shift's orders for the
// shift details' "View Related Orders"; and the delivery men list
// ("DeliveryMenScreen"). Its receipts print through the system's print
// dialogs (SystemPrintDialogs) on the graph's print queue. Called once by
// the application before the first window is shown; the services outlive
// every window.
void registerDeliveryScreens(DeliveryServices& services, const CurrencyFormat& currency, FrameServices frame);
