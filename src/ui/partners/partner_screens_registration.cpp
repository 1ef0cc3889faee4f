/*
 * Connects screen names to factories that build the partner screens on demand. Nothing is built
 * during registration; a factory makes a new screen at each call. The services are captured by
 * value because the parameter is gone by then, but the store, cloud, rights, currency and reports
 * inside are references, so those objects must outlive the registered factories.
 */
#include "ui/partners/partner_screens_registration.h"

#include "core/partners/partner_store.h"
#include "ui/partners/customer_form_screen.h"
#include "ui/partners/partner_list_screen.h"
#include "ui/partners/partner_statement_screen.h"
#include "ui/shell/menu_screens.h"

#include <optional>

void registerPartnerScreens(PartnerScreenServices services)
{
    MenuScreens::registerScreen(QStringLiteral("CustomersScreen"), [services] {
        return new PartnerListScreen(PartnerListScreen::Kind::Customers, services);
    });
    MenuScreens::registerScreen(QStringLiteral("SuppliersScreen"), [services] {
        return new PartnerListScreen(PartnerListScreen::Kind::Suppliers, services);
    });
    // A new customer (the home dashboard's Add Customer).
    MenuScreens::registerScreen(QStringLiteral("CustomerFormScreen"), [services] {
        PartnerStore store(services.store);  // the form keeps a copy
        return new CustomerFormScreen(std::nullopt, store, services.cloud);
    });
    // Both statement entries use one class, and the kind passed here selects customers or
    // suppliers.
    MenuScreens::registerScreen(QStringLiteral("CustomerStatementScreen"), [services] {
        return new PartnerStatementScreen(PartnerStatementScreen::Kind::Customers, services);
    });
    MenuScreens::registerScreen(QStringLiteral("SupplierStatementScreen"), [services] {
        return new PartnerStatementScreen(PartnerStatementScreen::Kind::Suppliers, services);
    });
}
