#pragma once

#include <functional>

class PaymentMethodService;
class SettingsService;

// Makes the payment methods page reachable from the menu tree
// ("PaymentMethodsScreen"). Called once by the application before the first
// window is shown; the services outlive every window.
void registerPaymentsScreens(PaymentMethodService& methods, SettingsService& settings,
                             std::function<bool()> isEnrolled);
