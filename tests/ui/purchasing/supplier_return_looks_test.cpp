/*
 * Brings the supplier return list, form and dialogs into their different states and saves a
 * picture of each. Both tests run once for each look that everyLook gives, and the suffix added to
 * the file names goes with the look. Data is stored through the fixture's graph before the page
 * that shows it is opened. The few assertions only make sure that a dialog exists before it is
 * used.
 */
#include "supplier_return_screens_fixture.h"
#include "ui/documents/register_payment_dialog.h"
#include "ui/purchasing/supplier_bill_picker_dialog.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// Pictures of the supplier return list, the form and its dialogs in both
// languages and themes (written when VAXEL_SCREENSHOTS names a folder).
class SupplierReturnLooks : public LooksOf<SupplierReturnScreensFixture> {};

}  // namespace

TEST_P(SupplierReturnLooks, TheListFullAndEmpty)
{
    // The empty list has to be pictured before anything is stored. It is popped afterwards, and
    // the second openReturns builds a new list that loads the returns made in between.
    openReturns();
    // openReturns waits for the load only; this gives the event loop time to lay out and paint the
    // result.
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("supplier_returns_empty") + suffix);
    navigator.pop();
    const auto bill = receivedBill({billLine(kTea, "Tea", 10, 12.5), billLine(kMint, "Mint", 4, 3)});
    const auto paid = storedReturn(bill, {2, 1});
    graph.supplierReturns.confirmReturn(paid);
    // Two Tea at 12.5 and one Mint at 3 make 28, so a refund of 10 leaves this return partly
    // refunded.
    graph.supplierReturns.markAsPaid(*paid.id, QStringLiteral("Cash"), {}, 10);
    storedReturn(bill, {1, 0});
    // Built by hand because storedReturn needs a bill to draw on. It adds a card with another
    // supplier, an older date and no original bill.
    SupplierReturn loose;
    loose.name = graph.supplierReturns.generateReturnNumber();
    loose.partnerId = 8;
    loose.partnerName = QStringLiteral("Delta Foods");
    loose.returnDate = now.addDays(-3);
    graph.supplierReturns.createReturn(loose);
    openReturns();
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("supplier_returns_list") + suffix);
}

TEST_P(SupplierReturnLooks, TheFormAndItsDialogs)
{
    const auto bill = receivedBill({billLine(kTea, "Tea", 10, 12.5), billLine(kMint, "Mint", 4, 3)});
    navigator.resize(1000, 900);
    auto* form = openReturnForm(storedReturn(bill, {2, 1}));
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("supplier_return_draft") + suffix);

    settle(form, [&] { form->loadFromInvoice(); });
    ASSERT_TRUE(form->billPicker());
    showAndSaveScreenshot(*form->billPicker(), QStringLiteral("supplier_return_bill_picker") + suffix);
    // Closed without a choice, so the draft goes on to the confirmation with the lines it was
    // opened with.
    form->billPicker()->reject();

    // This only opens the question. The booking starts when the question is accepted, which is why
    // settle wraps the accept and not this call.
    form->confirmReturn();
    auto* ask = form->findChild<ConfirmationDialog*>(QStringLiteral("confirmReturnDialog"));
    ASSERT_TRUE(ask);
    showAndSaveScreenshot(*ask, QStringLiteral("supplier_return_confirm") + suffix);
    settle(form, [&] { ask->accept(); });
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("supplier_return_confirmed") + suffix);

    settle(form, [&] { form->markAsPaid(); });
    ASSERT_TRUE(form->refundDialog());
    showAndSaveScreenshot(*form->refundDialog(), QStringLiteral("supplier_return_refund") + suffix);
    // Rejected, so no refund is booked, and closed before the page under it is popped.
    form->refundDialog()->reject();
    navigator.pop();

    navigator.resize(1000, 720);
    openReturnForm(std::nullopt);
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("supplier_return_new") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Looks, SupplierReturnLooks, everyLook(), lookName);
