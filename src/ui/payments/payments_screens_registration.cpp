#include "ui/payments/payments_screens_registration.h"

#include "ui/payments/payment_methods_screen.h"
#include "ui/shell/menu_screens.h"

void registerPaymentsScreens(PaymentMethodService& methods, SettingsService& settings, std::function<bool()> isEnrolled)
{
    MenuScreens::registerScreen(QStringLiteral("PaymentMethodsScreen"),
                                [&methods, &settings, isEnrolled = std::move(isEnrolled)] {
                                    return new PaymentMethodsScreen(methods, settings, isEnrolled);
                                });
}
