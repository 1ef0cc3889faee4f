#include "ui/partners/partner_screens_registration.h"

#include "ui/partners/partner_list_screen.h"
#include "ui/partners/partner_statement_screen.h"
#include "ui/shell/menu_screens.h"

void registerPartnerScreens(PartnerScreenServices services)
{
    MenuScreens::registerScreen(QStringLiteral("CustomersScreen"), [services] {
        return new PartnerListScreen(PartnerListScreen::Kind::Customers, services);
    });
    MenuScreens::registerScreen(QStringLiteral("SuppliersScreen"), [services] {
        return new PartnerListScreen(PartnerListScreen::Kind::Suppliers, services);
    });
    MenuScreens::registerScreen(QStringLiteral("CustomerStatementScreen"), [services] {
        return new PartnerStatementScreen(PartnerStatementScreen::Kind::Customers, services);
    });
    MenuScreens::registerScreen(QStringLiteral("SupplierStatementScreen"), [services] {
        return new PartnerStatementScreen(PartnerStatementScreen::Kind::Suppliers, services);
    });
}
