#pragma once

#include "core/checkout/checkout_services.h"
#include "core/delivery/delivery_board.h"
#include "core/delivery/delivery_man_orders.h"
#include "core/delivery/delivery_men_editor.h"
#include "core/delivery/delivery_men_source.h"
#include "core/delivery/delivery_order_actions.h"
#include "core/delivery/delivery_receipts.h"
#include "core/printing/printing_services.h"
#include "core/shifts/shifts_services.h"
#include "core/users/users_services.h"

// The delivery's part of the service graph (see CommonServices): where the
// delivery men come from (as the enrolment says), the board's reads of the
// delivery orders and its actions on them; the same for the board of one
// shift's orders (every order of the shift, delivery men read strictly,
// every active payment method) and for one delivery man's orders; the
// delivery men's saves and the delivery receipt.
struct DeliveryServices : virtual CheckoutServices,
                          virtual UsersServices,
                          virtual ShiftsServices,
                          virtual PrintingServices {
    DeliveryMenSource deliveryMen{store, enrolment};
    DeliveryBoard deliveryBoard{store, deliveryMen};
    DeliveryOrderActions deliveryActions{store, posOrders, signedInUser, settings};
    DeliveryMenSource strictDeliveryMen{store, enrolment, DeliveryMenSource::Reading::strict};
    DeliveryBoard shiftOrdersBoard{store, strictDeliveryMen, DeliveryOrderRules::Scope::wholeShift};
    DeliveryOrderActions shiftOrderActions{store,
                                           posOrders,
                                           signedInUser,
                                           settings,
                                           DeliveryOrderRules::Scope::wholeShift,
                                           DeliveryOrderActions::Methods::everyActive};
    DeliveryManOrders deliveryManOrders{store};
    DeliveryOrderActions deliveryManActions{store, posOrders, signedInUser, settings,
                                            DeliveryOrderRules::Scope::oneDeliveryMan};
    DeliveryMenEditor deliveryMenEditor{store, signedInUser};
    DeliveryReceipts deliveryReceipts{store, settings, posSessions, localPrinters};
};
