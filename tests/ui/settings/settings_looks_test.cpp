/*
 * Opens the settings screen, its dialogs, the setup wizard and the back-office frame in four looks
 * and takes pictures of them, with few checks besides. The fixture applies the look before a test
 * builds its widgets; the test then stores its data, opens the page and lets pending events run,
 * since layout and scrolling take effect there. Section pages, the product import and the look are
 * shared beyond one test, so they are taken back after use.
 */
#include "core/l10n/app_localizations.h"
#include "core/settings/countries_data.h"
#include "settings_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/settings/backup_settings_tab.h"
#include "ui/settings/country_dialog.h"
#include "ui/settings/general_settings_tab.h"
#include "ui/settings/reset_app_data_dialog.h"
#include "ui/settings/reset_final_dialog.h"
#include "ui/settings/settings_sections.h"
#include "ui/settings/setup_wizard_screen.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/busy_dialog.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>

// Renders the settings screen in English and Arabic, light and dark. The
// pictures are written when VAXEL_SCREENSHOTS names a folder.
namespace {

// The look of one run. The language goes to applyLook and also into the test's name.
struct Look {
    const char* language;
    bool dark;
};

class SettingsLooks : public SettingsFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override
    {
        const QString code = QString::fromLatin1(GetParam().language);
        const ThemeMode mode = GetParam().dark ? ThemeMode::dark : ThemeMode::light;
        arabic = applyLook(scope, code, mode);
        suffix = lookSuffix(code, mode);
        // Plain labels will do, as no test here opens these pages. Without a registered page the
        // labels row is hidden on the general tab, as the screen tests check.
        SettingsSections::registerPage(SettingsSections::Section::printingAndLabels, [] { return new QLabel; });
        SettingsSections::registerPage(SettingsSections::Section::devices, [] { return new QLabel; });
        // With nobody signed in, the danger zone would be missing from the pictures.
        signIn(QStringLiteral("admin"), QStringLiteral("secret"));
    }
    void TearDown() override
    {
        // An empty function takes a page back; the registration outlives this test and would show
        // in later ones.
        SettingsSections::registerPage(SettingsSections::Section::printingAndLabels, {});
        SettingsSections::registerPage(SettingsSections::Section::devices, {});
        resetLook();
        SettingsFixture::TearDown();
    }

    SettingsScreen& openLooking()
    {
        // The page stands alone here, with no frame to pass a direction down, so it is set
        // directly. The events then let the new layout take place before the page is used.
        SettingsScreen& page = openScreen();
        page.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QCoreApplication::processEvents();
        return page;
    }

    // The whole scrolled page of a tab, top and further down.
    void saveTab(SettingsScreen& page, QScrollArea* tab, const QString& name)
    {
        tab->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        saveScreenshot(page, name + suffix);
        tab->verticalScrollBar()->setValue(tab->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        saveScreenshot(page, name + QStringLiteral("_end") + suffix);
    }

    bool arabic = false;
    QString suffix;
};

}  // namespace

TEST_P(SettingsLooks, GeneralTabOfALocalTill)
{
    // Settings are stored first because the page reads them when it opens. Choosing SA also brings
    // the zatca part into the picture.
    settings.setBusinessName(QStringLiteral("Corner Shop"));
    settings.setBusinessAddress(QStringLiteral("12 Market Street\nRiyadh"));
    settings.setBusinessPhone(QStringLiteral("+966 11 555 0101"));
    settings.setVatNumber(QStringLiteral("300012345600003"));
    settings.setTaxRate(15);
    settings.setEnableBarcodeScale(true);
    settings.setCountry(*CountriesData::findByCountryCode(QStringLiteral("SA")));
    SettingsScreen& page = openLooking();
    ASSERT_TRUE(page.isLoaded());
    saveTab(page, page.generalTab(), QStringLiteral("settings_general"));
}

TEST_P(SettingsLooks, GeneralTabWithTheErpCompany)
{
    OdooCompanyProfile profile;
    profile.name = QStringLiteral("شركة الركن التجارية");
    profile.vat = QStringLiteral("310122393500003");
    profile.companyRegistry = QStringLiteral("1010010101");
    profile.street = QStringLiteral("King Fahd Road");
    profile.city = QStringLiteral("Riyadh");
    profile.countryCode = QStringLiteral("SA");
    profile.countryName = QStringLiteral("Saudi Arabia");
    profile.phone = QStringLiteral("+966 11 555 0101");
    profile.zatcaEnabled = true;
    settings.setServerCompany(profile);
    settings.setServerCurrency(QStringLiteral("SAR"), QString::fromUtf8("ر.س"), QStringLiteral("after"), 2);
    // With ERP taxes the card shows their rates instead of the rate field. The second row has no
    // name, so the run covers such a tax too.
    store.writeTable("taxes", {Json{{"id", 1}, {"name", "VAT 15%"}, {"amount", 15}, {"price_include", true}},
                               Json{{"id", 2}, {"amount", 7.5}, {"type_tax_use", "sale"}}});
    SettingsScreen& page = openLooking();
    ASSERT_TRUE(page.isLoaded());
    saveTab(page, page.generalTab(), QStringLiteral("settings_general_odoo"));
}

TEST_P(SettingsLooks, BackupTab)
{
    backups.createBackup(false);
    backups.createBackup(true);
    SettingsScreen& page = openLooking();
    // Choosing the tab starts the loading of the list, so the spy comes first. wait only counts a
    // signal that arrives while it runs, so this relies on the list being loaded after
    // setCurrentIndex has returned.
    QSignalSpy loaded(page.backupTab(), &BackupSettingsTab::backupsLoaded);
    page.tabs()->setCurrentIndex(1);
    ASSERT_TRUE(loaded.wait(kWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(page.backupTab()->backupRows().size(), 2);
    saveTab(page, page.backupTab(), QStringLiteral("settings_backup"));
}

TEST_P(SettingsLooks, InsideTheBackOfficeFrame)
{
    OdooScaffold frame(QStringLiteral("General Settings"), QStringLiteral("settings_app"),
                       new SettingsScreen(services()), FrameServices{users, notifications, graph.versions});
    // Set on the frame alone: Qt passes the direction on to child widgets that have set none of
    // their own.
    frame.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    frame.resize(1280, 720);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QCoreApplication::processEvents();
    saveScreenshot(frame, QStringLiteral("settings_in_frame") + suffix);
}

TEST_P(SettingsLooks, SetupWizardPages)
{
    SetupWizardScreen::registerProductImport(
        ProductImportStep{[] { return QStringLiteral("name"); }, [](const QString&) { return QString(); }});
    SetupWizardScreen wizard({settings, preferences, users, services().pickers}, {}, {});
    wizard.resize(1280, 720);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    // Its texts are the language's, and so is the way it reads.
    EXPECT_EQ(wizard.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    // Each page is saved before moving on, and nextPage is not called on the last one: three pages
    // would give wizard_1 to wizard_3 with two moves.
    for (int i = 0; i < wizard.pages().size(); ++i) {
        QCoreApplication::processEvents();
        saveScreenshot(wizard, QStringLiteral("wizard_%1").arg(i + 1) + suffix);
        if (i + 1 < wizard.pages().size()) wizard.nextPage();
    }
    SetupWizardScreen::registerProductImport(std::nullopt);
}

TEST_P(SettingsLooks, Dialogs)
{
    // The dialogs are opened with show, which returns at once, so the test goes on while they are
    // visible. They live on the stack with the page as parent and must go before it; the fixture
    // keeps the page longer.
    SettingsScreen& page = openLooking();
    ResetAppDataDialog first(&page);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    saveScreenshot(first, QStringLiteral("reset_dialog") + suffix);
    ResetFinalDialog final(&page);
    final.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&final));
    // The two questions of a reset read in the language's direction.
    EXPECT_EQ(first.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    EXPECT_EQ(final.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    saveScreenshot(final, QStringLiteral("reset_final_dialog") + suffix);
    CountryDialog countries(&page, CountriesData::findByCountryCode(QStringLiteral("SA")));
    countries.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&countries));
    saveScreenshot(countries, QStringLiteral("country_dialog") + suffix);
    BusyDialog busy(&page, AppLocalizations::in(&page).creatingBackup());
    busy.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&busy));
    saveScreenshot(busy, QStringLiteral("busy_dialog") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsLooks,
                         ::testing::Values(Look{"en", false}, Look{"en", true}, Look{"ar", false}, Look{"ar", true}),
                         [](const ::testing::TestParamInfo<Look>& param) {
                             // A parameter's name may hold only letters, digits and underscores
                             // and must be unique; the four looks give en_light, en_dark, ar_light
                             // and ar_dark.
                             return std::string(param.param.language) + (param.param.dark ? "_dark" : "_light");
                         });
