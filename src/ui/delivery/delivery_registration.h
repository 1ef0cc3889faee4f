#pragma once

#include "ui/delivery/delivery_orders_screen.h"
#include "ui/shell/frame_services.h"

// Makes the delivery orders board reachable: from the menu tree
// ("DeliveryOrdersScreen", every order of the store) and, through the shift
// screens' hook, for one shift from the till's actions menu and the "View
// Orders" button of a refused close (framed as "Delivery Orders" in the
// point-of-sale application). Called once by the application before the
// first window is shown; the services outlive every window.
void registerDeliveryScreens(DeliveryOrdersScreen::Services services, FrameServices frame);
