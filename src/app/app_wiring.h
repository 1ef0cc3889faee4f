#pragma once

#include "composition_root.h"
#include "core/partners/partner_store.h"
#include "core/payments/payment_method_service.h"

// What the program hangs on the service graph before it starts: the data
// repairs, the screens every area registers for the menu and the other areas,
// the start-up steps of the areas and the ledger's periodic work. Build it
// right after the root and keep it as long as the root: the registrations
// hold references to both.
class AppWiring {
public:
    explicit AppWiring(CompositionRoot& services);
    AppWiring(const AppWiring&) = delete;
    AppWiring& operator=(const AppWiring&) = delete;

private:
    // The methods page keeps a method the open shift's tenders name.
    PaymentMethodService paymentMethods_;
    // The customers of the collection form and the invoice form, over the shared store.
    PartnerStore collectionPartners_;
};
