/*
 * Walks one page through its states and takes a picture in each: no methods, a mixed list, the
 * edit form, then an enrolled till. The states build on each other, so their order matters. The
 * suffix from the looks base keeps the pictures of the different looks apart.
 */
#include "payment_methods_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/payments/payment_method_form_dialog.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QPushButton>

// Renders the payment methods page and its form in English and Arabic,
// light and dark. The pictures are written when VAXEL_SCREENSHOTS names a
// folder.
namespace {

class PaymentMethodsLooks : public LooksOf<PaymentMethodsFixture> {};

TEST_P(PaymentMethodsLooks, ListFormAndEnrolledTill)
{
    {
        // The inner block destroys this page before the rows below are written.
        auto empty = open();
        saveScreenshot(*empty, QStringLiteral("payment_methods_empty") + suffix);
    }
    store.writeTable(
        "payment_methods",
        {methodRow(1, "Cash", "cash"), methodRow(2, "Visa", "visa"), methodRow(3, "بنك الراجحي", "bank"),
         methodRow(4, "Customer Account", "customer_account"), methodRow(5, "Voucher", "other", nullptr, 0)});
    auto screen = open();
    saveScreenshot(*screen, QStringLiteral("payment_methods") + suffix);
    screen->editMethod(screen->shownMethods().at(0));
    ASSERT_NE(screen->formDialog(), nullptr);
    showAndSaveScreenshot(*screen->formDialog(), QStringLiteral("payment_method_form") + suffix);
    screen->formDialog()->reject();

    // Set before the next page is opened, so that page is built as an enrolled one.
    enrolled = true;
    auto synced = open();
    saveScreenshot(*synced, QStringLiteral("payment_methods_enrolled") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, PaymentMethodsLooks, everyLook(), lookName);

}  // namespace
