#include "ui/till/till_registration.h"

#include "ui/shell/menu_screens.h"
#include "ui/till/cart_lines_view.h"
#include "ui/till/checkout_hand_off.h"
#include "ui/till/till_cart_actions.h"
#include "ui/till/till_cash_setup.h"
#include "ui/till/till_customer_actions.h"
#include "ui/till/vaxel_pos_screen.h"

void registerTillScreens()
{
    MenuScreens::registerScreen(QStringLiteral("VaxelPOSScreen"), [] { return new VaxelPOSScreen; });
    CartLinesView::registerSetup();
    TillCustomerActions::registerSetup();
    TillCartActions::attachToEveryScreen();
    // The pay button and F2 hand the current order to the checkout.
    VaxelPOSScreen::addSetup([](VaxelPOSScreen& screen) { CheckoutHandOff::attach(screen); });
    TillCashSetup::registerSetup();
}
