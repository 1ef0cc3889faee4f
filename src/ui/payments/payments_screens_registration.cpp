#include "ui/payments/payments_screens_registration.h"

#include "core/payments/reconciliation_service.h"
#include "ui/payments/collection_payment_screen.h"
#include "ui/payments/payment_methods_screen.h"
#include "ui/payments/payments_screen.h"
#include "ui/shell/collection_form.h"
#include "ui/shell/menu_screens.h"

void registerPaymentsScreens(PaymentMethodService& methods, SettingsService& settings, std::function<bool()> isEnrolled,
                             PaymentFormScreen::Services collection, LedgerScreenServices ledger)
{
    // The list is reached from the till's menu and the accounting menus.
    MenuScreens::registerScreen(QStringLiteral("PaymentsScreen"), [collection, ledger] {
        PaymentsScreen::Options options;
        options.rights = {QStringLiteral("accounting.access"), QStringLiteral("pos.financial.debts"),
                          QStringLiteral("pos.financial.all")};
        return new PaymentsScreen(collection, ledger, options);
    });
    // The home dashboard's cash card opens the list on the payments not settled yet.
    MenuScreens::registerScreen(QStringLiteral("UnreconciledPaymentsScreen"), [collection, ledger] {
        PaymentsScreen::Options options;
        options.initialReconciliationFilter = QStringLiteral("unreconciled");
        options.rights = {QStringLiteral("accounting.access"), QStringLiteral("pos.financial.cash"),
                          QStringLiteral("pos.financial.all")};
        return new PaymentsScreen(collection, ledger, options);
    });
    MenuScreens::registerScreen(QStringLiteral("PaymentMethodsScreen"),
                                [&methods, &settings, isEnrolled = std::move(isEnrolled)] {
                                    return new PaymentMethodsScreen(methods, settings, isEnrolled);
                                });
    // A collection settles open customer invoices: without them there is nothing to collect.
    if (collection.settlements.hasDocuments(QString::fromLatin1(ReconciliationService::kCustomerInvoice))) {
        CollectionForm::registerBuilder([collection] { return new CollectionPaymentScreen(collection); });
    } else {
        CollectionForm::registerBuilder({});
    }
}
