/*
 * Takes pictures of the invoice list, form, line dialog, details page and payment dialog, once for
 * each look the suite is instantiated with. SetUp stores one invoice for each situation worth
 * seeing, and the test then walks through the screens, waiting for each to load before its picture
 * is taken. The test fetches invoices by id, so the order in which SetUp creates them matters.
 */
#include "core/payments/payment_method.h"
#include "invoice_screens_fixture.h"
#include "ui/documents/register_payment_dialog.h"
#include "ui/sales/customer_invoice_details_screen.h"
#include "ui/sales/customer_invoice_form_screen.h"
#include "ui/sales/customer_invoice_line_dialog.h"
#include "ui/sales/customer_invoices_screen.h"

namespace {

// Pictures of the invoice screens and dialogs in both languages and themes
// (written when VAXEL_SCREENSHOTS names a folder).
class InvoiceLooks : public LooksOf<InvoiceScreensFixture> {
protected:
    void SetUp() override
    {
        // Runs first because it prepares the store and the services that the invoices below are
        // written with.
        LooksOf::SetUp();
        // This becomes invoice 1, the one the form and the line dialog are shown with.
        auto draft =
            stored({line(kWrap, "Falafel wrap", 2, 7.5), line(kMug, "Blue mug", 1, 20, 3)}, "draft", now.addDays(-2));
        draft.notes = QStringLiteral("Deliver after 5 pm");
        graph.customerInvoices.updateInvoice(*draft.id, draft);
        // Invoice 2 goes through the real confirm and payment actions, so the details page has a
        // payment to show: 40 of 100 paid, 60 left.
        auto due = graph.customerInvoiceActions.confirm(*stored({line(kWrap, "Falafel wrap", 4, 25)}).id);
        PaymentMethod card;
        // The same id and name as the Card row that the fixture writes.
        card.id = 2;
        card.name = QStringLiteral("Card");
        graph.customerInvoiceActions.registerPayment(*due.id, card, 40);
        auto settled = graph.customerInvoiceActions.confirm(*stored({line(kMug, "Blue mug", 1, 20)}).id);
        // Pays the 20 in full, so the list also has a settled invoice.
        graph.customerInvoiceActions.registerPayment(*settled.id, card, 20);
        stored({line(kWrap, "Falafel wrap", 1, 7.5)}, "cancel", now.addDays(-5));
    }
};

}  // namespace

TEST_P(InvoiceLooks, TheScreensAndDialogs)
{
    auto* list = framed(new CustomerInvoicesScreen(services()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 5000));
    EXPECT_EQ(list->cards().size(), 4);
    saveScreenshot(navigator, QStringLiteral("customer_invoices") + suffix);

    // Pushed above the list, so the navigator's picture now shows the form.
    auto* form = framed(new CustomerInvoiceFormScreen(*graph.customerInvoices.getInvoiceById(1), services()),
                        QStringLiteral("Edit Invoice"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
    saveScreenshot(navigator, QStringLiteral("customer_invoice_form") + suffix);
    auto* editor = new CustomerInvoiceLineDialog(form->lines()[1], services(), form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isLoading(); }, 5000));
    showAndSaveScreenshot(*editor, QStringLiteral("customer_invoice_line") + suffix);
    // The form is the dialog's parent and would keep it as a child until the form itself goes.
    delete editor;

    auto* details = framed(new CustomerInvoiceDetailsScreen(*graph.customerInvoices.getInvoiceById(2), services()),
                           QStringLiteral("INV/2026/002"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !details->isLoading(); }, 5000));
    // One button for the single payment of 40.
    EXPECT_EQ(details->unreconcileButtons().size(), 1u);
    QTest::qWait(50);  // cards added to a shown page show a moment later
    saveScreenshot(navigator, QStringLiteral("customer_invoice_details") + suffix);
    details->showPaymentDialog();
    ASSERT_TRUE(details->paymentDialog());
    showAndSaveScreenshot(*details->paymentDialog(), QStringLiteral("customer_invoice_payment") + suffix);
    details->paymentDialog()->reject();
}

// The test body is parameterised and runs only through this line; lookName tells the runs apart in
// the test names.
INSTANTIATE_TEST_SUITE_P(Looks, InvoiceLooks, everyLook(), lookName);
