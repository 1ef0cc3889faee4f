/*
 * Runs the customer form inside a navigator and follows each way out of it: a refused save, a
 * stored one, a discard and a failure in the database. open() pushes the form over a blank screen;
 * the tests then type and click, and read the closed signal, the navigator, the snack bar and the
 * partner rows. A save that passes the checks finishes later than its click, so tests wait for
 * closed or isSaving. A discard closes during the click itself.
 */
#include "ui/partners/customer_form_screen.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/partners/partners_fixture.h"
#include "support/tab_order.h"
#include "ui/partners/address_form_dialog.h"
#include "ui/partners/form_field.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

class CustomerFormScreenTest : public PartnersFixture {
protected:
    void SetUp() override
    {
        // A blank screen for the form to lie on. When the form closes the depth is back to 1, and
        // the navigator can still show the snack bar.
        navigator.push(new QWidget);
        navigator.resize(1000, 700);
        navigator.show();
    }

    // Without a partner the form starts a new customer, with one it edits that partner. The
    // pointer is good only while the form is on the navigator.
    CustomerFormScreen* open(std::optional<Partner> partner = std::nullopt)
    {
        auto* form = new CustomerFormScreen(std::move(partner), partners, cloud);
        navigator.push(form);
        return form;
    }
    static void type(FormField* field, const QString& text)
    {
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }
    // Looks on the navigator rather than on the form, because the message of a successful save is
    // read after the form has closed.
    QString snack()
    {
        SnackBar* bar = SnackBar::current(&navigator);
        return bar ? bar->text() : QString();
    }

    Navigator navigator;
};

TEST_F(CustomerFormScreenTest, ABlankNameIsRefusedOnSaveOnly)
{
    CustomerFormScreen* form = open();
    type(form->nameField(), QStringLiteral("   "));
    // Typing blanks raises no message yet; the check waits for the save.
    EXPECT_TRUE(form->nameField()->error().isEmpty());
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(form->nameField()->error(), "Name is required");
    // The refusal comes before any saving starts, so there is nothing to wait for.
    EXPECT_FALSE(form->isSaving());
    EXPECT_EQ(navigator.top(), form);
    EXPECT_EQ(store.countRecords(PartnerStore::kTable), 0u);
}

TEST_F(CustomerFormScreenTest, SaveStoresTheCustomerClosesWithTrueAndSaysSo)
{
    // With this set, the save is expected to leave one entry in recorded besides the stored row.
    enrolled = true;
    CustomerFormScreen* form = open();
    QSignalSpy closed(form, &CustomerFormScreen::closed);
    EXPECT_EQ(form->saveButton()->text(), "SAVE");
    EXPECT_EQ(form->discardButton()->text(), "DISCARD");
    EXPECT_EQ(form->noAddressesLabel()->text(), "No addresses added. Click \"Add\" to create one");
    type(form->nameField(), QStringLiteral(" Mona "));
    type(form->phoneField(), QStringLiteral("0100"));
    // Chosen by its language code, so the test does not depend on the text shown or its position.
    form->reportLanguageBox()->setCurrentIndex(form->reportLanguageBox()->findData(QStringLiteral("ar")));

    // An address through its dialog.
    QTest::mouseClick(form->addAddressButton(), Qt::LeftButton);
    // The click returns while the dialog is still open as a child of the form, which is why the
    // test can go on to fill it in.
    auto* dialog = form->findChild<AddressFormDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->labelField()->lineEdit(), QStringLiteral("Home"));
    QTest::keyClicks(dialog->streetField()->lineEdit(), QStringLiteral("1 Nile St"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_EQ(form->state().addresses().size(), 1u);
    EXPECT_TRUE(form->noAddressesLabel()->isHidden());
    ASSERT_NE(form->editAddressButton(0), nullptr);

    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // Read straight after the click, before any event is processed, so the save is still under way
    // and its button is out of the way.
    EXPECT_TRUE(form->isSaving());
    EXPECT_TRUE(form->saveButton()->isHidden());
    ASSERT_TRUE(closed.wait(5000));
    // The signal carries true for a stored customer and false for a discard.
    EXPECT_TRUE(closed.at(0).at(0).toBool());
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(snack(), "Customer saved successfully");

    // The first customer in an empty table gets id 1. Its name has lost the blanks that were typed
    // around it.
    const Json stored = row(1);
    EXPECT_EQ(stored["name"], "Mona");
    EXPECT_EQ(stored["phone"], "0100");
    EXPECT_EQ(stored["report_language"], "ar");
    // The addresses are kept as JSON text inside a single field, so they are parsed before use.
    EXPECT_EQ(Json::parse(stored["addresses"].get<std::string>())[0]["street"], "1 Nile St");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].input["local_ref"], "c-1");
}

// A partner made in the Arabic screens gets Arabic documents unless the form
// is told otherwise; an edit keeps what the partner has.
TEST_F(CustomerFormScreenTest, ANewPartnersReportLanguageIsTheInterfacesAndAnEditKeepsItsOwn)
{
    Partner stored;
    stored.id = 8;
    stored.name = QStringLiteral("Sara");
    stored.reportLanguage = QStringLiteral("en");
    struct Case {
        const char* interface;
        bool edit;
        const char* shown;
    };
    // The third case decides it: the interface is Arabic but the partner has "en", and "en" must
    // win. The first two show that a new partner follows the interface.
    for (const Case& c : {Case{"ar", false, "ar"}, Case{"en", false, "en"}, Case{"ar", true, "en"}}) {
        SCOPED_TRACE(std::string(c.interface) + (c.edit ? " edit" : " new"));
        // Set before the form opens, since the language box is read right after that.
        scope.setLocale(QLocale(QString::fromLatin1(c.interface)));
        CustomerFormScreen* form = open(c.edit ? std::optional<Partner>(stored) : std::nullopt);
        EXPECT_EQ(form->reportLanguageBox()->currentData().toString().toStdString(), c.shown);
        navigator.pop();
    }
    // Puts English back after the last Arabic case.
    scope.setLocale(QLocale(QStringLiteral("en")));
}

TEST_F(CustomerFormScreenTest, AnEditOpensWithThePartnerAndEditsItsAddresses)
{
    // This partner is never stored. The form works from the object it is given.
    Partner mona(3, QStringLiteral("Mona"));
    mona.email = QStringLiteral("mona@example.com");
    mona.isActive = false;
    PartnerAddress home;
    home.id = 1;
    home.partnerId = 3;
    home.label = QStringLiteral("Home");
    home.street = QStringLiteral("1 Nile St");
    home.isDefault = true;
    // A copy of the first address, so the two differ just in id, label and default mark.
    PartnerAddress shop = home;
    shop.id = 2;
    shop.label = QStringLiteral("Shop");
    shop.isDefault = false;
    mona.addresses = {home, shop};
    CustomerFormScreen* form = open(mona);
    EXPECT_EQ(form->emailField()->text(), "mona@example.com");
    EXPECT_FALSE(form->activeSwitch()->isChecked());
    EXPECT_EQ(form->reportLanguageBox()->currentData().toString(), "en");

    // Editing the second into the default clears the first's mark.
    QTest::mouseClick(form->editAddressButton(1), Qt::LeftButton);
    auto* dialog = form->findChild<AddressFormDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->labelField()->text(), "Shop");
    // Shop starts without the mark, so one click sets it. The save must then clear Home's, because
    // a customer has at most one default address.
    dialog->defaultBox()->click();
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(form->state().addresses()[0].isDefault);
    EXPECT_TRUE(form->state().addresses()[1].isDefault);
    EXPECT_EQ(form->state().addresses()[1].partnerId, 3);

    // Index 0 is Home. Once it is gone, Shop moves up to index 0.
    QTest::mouseClick(form->deleteAddressButton(0), Qt::LeftButton);
    ASSERT_EQ(form->state().addresses().size(), 1u);
    EXPECT_EQ(form->state().addresses()[0].label, "Shop");
}

TEST_F(CustomerFormScreenTest, DiscardClosesAtOnceWithoutAResult)
{
    CustomerFormScreen* form = open();
    QSignalSpy closed(form, &CustomerFormScreen::closed);
    type(form->nameField(), QStringLiteral("Never stored"));
    QTest::mouseClick(form->discardButton(), Qt::LeftButton);
    // No wait here: the signal must already have come during the click.
    ASSERT_EQ(closed.count(), 1);
    EXPECT_FALSE(closed.at(0).at(0).toBool());
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(store.countRecords(PartnerStore::kTable), 0u);
}

TEST_F(CustomerFormScreenTest, AFailedSaveShowsTheErrorAndKeepsTheInput)
{
    // The store refuses every new partner row.
    storeRow(Json{{"id", 1}, {"name", "Existing"}});
    // The trigger is added over a second, plain connection to the same database file. SQLite needs
    // the partners table to exist for that, and the row stored above makes sure of it. The trigger
    // aborts each later insert, and its text comes back as the cause of the error.
    SqliteDatabase::openPlain(home.dataDir() + QStringLiteral("/") + QString::fromLatin1(AppDatabase::kFileName))
        .exec("CREATE TRIGGER refuse BEFORE INSERT ON partners BEGIN SELECT RAISE(ABORT, 'disk is on fire'); END");
    CustomerFormScreen* form = open();
    QSignalSpy closed(form, &CustomerFormScreen::closed);
    type(form->nameField(), QStringLiteral("Mona"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // No closed signal comes after a failure, so the end of isSaving is what shows that the
    // attempt is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isSaving(); }, 5000));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(navigator.top(), form);
    EXPECT_TRUE(snack().startsWith(QStringLiteral("Error saving customer: "))) << snack().toStdString();
    EXPECT_TRUE(snack().contains(QStringLiteral("disk is on fire"))) << snack().toStdString();
    // The typed name and the save button are both still there, so the user can try again.
    EXPECT_EQ(form->nameField()->text(), "Mona");
    EXPECT_FALSE(form->saveButton()->isHidden());
    // The one row is "Existing", stored before the trigger was added.
    EXPECT_EQ(store.countRecords(PartnerStore::kTable), 1u);
}

}  // namespace

TEST_F(CustomerFormScreenTest, TabWalksTheBarThenTheFieldsTopToBottom)
{
    CustomerFormScreen* form = open();
    const QStringList stops = tabOrderOf(form);
    // Two bar buttons and the scroll area, nine text inputs, then the language box, the add button
    // and the switch: 3 + 9 + 3.
    ASSERT_EQ(stops.size(), 15);
    EXPECT_EQ(stops.mid(0, 3), (QStringList{"saveButton", "discardButton", "QScrollArea"}));
    EXPECT_EQ(stops.mid(12), (QStringList{"reportLanguageBox", "addAddressButton", "activeSwitch"}));
    // The fields between, in the order they stand: each one's input is the next stop.
    const std::vector<QWidget*> fields{form->nameField()->input(),    form->emailField()->input(),
                                       form->phoneField()->input(),   form->websiteField()->input(),
                                       form->addressField()->input(), form->cityField()->input(),
                                       form->countryField()->input(), form->taxIdField()->input(),
                                       form->notesField()->input(),   form->reportLanguageBox()};
    std::vector<QWidget*> walked;
    // Qt's focus chain is a ring, so the walk ends when it comes round to the form or when all ten
    // fields are found. Other widgets on the way are passed over.
    for (QWidget* w = fields.front(); w != form && walked.size() < fields.size(); w = w->nextInFocusChain()) {
        if (std::find(fields.begin(), fields.end(), w) != fields.end()) walked.push_back(w);
    }
    // Compares order and number at once: a field missing from the chain would leave walked shorter
    // than fields.
    EXPECT_EQ(walked, fields);
}
