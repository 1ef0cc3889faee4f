/*
 * Opens the address form, the address selection and the customer form over a navigator, brings
 * each into a state worth seeing, filled, empty or just after a save, and saves a picture of it.
 * The look is applied in SetUp before these widgets are built and taken back in TearDown. The few
 * checks make sure that the windows appear and that the dialogs stay narrow.
 */
#include "core/partners/partners_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/partners/address_form_dialog.h"
#include "ui/partners/address_selection_dialog.h"
#include "ui/partners/customer_form_screen.h"
#include "ui/partners/form_field.h"
#include "ui/shell/navigator.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Renders the address dialogs and the customer form in English and Arabic.
// The pictures are written when VAXEL_SCREENSHOTS names a folder.
namespace {

class PartnersLooks : public PartnersFixture, public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    void SetUp() override
    {
        const QString code = QString::fromLatin1(std::get<0>(GetParam()));
        // applyLook also tells whether the language is Arabic, and the customer form test picks
        // its sample name by that.
        arabic = applyLook(scope, code, std::get<1>(GetParam()));
        suffix = lookSuffix(code, std::get<1>(GetParam()));
        navigator.resize(1000, 720);
    }
    void TearDown() override
    {
        // The window is hidden first, so it is off the screen when the look is reset.
        navigator.hide();
        resetLook();
    }

    // Two addresses of partner 3, of which one is the default. They do not follow the language of
    // the look: each run shows Arabic beside English text, and the office has lines too long for
    // one row.
    static std::vector<PartnerAddress> addresses()
    {
        PartnerAddress home;
        home.id = 1;
        home.partnerId = 3;
        home.label = QStringLiteral("Home");
        home.street = QStringLiteral("12 Nile Corniche");
        home.city = QStringLiteral("Cairo");
        home.country = QStringLiteral("Egypt");
        home.isDefault = true;
        // The office starts as a copy, so it keeps the partner, city and country of home. Its id,
        // label and default mark have to be set again, or there would be two defaults with the
        // same id.
        PartnerAddress office = home;
        office.id = 2;
        office.label = QStringLiteral("مكتب الشركة");
        office.street = QStringLiteral("شارع التحرير ٤٥، الدور الثالث، شقة ١٢، بجوار البنك الأهلي");
        office.street2 = QStringLiteral("Building B, a long second line that has to be cut at the end of two lines");
        office.isDefault = false;
        return {home, office};
    }

    bool arabic = false;
    QString suffix;
    Navigator navigator;
};

TEST_P(PartnersLooks, AddressForm)
{
    // A blank page gives the dialogs a visible window to stand over. They live on the stack and go
    // before the navigator, their parent, does.
    navigator.push(new QWidget);
    navigator.show();
    AddressFormDialog dialog(addresses()[0], 3, &navigator);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);  // valid: closes
    // No address and partner id 0: the form starts blank, so saving at once is refused and it
    // stays open for the picture.
    AddressFormDialog empty(std::nullopt, 0, &navigator);
    empty.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
    QTest::mouseClick(empty.saveButton(), Qt::LeftButton);  // shows both messages
    QApplication::processEvents();
    // The window is 1000 wide, so this shows that the dialog limits its own width.
    EXPECT_LE(empty.width(), 500);
    saveScreenshot(empty, QStringLiteral("address_form_errors") + suffix);
}

TEST_P(PartnersLooks, AddressSelection)
{
    navigator.push(new QWidget);
    navigator.show();
    // The second argument is the address already selected, equal to the first one in the list.
    AddressSelectionDialog dialog(addresses(), addresses()[0], &navigator);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_LE(dialog.width(), 500);
    saveScreenshot(dialog, QStringLiteral("address_selection") + suffix);
    // Without addresses or a selection, the dialog shows its empty state.
    AddressSelectionDialog none({}, std::nullopt, &navigator);
    none.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&none));
    saveScreenshot(none, QStringLiteral("address_selection_empty") + suffix);
}

TEST_P(PartnersLooks, CustomerForm)
{
    // The id 3 is the one that the sample addresses carry as their partner.
    Partner mona(3, arabic ? QStringLiteral("منى عادل") : QStringLiteral("Mona Adel"));
    mona.phone = QStringLiteral("0100 555 1234");
    mona.email = QStringLiteral("mona@example.com");
    mona.addresses = addresses();
    auto* form = new CustomerFormScreen(mona, partners, cloud);
    navigator.push(form);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    saveScreenshot(navigator, QStringLiteral("customer_form") + suffix);
    // The whole form, its cards below the fold included.
    auto* whole = form->findChild<QWidget*>(QStringLiteral("customerForm"));
    ASSERT_NE(whole, nullptr);
    saveScreenshot(*whole, QStringLiteral("customer_form_whole") + suffix);

    // A form for a new customer, on top of Mona's. It is saved with nothing filled in, and the
    // picture shows how it looks afterwards.
    auto* fresh = new CustomerFormScreen(std::nullopt, partners, cloud);
    navigator.push(fresh);
    QTest::mouseClick(fresh->saveButton(), Qt::LeftButton);
    QApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("customer_form_new") + suffix);
}

// Two languages times two themes give four runs of each test. No name function is passed, so the
// runs are numbered from 0 to 3.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, PartnersLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));

}  // namespace
