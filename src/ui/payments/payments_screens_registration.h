#pragma once

#include "ui/accounting/ledger_screen_services.h"
#include "ui/payments/payment_form_screen.h"

#include <functional>

class PaymentMethodService;
class SettingsService;

// Makes the payment methods page and the payments list reachable from the
// menu tree ("PaymentMethodsScreen", "PaymentsScreen"; "UnreconciledPaymentsScreen", the list
// on the payments not settled yet, for the home dashboard) and, once customer invoices are plugged into the
// settlement, the customer payment form in its collection mode behind the
// till's and the cash drawer's Collect (CollectionForm). Called once by the
// application before the first window is shown; the services outlive every
// window.
void registerPaymentsScreens(PaymentMethodService& methods, SettingsService& settings, std::function<bool()> isEnrolled,
                             PaymentFormScreen::Services collection, LedgerScreenServices ledger);
