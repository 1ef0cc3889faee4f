/*
 * Opens the bill form on a filled draft, adds further product lines, and saves a picture of the
 * whole page and then one of the expected-date picker. It runs once for each look, and the look's
 * suffix keeps the picture names apart.
 */
#include "purchase_form_fixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Pictures of the bill form and its date picker in both languages and
// themes (written when VAXEL_SCREENSHOTS names a folder).
class PurchaseFormLooks : public LooksOf<PurchaseFormFixture> {};

}  // namespace

TEST_P(PurchaseFormLooks, TheFormAndItsDatePicker)
{
    PurchaseOrderLine tea;
    tea.productId = kTea;
    tea.productName = QStringLiteral("Tea");
    tea.quantity = 2;
    tea.productUom = 1;
    tea.uomName = QStringLiteral("Unit");
    tea.priceUnit = 10;
    tea.priceSubtotal = 20;
    tea.priceTax = 3;
    tea.priceTotal = 23;
    PurchaseOrder draft;
    draft.name = QStringLiteral("BILL/001");
    draft.partnerId = 7;
    draft.partnerName = QStringLiteral("Nile Supplies");
    draft.orderDate = now;
    draft.expectedDate = now.addDays(7);
    draft.notes = QStringLiteral("Deliver before noon");
    draft.lines = {tea};
    auto* form = open(draft);
    form->addItems({pickable(kMint, "Mint", 5.0), pickable(kCheese, "Cheese", 80.0, 3)});
    form->addItems({ProductItem{}});
    // Gives the added lines time to be laid out and painted before the picture is taken.
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("purchase_order_form") + suffix);

    QTest::mouseClick(form->expectedDateButton(), Qt::LeftButton);
    auto* picker = form->findChild<QDialog*>(QStringLiteral("expectedDatePicker"));
    ASSERT_TRUE(picker);
    // The picker is a window of its own, so it must be on screen before it can be pictured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    saveScreenshot(*picker, QStringLiteral("purchase_order_date_picker") + suffix);
    // Rejected, so that the picker closes without choosing a date.
    picker->reject();
}

INSTANTIATE_TEST_SUITE_P(Looks, PurchaseFormLooks, everyLook(), lookName);
