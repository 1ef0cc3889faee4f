/*
 * Works the settings screen as a user would: it fills fields, clicks buttons and answers dialogs,
 * then checks the settings, the store and the message shown. A test prepares settings, tables and
 * sign-in first, since the screen takes them in when it opens, and opens it again to see a later
 * change. Saves and resets report their end with a signal, so a spy is set up before they start.
 * Dialog answers are likewise arranged before the call that opens the dialog, because that call
 * does not return until the dialog is closed.
 */
#include "core/backup/backup_service.h"
#include "core/common/app_paths.h"
#include "core/data/instance_lock.h"
#include "settings_fixture.h"
#include "support/test_files.h"
#include "ui/settings/backup_settings_tab.h"
#include "ui/settings/country_dialog.h"
#include "ui/settings/general_settings_tab.h"
#include "ui/settings/reset_app_data_dialog.h"
#include "ui/settings/reset_final_dialog.h"
#include "ui/settings/settings_sections.h"
#include "ui/shell/menu_screens.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <unistd.h>

namespace {

// The helpers act on the fixture's current `screen`, so openScreen has to come first. After
// another openScreen they work on the new screen, while references taken earlier belong to the old
// one.
class Screen : public SettingsFixture {
protected:
    void TearDown() override
    {
        // Registrations outlive a test, so they are taken back here. The screen goes before the
        // fixture's own teardown, as it works with the fixture's services.
        MenuScreens::registerScreen(QString::fromLatin1(SettingsScreen::kUsersScreen), {});
        SettingsSections::registerPage(SettingsSections::Section::printingAndLabels, {});
        screen.reset();
        SettingsFixture::TearDown();
    }

    GeneralSettingsTab& general() { return *screen->generalTab(); }
    // Clicks Save and returns what saveFinished reports. False means a refused save or no signal
    // in time, so a test that expects a refusal should also check the message.
    bool save()
    {
        QSignalSpy finished(screen.get(), &SettingsScreen::saveFinished);
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        // The signal may already have come during the click, and wait only counts later ones;
        // without the first check such a save would run into the time limit and count as failed.
        if (finished.isEmpty() && !finished.wait(kWaitMs)) return false;
        return finished.front().front().toBool();
    }
    // Runs the reset through both dialogs, typing these texts.
    void resetThroughDialogs(const QString& typed, const QString& password)
    {
        // The second answer is arranged inside the first, before Continue is clicked, since that
        // click opens the second dialog. resetAppData returns when the dialogs are closed; the
        // outcome comes later with resetFinished, which the caller waits for.
        onNextDialog<ResetAppDataDialog>([typed, password](ResetAppDataDialog& first) {
            onNextDialog<ResetFinalDialog>([typed, password](ResetFinalDialog& final) {
                final.confirmField()->setText(typed);
                final.passwordField()->setText(password);
                final.resetButton()->click();
            });
            first.continueButton()->click();
        });
        screen->resetAppData();
    }
};

}  // namespace

TEST_F(Screen, SaveStaysOffAfterALoadThatFailedAndNothingIsWiped)
{
    // The rate stored as text makes the load fail, but the name beside it is good. A save from the
    // unfilled form would put both at risk, which the checks at the end rule out.
    ASSERT_TRUE(
        TestFiles::write(PreferencesStore::defaultFilePath(), R"({"business_name":"Corner Shop","tax_rate":"15"})"));
    SettingsScreen& page = openScreen();
    EXPECT_FALSE(page.isLoaded());
    EXPECT_FALSE(page.saveButton()->isEnabled());
    EXPECT_TRUE(waitForMessageStarting(&page, "Error loading settings: ").size() > 0);
    page.saveSettings();  // even called directly it writes nothing
    EXPECT_EQ(preferences.getString("business_name"), "Corner Shop");
    EXPECT_TRUE(TestFiles::read(PreferencesStore::defaultFilePath()).contains(R"("tax_rate":"15")"));
}

TEST_F(Screen, EditedFieldsAreSavedOffTheUiThreadWithAMessageOnlyWhenWritten)
{
    settings.setBusinessName(QStringLiteral("Old name"));
    SettingsScreen& page = openScreen();
    ASSERT_TRUE(page.isLoaded());
    EXPECT_TRUE(page.saveButton()->isEnabled());
    EXPECT_EQ(general().field("businessNameField")->text(), "Old name");
    general().field("businessNameField")->setText(QStringLiteral("New name"));
    general().field("taxRateField")->setText(QStringLiteral("15"));
    general().checkBox("scaleBox")->setChecked(true);
    general().field("weightDivisorField")->setText(QStringLiteral("100"));
    ASSERT_TRUE(save());
    EXPECT_EQ(waitForMessageStarting(&page, "Settings saved"), "Settings saved successfully!");
    EXPECT_EQ(settings.getBusinessName(), "New name");
    EXPECT_EQ(settings.getTaxRate(), 15.0);
    EXPECT_TRUE(settings.getEnableBarcodeScale());
    EXPECT_EQ(settings.getScaleWeightDivisor(), 100);

    // A divisor of 0 is refused and nothing changes.
    general().field("businessNameField")->setText(QStringLiteral("Never stored"));
    general().field("weightDivisorField")->setText(QStringLiteral("0"));
    // The message about the divisor tells this refusal from a timeout. The name typed with it is
    // valid but is not stored either, because the form is checked before its first write.
    EXPECT_FALSE(save());
    EXPECT_EQ(waitForMessageStarting(&page, "Weight"), "Weight Divisor must be at least 1");
    EXPECT_EQ(settings.getBusinessName(), "New name");
}

TEST_F(Screen, WithErpTaxesTheRateFieldIsHiddenAndTheStoredRateIsWrittenBack)
{
    settings.setTaxRate(7.5);
    store.writeTable("taxes", {Json{{"id", 4}, {"name", "VAT"}, {"amount", 15}}});
    openScreen();
    // isVisibleTo asks whether the field would show if the tab did, so the answer does not depend
    // on what is on screen at the moment.
    EXPECT_FALSE(general().field("taxRateField")->isVisibleTo(&general()));
    const auto rates = general().findChildren<QLabel*>("erpTaxRate");
    ASSERT_EQ(rates.size(), 1);
    EXPECT_EQ(rates.front()->text(), "15%");
    ASSERT_TRUE(save());
    // The 15 comes from the ERP's table and must not replace the till's own rate: after the save
    // 7.5 is still stored, although its field is hidden.
    EXPECT_EQ(settings.getTaxRate(), 7.5);
}

// The tax card says what the till charges: on a till without the ERP's
// taxes, the default rate while its box is ticked; with them, each product's own.
TEST_F(Screen, TheTaxCardSaysWhatIsChargedAndItsBoxIsTheSwitch)
{
    settings.setTaxRate(15);
    openScreen();
    const QLabel* rule = general().findChild<QLabel*>("taxRule");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->text(),
              "Every product is charged the default rate below while \"Charge the default tax rate\" "
              "is ticked, included in its price or added to it as set here.");
    QCheckBox* charge = general().checkBox("taxEnabledBox");
    ASSERT_NE(charge, nullptr);
    EXPECT_TRUE(charge->isVisibleTo(&general()));
    // A stored rate of 15 does not mean that it is charged: the box starts unticked. Ticking it
    // and saving turns charging on and leaves the rate at 15.
    EXPECT_FALSE(charge->isChecked());
    for (const QLabel* label : general().findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains("automatic"));
    charge->setChecked(true);
    ASSERT_TRUE(save());
    EXPECT_TRUE(settings.getTaxEnabled());
    EXPECT_EQ(settings.getTaxRate(), 15.0);

    store.writeTable("taxes", {Json{{"id", 4}, {"name", "VAT"}, {"amount", 15}}});
    // The taxes are read when the screen opens, so the new row needs a new screen.
    screen.reset();
    openScreen();
    EXPECT_EQ(general().findChild<QLabel*>("taxRule")->text(),
              "Each product is charged its own sale tax from Odoo; a product without one is sold without tax.");
    EXPECT_FALSE(general().checkBox("taxEnabledBox")->isVisibleTo(&general()));
}

TEST_F(Screen, TheCountryChoiceAndTheLogoReachTheSave)
{
    imageAnswer = home.filePath(QStringLiteral("logo.png"));
    SettingsScreen& page = openScreen();
    onNextDialog<CountryDialog>([](CountryDialog& dialog) {
        QListWidget* list = dialog.list();
        for (int i = 0; i < list->count(); ++i) {
            // The country is found by the code in the item's data, so neither the order of the
            // list nor the wording of its texts matters. itemClicked is emitted directly, which
            // needs no scrolling to the item.
            if (list->item(i)->data(Qt::UserRole).toString() == "SA") {
                Q_EMIT list->itemClicked(list->item(i));
                return;
            }
        }
    });
    general().findChild<QPushButton*>("countrySelector")->click();
    EXPECT_TRUE(general().findChild<QLabel*>("countryValue")->text().endsWith("Saudi Arabia"));
    // Saudi Arabia brings the ZATCA part.
    EXPECT_TRUE(general().part("zatcaPart")->isVisibleTo(&general()));
    general().button("logoButton")->click();
    ASSERT_TRUE(save());
    EXPECT_EQ(settings.getCurrencyCode(), "SAR");
    EXPECT_EQ(settings.getCompanyLogo(), imageAnswer);
    Q_UNUSED(page);
}

TEST_F(Screen, TabsActionBarAndTheSectionsOfOtherAreas)
{
    {
        // The block ends the reference and the spy before openScreen below replaces the screen
        // they belong to.
        SettingsScreen& page = openScreen();
        EXPECT_EQ(page.tabs()->count(), 2);  // no users screen registered
        EXPECT_TRUE(page.saveButton()->isVisible());
        EXPECT_FALSE(page.refreshButton()->isVisible());
        QSignalSpy loaded(page.backupTab(), &BackupSettingsTab::backupsLoaded);
        page.tabs()->setCurrentIndex(1);
        EXPECT_FALSE(page.saveButton()->isVisible());
        EXPECT_TRUE(page.refreshButton()->isVisible());
        EXPECT_TRUE(loaded.wait(kWaitMs));
        page.tabs()->setCurrentIndex(0);
        EXPECT_TRUE(page.saveButton()->isVisible());
        EXPECT_FALSE(general().findChild<QWidget*>("labelSettingsRow")->isVisibleTo(&general()));
    }
    // The third tab needs a signed-in user as well as a registered users screen: with the
    // registration alone there are still two tabs.
    MenuScreens::registerScreen(QString::fromLatin1(SettingsScreen::kUsersScreen), [] { return new QLabel("users"); });
    SettingsSections::registerPage(SettingsSections::Section::printingAndLabels, [] { return new QLabel("labels"); });
    // Not signed in: still two tabs.
    EXPECT_EQ(openScreen().tabs()->count(), 2);
    signIn(QStringLiteral("admin"), QStringLiteral("secret"));
    SettingsScreen& page = openScreen();
    EXPECT_EQ(page.tabs()->count(), 3);
    EXPECT_EQ(page.tabs()->tabText(2), "Users");
    EXPECT_TRUE(general().findChild<QWidget*>("labelSettingsRow")->isVisibleTo(&general()));
    // The row is laid out in its section, under the section's title.
    QApplication::processEvents();
    const QWidget* row = general().findChild<QWidget*>("labelSettingsRow");
    const QWidget* title = row->parentWidget()->findChild<QWidget*>("sectionTitle");
    EXPECT_GT(row->geometry().top(), title->geometry().bottom());
}

TEST_F(Screen, TheDangerZoneIsShownToAnAdministratorOfATillThatIsNotEnrolled)
{
    struct Case {
        const char* what;
        bool admin;
        bool signedIn;
        bool enrolledTill;
        bool shown;
    };
    const Case cases[] = {
        {"administrator", true, true, false, true},
        {"enrolled till", true, true, true, false},
        {"not an administrator", false, true, false, false},
        {"nobody signed in", false, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The user of the row before would otherwise stay signed in, and the last row needs
        // nobody. The counter gives each sign-in its own name, user1 to user3.
        users.logout();
        if (c.signedIn) signIn(QStringLiteral("user%1").arg(++n), QStringLiteral("pw"), c.admin);
        enrolled = c.enrolledTill;
        openScreen();
        EXPECT_EQ(general().part("dangerZone")->isVisibleTo(&general()), c.shown);
    }
}

TEST_F(Screen, TheResetNeedsTheWordAndThePasswordAndKeepsTheTillRunningOnAFreshStore)
{
    signIn(QStringLiteral("admin"), QStringLiteral("secret"));
    store.writeTable("customers", {Json{{"id", 1}}, Json{{"id", 2}}});
    SettingsScreen& page = openScreen();

    // A wrong password: refused, nothing deleted.
    {
        QSignalSpy finished(&page, &SettingsScreen::resetFinished);
        // The spaces around RESET are accepted, so the refusal comes from the password alone. It
        // also comes before a backup is made: the list of backups stays empty.
        resetThroughDialogs(QStringLiteral(" RESET "), QStringLiteral("wrong"));
        ASSERT_TRUE(finished.wait(kWaitMs));
    }
    EXPECT_EQ(waitForMessageStarting(&page, "The password"), "The password is not correct. Nothing was reset.");
    EXPECT_EQ(store.readTable("customers").size(), 2u);
    EXPECT_TRUE(backups.getAvailableBackups().empty());

    // The right one: a backup, then an empty store that keeps working.
    {
        QSignalSpy finished(&page, &SettingsScreen::resetFinished);
        resetThroughDialogs(QStringLiteral("RESET"), QStringLiteral("secret"));
        ASSERT_TRUE(finished.wait(kWaitMs));
    }
    EXPECT_EQ(waitForMessageStarting(&page, "All app data"), "All app data has been reset");
    EXPECT_TRUE(store.readTable("customers").empty());
    const auto kept = backups.getAvailableBackups();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.back().rowCount(QStringLiteral("pos_orders")), 0);
    store.writeTable("pos_orders", {Json{{"id", 1}}});
    EXPECT_TRUE(QFileInfo::exists(home.dataDir() + "/pos_orders.json"));
    // The reset clears the store while the till runs, so the lock file must still hold this
    // process's id afterwards, or the folder would no longer be marked as in use by it.
    EXPECT_EQ(TestFiles::read(home.dataDir() + "/" + InstanceLock::kFileName).trimmed(),
              QByteArray::number(static_cast<qint64>(::getpid())));
    // The settings live outside the data folder and stay.
    EXPECT_TRUE(page.isLoaded());
}

// The reset names everything it deletes, and the till has its start-up
// defaults again before the reset ends (no restart): the units of measure
// (played here by the start-up step), the default administrator and roles.
TEST_F(Screen, TheResetNamesAllItDeletesAndSetsUpTheStartUpDefaultsAgain)
{
    // Fills the table only when it is empty. The Crate row stored below keeps it from acting
    // before the reset, so finding Units afterwards shows that the table was emptied and then
    // filled.
    StartupPlugins::instance().uomDefaults = [this] {
        if (store.readTable("product_uom").empty())
            store.writeTable("product_uom", {Json{{"id", 1}, {"name", "Units"}}});
    };
    signIn(QStringLiteral("boss"), QStringLiteral("secret"));
    store.writeTable("product_uom", {Json{{"id", 7}, {"name", "Crate"}}});
    SettingsScreen& page = openScreen();

    QStringList named;
    {
        ResetAppDataDialog first(&page);
        for (const QLabel* label : first.findChildren<QLabel*>()) named << label->text();
    }
    const QString said = named.join('\n');
    for (const char* what : {"transactions", "accounting records", "Invoices, orders, payments and payment methods",
                             "Products", "Customers", "Users and roles", "printers", "paired devices"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(what))) << what;

    bool defaultsBeforeTheEnd = false;
    {
        QSignalSpy finished(&page, &SettingsScreen::resetFinished);
        // Looks at the store during the signal itself. A check after wait could not tell defaults
        // that came just after the end from those that were ready before it.
        QObject::connect(&page, &SettingsScreen::resetFinished, &page, [&] {
            defaultsBeforeTheEnd = store.readTable("product_uom").size() == 1 && users.getUserByUsername("admin");
        });
        resetThroughDialogs(QStringLiteral("RESET"), QStringLiteral("secret"));
        ASSERT_TRUE(finished.wait(kWaitMs));
    }
    EXPECT_EQ(waitForMessageStarting(&page, "All app data"), "All app data has been reset");
    EXPECT_TRUE(defaultsBeforeTheEnd);
    const auto units = store.readTable("product_uom");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units.front()["name"], "Units");
    // The user who ran the reset is deleted with the rest. This test creates no admin itself, so
    // the one found next comes from the defaults.
    EXPECT_FALSE(users.getUserByUsername(QStringLiteral("boss")));
    const auto admin = users.getUserByUsername(QStringLiteral("admin"));
    ASSERT_TRUE(admin);
    EXPECT_TRUE(admin->isAdmin);
    EXPECT_EQ(roles.getAllRoles().size(), 4u);
}

TEST_F(Screen, TheFinalConfirmationWantsRESETExactlyAndItsCancelGoesBackToTheFirstQuestion)
{
    signIn(QStringLiteral("admin"), QStringLiteral("secret"));
    store.writeTable("customers", {Json{{"id", 1}}});
    openScreen();
    bool stayedOpen = false;
    bool backAtFirst = false;
    onNextDialog<ResetAppDataDialog>([&](ResetAppDataDialog& first) {
        onNextDialog<ResetFinalDialog>([&](ResetFinalDialog& final) {
            // Lower case, but with the right password, so only the word can be the reason for the
            // refusal.
            final.confirmField()->setText(QStringLiteral("reset"));
            final.passwordField()->setText(QStringLiteral("secret"));
            final.resetButton()->click();
            stayedOpen = final.isVisible() && SnackBar::current(&final) &&
                         SnackBar::current(&final)->text() == "Please type \"RESET\" exactly";
            // Queued before Cancel is clicked, so that it runs once the final dialog has closed
            // and the first is in front again. It also cancels the first, as resetAppData does not
            // return while that one is open.
            QTimer::singleShot(0, [&] {
                backAtFirst = QApplication::activeModalWidget() == &first;
                first.cancelButton()->click();
            });
            final.cancelButton()->click();
        });
        first.continueButton()->click();
    });
    screen->resetAppData();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(backAtFirst);
    EXPECT_EQ(store.readTable("customers").size(), 1u);
    EXPECT_TRUE(backups.getAvailableBackups().empty());
}

TEST_F(Screen, TestNotificationsAddOneOfEachSource)
{
    SettingsScreen& page = openScreen();
    general().button("testNotificationsButton")->click();
    general().button("testNotificationsButton")->click();
    // Two clicks of three notifications each give 6, all unread: the second click adds new ones
    // and replaces none. The message below counts the three of one click.
    EXPECT_EQ(notifications.messages().size(), 6u);
    EXPECT_EQ(notifications.unreadCount(), 6);
    EXPECT_EQ(notifications.messages().front().title, "Test Admin Alert");
    EXPECT_EQ(waitForMessageStarting(&page, "✅"), "✅ Created 3 test notifications! Check the bell icon.");
}

TEST_F(Screen, LinksOpenWithTheSystem)
{
    openScreen();
    general().findChild<QPushButton*>("websiteLink")->click();
    general().findChild<QPushButton*>("supportEmailLink")->click();
    // The form holds the website without a scheme, as the form tests show; the click adds the web
    // scheme to it and the mail scheme to the support address.
    EXPECT_EQ(openedLinks, (QStringList{"https://vaxelpos.com", "mailto:support@vaxelpos.com"}));
}
