#include "app_wiring.h"
#include "composition_root.h"
#include "core/payments/reconciliation_service.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"
#include "ui/shell/collection_form.h"
#include "ui/shell/menu_screens.h"

#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

// The program's own wiring puts the customer invoices into the settlement,
// which turns on the collection form behind the till's and the cash
// drawer's Collect, and offers the invoices list to the menu.
TEST(InvoiceWiring, TheInvoicesTurnOnTheCollectionFormAndTheirList)
{
    TempDataFolder home;
    auto root = std::make_unique<CompositionRoot>(testServiceOptions());
    auto wiring = std::make_unique<AppWiring>(*root);
    EXPECT_TRUE(root->reconciliations.hasDocuments(QString::fromLatin1(ReconciliationService::kCustomerInvoice)));
    EXPECT_TRUE(CollectionForm::available());
    EXPECT_TRUE(static_cast<bool>(MenuScreens::builderFor(QStringLiteral("CustomerInvoicesScreen"))));
    QThreadPool::globalInstance()->waitForDone();
    wiring.reset();
    root.reset();
}
