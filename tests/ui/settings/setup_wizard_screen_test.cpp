/*
 * Drives the setup wizard through its own fields and buttons and checks the pages it offers, what
 * ends up in settings, preferences and users, and the messages it shows. The tests sign a user in
 * and register the product import as needed before open(), then walk forward with goTo(). File
 * dialogs are replaced by prepared answers: imageAnswer, saveAnswer and fileAnswer hold what the
 * user would have picked. Results come back as signals, some during the click and some later from
 * the event loop, so each spy is created before the click whose signal it records.
 */
#include "ui/settings/setup_wizard_screen.h"
#include "settings_fixture.h"
#include "support/test_files.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using Page = SetupWizardScreen::Page;

class Wizard : public SettingsFixture {
protected:
    void TearDown() override
    {
        // The wizard was built from objects of the base fixture, so it is destroyed before they
        // are torn down.
        wizard.reset();
        // The registration is static and would outlive the test; left in place, it would add an
        // import page to the next wizard opened.
        SetupWizardScreen::registerProductImport(std::nullopt);
        SettingsFixture::TearDown();
    }

    SetupWizardScreen& open()
    {
        // Assigning replaces any wizard opened earlier in the same test, so a reference returned
        // by a previous open() is dead from here on. The two callbacks count in the fixture, which
        // lets the totals survive that change.
        wizard = std::make_unique<SetupWizardScreen>(
            SetupWizardScreen::Services{settings, preferences, users, services().pickers}, [this] { ++completed; },
            [this] { ++skipped; });
        wizard->resize(1000, 760);
        wizard->show();
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        return *wizard;
    }
    // Steps forward only. The page must be one the wizard offers and must not lie behind the
    // current one, or the condition is never met and the loop does not end.
    void goTo(Page page)
    {
        while (wizard->currentPage() != page) wizard->nextPage();
    }
    // Builds an import step from two functions: the first supplies the template text, the second
    // takes the chosen path and returns the message to show. The list behind imported is captured
    // by pointer, so it must live as long as the wizard can run the import; with null the paths
    // are simply not recorded.
    static ProductImportStep sampleImport(QStringList* imported = nullptr)
    {
        return ProductImportStep{[] { return QStringLiteral("name,list_price\nSample,1.00"); },
                                 [imported](const QString& path) {
                                     if (imported) *imported << path;
                                     return QStringLiteral("Imported 1 products, 0 errors");
                                 }};
    }

    std::unique_ptr<SetupWizardScreen> wizard;
    int completed = 0;
    int skipped = 0;
};

}  // namespace

// Each case opens a fresh wizard. The administrator page depends on who is signed in and the
// import page on the registration, which gives 4, 5 and 6 pages.
TEST_F(Wizard, ShowsOnlyThePagesItCanRun)
{
    struct Case {
        const char* what;
        bool admin;
        bool import;
        QList<Page> pages;
    };
    const Case cases[] = {
        {"a plain user, no import", false, false, {Page::intro, Page::company, Page::payments, Page::done}},
        {"an administrator", true, false, {Page::intro, Page::company, Page::admin, Page::payments, Page::done}},
        {"with the import registered",
         true,
         true,
         {Page::intro, Page::company, Page::admin, Page::payments, Page::import, Page::done}},
    };
    // Numbers the users (user1, user2, user3), since those created by earlier cases are still
    // stored.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        users.logout();
        signIn(QStringLiteral("user%1").arg(++n), QStringLiteral("pw"), c.admin);
        // Both the sign-in and the registration come before open(), and std::nullopt explicitly
        // withdraws the import for the cases without it.
        SetupWizardScreen::registerProductImport(c.import ? std::optional(sampleImport()) : std::nullopt);
        SetupWizardScreen& page = open();
        EXPECT_EQ(page.pages(), c.pages);
        // Progress counts pages from 1, so a plain user goes from 1 of 4 on the first page to 4 of
        // 4 on the last.
        EXPECT_EQ(page.progressValue(), 1);
        EXPECT_EQ(page.progressMaximum(), c.pages.size());
        goTo(Page::done);
        EXPECT_EQ(page.progressValue(), page.progressMaximum());
    }
}

TEST_F(Wizard, TheCompanyPageSavesEveryFieldItShows)
{
    // A logo is already stored, so the check at the end shows that the picked one replaces it.
    settings.setCompanyLogo(QStringLiteral("/old/logo.png"));
    imageAnswer = home.filePath(QStringLiteral("new-logo.png"));
    SetupWizardScreen& page = open();
    page.nextPage();
    ASSERT_EQ(page.currentPage(), Page::company);
    // The spaces around the name are deliberate: it is stored exactly as typed, while the padded
    // tax rate below is still read as the number 15.
    page.field("companyNameField")->setText(QStringLiteral(" Corner Shop "));
    page.field("addressField")->setText(QStringLiteral("12 Market St"));
    page.field("phoneField")->setText(QStringLiteral("555"));
    page.field("emailField")->setText(QStringLiteral("shop@example.com"));
    page.field("taxRateField")->setText(QStringLiteral(" 15 "));
    page.textArea("receiptFooterField")->setPlainText(QStringLiteral("Come again"));
    page.button("wizardLogoButton")->click();
    QSignalSpy saved(&page, &SetupWizardScreen::companySaveFinished);
    page.button("companyNextButton")->click();
    // wait() only counts a signal that arrives after it starts, so this relies on the save
    // reporting from the event loop and not inside the click.
    ASSERT_TRUE(saved.wait(kWaitMs));
    EXPECT_TRUE(saved.front().front().toBool());
    EXPECT_EQ(waitForMessageStarting(&page, "Company"), "Company data saved!");
    EXPECT_EQ(settings.getBusinessName(), " Corner Shop ");
    EXPECT_EQ(settings.getBusinessAddress(), "12 Market St");
    EXPECT_EQ(settings.getBusinessPhone(), "555");
    EXPECT_EQ(settings.getBusinessEmail(), "shop@example.com");
    EXPECT_EQ(settings.getTaxRate(), 15.0);
    EXPECT_TRUE(settings.getTaxEnabled());  // the rate typed is charged
    EXPECT_EQ(settings.getReceiptFooter(), "Come again");
    EXPECT_EQ(settings.getCompanyLogo(), imageAnswer);
    EXPECT_EQ(page.currentPage(), Page::payments);  // nobody signed in: no password page

    // Back and Next again stores again; a tax rate in letters is 0.
    page.previousPage();
    page.field("taxRateField")->setText(QStringLiteral("abc"));
    page.button("companyNextButton")->click();
    // The spy still holds the first save, so checking that it is not empty would prove nothing;
    // wait() demands a new signal.
    ASSERT_TRUE(saved.wait(kWaitMs));
    EXPECT_EQ(settings.getTaxRate(), 0.0);
    // Tax follows the rate in both directions: 15 switched it on, 0 switches it off.
    EXPECT_FALSE(settings.getTaxEnabled());
}

TEST_F(Wizard, TheAdministratorPasswordIsSetForRealAndWorksAtTheNextSignIn)
{
    signIn(QStringLiteral("admin"), QStringLiteral("built-in default"));
    SetupWizardScreen& page = open();
    goTo(Page::admin);
    QSignalSpy finished(&page, &SetupWizardScreen::passwordFinished);

    // Typed differently: refused, the page stays.
    page.field("newPasswordField")->setText(QStringLiteral("Str0ng!pass"));
    page.field("confirmPasswordField")->setText(QStringLiteral("Str0ng!pas"));
    page.button("adminNextButton")->click();
    // A refusal is reported during the click itself, so the spy is checked without waiting.
    // takeFirst() then empties it, and the next result read belongs to the second attempt.
    ASSERT_FALSE(finished.isEmpty());
    EXPECT_FALSE(finished.takeFirst().front().toBool());
    EXPECT_EQ(page.currentPage(), Page::admin);
    EXPECT_EQ(waitForMessageStarting(&page, "The passwords"), "The passwords do not match");

    page.field("confirmPasswordField")->setText(QStringLiteral("Str0ng!pass"));
    page.button("adminNextButton")->click();
    // An accepted password is reported later from the event loop, unlike the refusal above.
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_TRUE(finished.takeFirst().front().toBool());
    EXPECT_EQ(page.currentPage(), Page::payments);
    EXPECT_EQ(waitForMessageStarting(&page, "Admin"), "Admin password updated");

    // Stored hashed; the next sign-in takes the new password only.
    const auto row = users.getUserByUsername(QStringLiteral("admin"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(PasswordHasher::isHashed(row->password));
    users.logout();
    // Both sign-ins are tried: the old password failing shows that it was replaced and not merely
    // joined by a second one.
    EXPECT_FALSE(users.authenticate(QStringLiteral("admin"), QStringLiteral("built-in default")));
    EXPECT_TRUE(users.authenticate(QStringLiteral("admin"), QStringLiteral("Str0ng!pass")));
}

TEST_F(Wizard, LeavingThePasswordEmptyKeepsTheCurrentOne)
{
    signIn(QStringLiteral("admin"), QStringLiteral("kept"));
    SetupWizardScreen& page = open();
    goTo(Page::admin);
    // With both fields empty the page moves on within the click, so there is no signal to wait
    // for.
    page.button("adminNextButton")->click();
    EXPECT_EQ(page.currentPage(), Page::payments);
    users.logout();
    EXPECT_TRUE(users.authenticate(QStringLiteral("admin"), QStringLiteral("kept")));
}

TEST_F(Wizard, FinishingOrSkippingRecordsThatItWasShown)
{
    EXPECT_TRUE(SetupWizardScreen::isDue(preferences));
    open().skipWizard();
    EXPECT_EQ(skipped, 1);
    EXPECT_FALSE(SetupWizardScreen::isDue(preferences));
    // Clearing the stored flag makes the wizard due again, so the finishing path can be checked
    // after the skipping path in the same test.
    preferences.setBool(SetupWizardScreen::kShownKey, false);
    EXPECT_TRUE(SetupWizardScreen::isDue(preferences));
    SetupWizardScreen& page = open();
    goTo(Page::done);
    page.button("goToDashboardButton")->click();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(SetupWizardScreen::isDue(preferences));
}

TEST_F(Wizard, TheImportPageSavesTheTemplateAndRunsTheRegisteredImport)
{
    QStringList imported;
    SetupWizardScreen::registerProductImport(sampleImport(&imported));
    SetupWizardScreen& page = open();
    goTo(Page::import);
    QSignalSpy templates(&page, &SetupWizardScreen::templateFinished);

    saveAnswer.clear();  // cancelled: nothing happens
    page.button("downloadTemplateButton")->click();
    EXPECT_TRUE(templates.isEmpty());

    // Neither name ends in lower-case .csv, so the suffix is added to both: products becomes
    // products.csv and products.CSV becomes products.CSV.csv. The names are picked so that the two
    // files differ.
    for (const QString& chosen : {home.filePath("products"), home.filePath("products.CSV")}) {
        saveAnswer = chosen;
        page.button("downloadTemplateButton")->click();
        ASSERT_FALSE(templates.isEmpty());
        EXPECT_TRUE(templates.takeFirst().front().toBool());
        EXPECT_EQ(TestFiles::read(chosen + ".csv"), "name,list_price\nSample,1.00");
    }

    QSignalSpy imports(&page, &SetupWizardScreen::importFinished);
    page.button("uploadCsvButton")->click();  // no file chosen
    // With no file chosen the page still reports a finished import, once and within the click, and
    // the registered function is not run; the list of paths below proves that.
    EXPECT_EQ(imports.size(), 1);
    EXPECT_EQ(waitForMessageStarting(&page, "No file"), "No file selected");
    fileAnswer = home.filePath("catalogue.csv");
    page.button("uploadCsvButton")->click();
    ASSERT_TRUE(imports.wait(kWaitMs));
    // Exactly one path, the one picked, reached the import function.
    EXPECT_EQ(imported, QStringList{fileAnswer});
    EXPECT_EQ(waitForMessageStarting(&page, "Imported"), "Imported 1 products, 0 errors");
}

TEST_F(Wizard, ATemplateThatCannotBeHadIsReportedAndNothingIsWritten)
{
    // The template function throws in place of returning text. The wizard has to catch this, put
    // the exception's message after its own prefix and leave the chosen file uncreated.
    SetupWizardScreen::registerProductImport(ProductImportStep{
        []() -> QString { throw PosError(QStringLiteral("No template file product_template_import.csv")); },
        [](const QString&) { return QString(); }});
    SetupWizardScreen& page = open();
    goTo(Page::import);
    saveAnswer = home.filePath("products.csv");
    QSignalSpy templates(&page, &SetupWizardScreen::templateFinished);
    page.button("downloadTemplateButton")->click();
    ASSERT_FALSE(templates.isEmpty());
    EXPECT_FALSE(templates.front().front().toBool());
    EXPECT_EQ(waitForMessageStarting(&page, "Error saving file: "),
              "Error saving file: No template file product_template_import.csv");
    EXPECT_FALSE(QFileInfo::exists(saveAnswer));
}
