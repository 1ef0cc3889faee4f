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

struct MethodsLook {
    const char* language;
    bool dark;
};

class PaymentMethodsLooks : public PaymentMethodsFixture, public ::testing::WithParamInterface<MethodsLook> {
protected:
    void SetUp() override
    {
        PaymentMethodsFixture::SetUp();
        const QString code = QString::fromLatin1(GetParam().language);
        const ThemeMode mode = GetParam().dark ? ThemeMode::dark : ThemeMode::light;
        (void)applyLook(scope, code, mode);
        suffix = lookSuffix(code, mode);
    }
    void TearDown() override
    {
        resetLook();
        PaymentMethodsFixture::TearDown();
    }

    QString suffix;
};

TEST_P(PaymentMethodsLooks, ListFormAndEnrolledTill)
{
    {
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

    enrolled = true;
    auto synced = open();
    saveScreenshot(*synced, QStringLiteral("payment_methods_enrolled") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, PaymentMethodsLooks,
                         ::testing::Values(MethodsLook{"en", false}, MethodsLook{"en", true}, MethodsLook{"ar", false},
                                           MethodsLook{"ar", true}),
                         [](const ::testing::TestParamInfo<MethodsLook>& param) {
                             return std::string(param.param.language) + (param.param.dark ? "_dark" : "_light");
                         });

}  // namespace
