/*
 * Drives the sign-in page with simulated keys and clicks and reads the results back from its
 * widgets. The fixture fixes the clock, opens a page from a set of inputs and records what its two
 * callbacks hand out, submissions in one list and language codes in another. State that comes from
 * the caller, such as busy, an error or a cashier arriving late, is played by calling setInputs()
 * on the open page. Several tests then check that typed text, focus or password visibility
 * outlives that call or a resize.
 */
#include "ui/cloud_sync/pos_sign_in_screen.h"
#include "core/common/time.h"
#include "core/l10n/localizations_scope.h"
#include "ui/pos_kit/brand_mark.h"
#include "ui/pos_kit/pos_button.h"
#include "ui/pos_kit/pos_copy.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The cloud sign-in page through its real widgets: the two forms and their
// switching, submitting, busy, the connection line, the ledger and the two
// arrangements.
namespace {

// One call of the submit callback, its arguments kept in the order they arrive.
struct SentSignIn {
    QString email;
    QString password;
    bool remember;
};

class PosSignInScreenTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setFixed(now); }
    // The page goes first, while the direction and the clock it was shown with still hold. The
    // layout direction belongs to the whole application, so without the reset a right-to-left test
    // would leak into the next one.
    void TearDown() override
    {
        page.reset();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        Clock::reset();
    }

    static PosRememberedCashier sara()
    {
        return {QStringLiteral("sara@example.com"), QStringLiteral("Sara Haddad"),
                QDateTime(QDate(2026, 3, 14), QTime(9, 5))};
    }

    // The last sync is 59 seconds old, one short of a minute, so the connection line counts in
    // seconds by default.
    PosSignInInputs inputs(bool withRemembered) const
    {
        PosSignInInputs in;
        in.identity = {QStringLiteral("till-01"), QStringLiteral("Main Street"), QStringLiteral("v1.4.0 · Windows"),
                       std::nullopt};
        in.backend = {true, 0, now.addSecs(-59)};
        if (withRemembered) in.remembered = sara();
        in.facts = PosBackendFacts{QStringLiteral("cloud.vaxel.example")};
        return in;
    }

    // Each call replaces the former page, so a reference returned earlier dangles after the next
    // call. The recorded submissions and languages are not cleared and add up over the pages of
    // one test. EXPECT is used for the exposure because ASSERT cannot stand in a function that
    // returns a value.
    PosSignInScreen& open(PosSignInInputs in, QSize size = {1280, 720})
    {
        // The callbacks capture the fixture, which owns the page and so outlives it.
        page = std::make_unique<PosSignInScreen>(
            std::move(in),
            [this](const QString& e, const QString& p, bool r) {
                sent.push_back({e, p, r});
            },
            [this](const QString& code) { languages.push_back(code); });
        page->resize(size);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return *page;
    }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // Initialised with the fixture, so SetUp can already hand it to the clock; ages in the tests
    // are counted back from it.
    const QDateTime now{QDate(2026, 3, 14), QTime(18, 0)};
    LocalizationsScope scope{nullptr};
    std::unique_ptr<PosSignInScreen> page;
    std::vector<SentSignIn> sent;
    std::vector<QString> languages;
};

}  // namespace

TEST_F(PosSignInScreenTest, OpensOnTheRememberedFormOnlyWithARememberedCashier)
{
    for (const bool remembered : {false, true}) {
        PosSignInScreen& screen = open(inputs(remembered));
        EXPECT_EQ(screen.isFresh(), !remembered);
        EXPECT_EQ(screen.emailField()->isVisible(), !remembered);
        EXPECT_EQ(screen.rememberBox()->isVisible(), !remembered);
        EXPECT_EQ(screen.useAnotherAccountButton()->isVisible(), remembered);
        // Hidden in both cases at the start: without a remembered cashier there is nothing to go
        // back to, and with one the page is already there.
        EXPECT_FALSE(screen.backToRememberedButton()->isVisible());
        EXPECT_EQ(screen.submitButton()->text(),
                  remembered ? QStringLiteral("Sign in and continue shift") : QStringLiteral("Sign in"));
        EXPECT_TRUE(screen.submitButton()->hasTrailingArrow());
        EXPECT_EQ(screen.submitButton()->height(), 56);
        // Checked from the start even on the remembered form, where the box is hidden, because its
        // value is still sent from there.
        EXPECT_TRUE(screen.rememberBox()->isChecked());
        EXPECT_EQ(screen.passwordField()->echoMode(), QLineEdit::Password);
    }
    // The card of the remembered cashier.
    PosSignInScreen& screen = open(inputs(true));
    EXPECT_EQ(screen.rememberedInitial(), QStringLiteral("S"));
    EXPECT_EQ(screen.rememberedName(), QStringLiteral("Sara Haddad"));
    EXPECT_EQ(screen.rememberedMeta(), QStringLiteral("sara@example.com · last signed in today 09:05"));
    // The email is already known here, so typing can start at the password; after the switch below
    // the email is wanted first.
    EXPECT_TRUE(screen.passwordField()->hasFocus());
    click(screen.useAnotherAccountButton());
    EXPECT_TRUE(screen.isFresh());
    EXPECT_TRUE(screen.backToRememberedButton()->isVisible());
    EXPECT_TRUE(screen.emailField()->hasFocus());
}

TEST_F(PosSignInScreenTest, ARememberedCashierArrivingLateSwitchesOnlyWhileBothFieldsAreEmpty)
{
    // The last case is a single space: it counts as typed, so the test for an empty field must not
    // trim. A switch there would take the form away from somebody who has begun to type.
    const struct {
        const char* email;
        const char* password;
        bool switches;
    } cases[] = {{"", "", true}, {"a", "", false}, {"", "x", false}, {" ", "", false}};
    for (const auto& c : cases) {
        PosSignInScreen& screen = open(inputs(false));
        QTest::keyClicks(screen.emailField(), QString::fromLatin1(c.email));
        QTest::keyClicks(screen.passwordField(), QString::fromLatin1(c.password));
        PosSignInInputs later = inputs(true);
        later.busy = false;
        // The cashier arrives on a page that is already open, as opposed to the constructor inputs
        // of the test above.
        screen.setInputs(later);
        EXPECT_EQ(screen.isFresh(), !c.switches) << "email '" << c.email << "' password '" << c.password << "'";
        EXPECT_EQ(screen.emailField()->text(), QString::fromLatin1(c.email));
        EXPECT_EQ(screen.passwordField()->text(), QString::fromLatin1(c.password));
        // Once there, a fresh form offers the way back.
        EXPECT_EQ(screen.backToRememberedButton()->isVisible(), !c.switches);
    }
}

// Follows one page through both forms. The address typed into the fresh form is never typed again,
// so the second submission also proves that switching keeps the email while it clears the
// password.
TEST_F(PosSignInScreenTest, TheRememberedFormSendsTheRememberedEmailWhateverTheFreshFieldHolds)
{
    PosSignInScreen& screen = open(inputs(true));
    click(screen.useAnotherAccountButton());
    QTest::keyClicks(screen.emailField(), QStringLiteral("other@example.com"));
    QTest::keyClicks(screen.passwordField(), QStringLiteral("typed"));
    click(screen.backToRememberedButton());
    EXPECT_FALSE(screen.isFresh());
    EXPECT_TRUE(screen.passwordField()->text().isEmpty()) << "switching clears the password";
    // Typed after the switch, since anything entered before it is gone.
    QTest::keyClicks(screen.passwordField(), QStringLiteral("secret"));
    click(screen.submitButton());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].email, QStringLiteral("sara@example.com"));
    EXPECT_EQ(sent[0].password, QStringLiteral("secret"));
    EXPECT_TRUE(sent[0].remember);

    // And the fresh form its own field, trimmed; the password as typed.
    click(screen.useAnotherAccountButton());
    EXPECT_TRUE(screen.passwordField()->text().isEmpty());
    QTest::keyClicks(screen.passwordField(), QStringLiteral(" two words "));
    QTest::keyClick(screen.passwordField(), Qt::Key_Return);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].email, QStringLiteral("other@example.com"));
    EXPECT_EQ(sent[1].password, QStringLiteral(" two words "));
}

TEST_F(PosSignInScreenTest, RememberOffSurvivesSwitchingForms)
{
    PosSignInScreen& screen = open(inputs(true));
    click(screen.useAnotherAccountButton());
    // A tap on the label toggles it.
    QTest::mouseClick(screen.rememberBox(), Qt::LeftButton, {}, QPoint(40, screen.rememberBox()->height() / 2));
    // The click at x = 40 is meant to land on the text beside the box, not on the box itself.
    EXPECT_FALSE(screen.rememberBox()->isChecked());
    click(screen.backToRememberedButton());
    QTest::keyClicks(screen.passwordField(), QStringLiteral("secret"));
    // Key_Enter is the keypad key; the other tests press Key_Return, so both have to submit.
    QTest::keyClick(screen.passwordField(), Qt::Key_Enter);
    ASSERT_EQ(sent.size(), 1u);
    // The box is hidden on the remembered form, yet its last value applies: there is one setting
    // for both forms.
    EXPECT_FALSE(sent[0].remember);
    EXPECT_EQ(sent[0].email, QStringLiteral("sara@example.com"));
}

TEST_F(PosSignInScreenTest, EnterMovesFromTheEmailToThePasswordThenSubmits)
{
    PosSignInScreen& screen = open(inputs(false));
    // Two spaces before and one after, which the submission has to drop.
    QTest::keyClicks(screen.emailField(), QStringLiteral("  sara@example.com "));
    QTest::keyClick(screen.emailField(), Qt::Key_Return);
    // Return in the email field only moves the focus; submitting here would send an empty
    // password.
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(screen.passwordField()->hasFocus());
    // Keys go to whichever widget has the focus, so the rest of the test works only if Return
    // really moved it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pw"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].email, QStringLiteral("sara@example.com"));
    EXPECT_EQ(sent[0].password, QStringLiteral("pw"));
}

// Goes through a whole attempt: submit, busy, refused with an error, submit again, error gone. The
// busy state and the error both reach the page through setInputs().
TEST_F(PosSignInScreenTest, WhileBusyASecondSubmitIsIgnoredAndTheFieldsStayLive)
{
    PosSignInScreen& screen = open(inputs(false));
    QTest::keyClicks(screen.emailField(), QStringLiteral("sara@example.com"));
    QTest::keyClicks(screen.passwordField(), QStringLiteral("pw"));
    QTest::keyClick(screen.passwordField(), Qt::Key_Return);
    ASSERT_EQ(sent.size(), 1u);

    // Set by hand so that the focus check after the rebuild starts from a known widget.
    screen.passwordField()->setFocus();
    PosSignInInputs busy = inputs(false);
    busy.busy = true;
    screen.setInputs(busy);
    EXPECT_EQ(screen.submitButton()->text(), QStringLiteral("Sign in…"));
    EXPECT_FALSE(screen.submitButton()->isEnabled());
    EXPECT_FALSE(screen.submitButton()->hasTrailingArrow());
    // Return and a click are separate ways to submit, so a disabled button alone would not stop
    // the first one.
    QTest::keyClick(screen.passwordField(), Qt::Key_Return);
    click(screen.submitButton());
    EXPECT_EQ(sent.size(), 1u);
    // The list type is spelled out because the accessors return pointers to different widget
    // classes, from which no common type can be deduced.
    for (QWidget* live :
         std::initializer_list<QWidget*>{screen.emailField(), screen.passwordField(), screen.showPasswordButton(),
                                         screen.rememberBox(), screen.englishButton(), screen.arabicButton()})
        EXPECT_TRUE(live->isEnabled()) << live->metaObject()->className();
    // The typed text and the focus outlive the rebuild.
    EXPECT_EQ(screen.emailField()->text(), QStringLiteral("sara@example.com"));
    EXPECT_EQ(screen.passwordField()->text(), QStringLiteral("pw"));
    EXPECT_TRUE(screen.passwordField()->hasFocus());

    // The caller's answer: not busy, with an error shown as it came.
    PosSignInInputs failed = inputs(false);
    // The tags are there to show that the message is kept letter for letter, not stripped or
    // turned into formatting.
    failed.error = QStringLiteral("Sign-in failed: <b>wrong</b> password");
    screen.setInputs(failed);
    EXPECT_EQ(screen.errorText(), QStringLiteral("Sign-in failed: <b>wrong</b> password"));
    EXPECT_EQ(screen.submitButton()->text(), QStringLiteral("Sign in"));
    // Nothing is typed again: the second submission works from the text that stayed in the fields
    // through both rebuilds.
    click(screen.submitButton());
    EXPECT_EQ(sent.size(), 2u);
    // Inputs without an error take the old message away, so the caller clears it simply by leaving
    // it out.
    screen.setInputs(inputs(false));
    EXPECT_TRUE(screen.errorText().isEmpty());
}

TEST_F(PosSignInScreenTest, ShowRevealsThePasswordAndKeepsItsLabel)
{
    PosSignInScreen& screen = open(inputs(false), {800, 600});
    QTest::keyClicks(screen.passwordField(), QStringLiteral("secret"));
    // One bullet for each of the six letters of "secret".
    const QString bullets(6, QChar(0x2022));
    EXPECT_EQ(screen.passwordField()->displayText(), bullets);
    // Crosses from one column to two, so the masking has to survive the change of arrangement.
    screen.resize(1280, 720);
    EXPECT_EQ(screen.passwordField()->displayText(), bullets) << "in either arrangement";
    click(screen.showPasswordButton());
    EXPECT_EQ(screen.passwordField()->displayText(), QStringLiteral("secret"));
    // The label stays the same in both states; only the echo mode tells whether the password is
    // readable.
    EXPECT_EQ(screen.showPasswordButton()->text(), QStringLiteral("Show"));
    PosSignInInputs busy = inputs(false);
    busy.busy = true;
    screen.setInputs(busy);
    EXPECT_EQ(screen.passwordField()->echoMode(), QLineEdit::Normal) << "kept across the rebuild";
    click(screen.showPasswordButton());
    EXPECT_EQ(screen.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(screen.showPasswordButton()->text(), QStringLiteral("Show"));
}

TEST_F(PosSignInScreenTest, TheLanguageSegmentHighlightsTheDirectionAndAsksForTheOther)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // Set before the page is opened, so each pass builds its page in the direction under test.
        QApplication::setLayoutDirection(direction);
        PosSignInScreen& screen = open(inputs(false));
        const bool rtl = direction == Qt::RightToLeft;
        EXPECT_EQ(screen.englishButton()->variant(), rtl ? PosButtonVariant::ghost : PosButtonVariant::primary);
        EXPECT_EQ(screen.arabicButton()->variant(), rtl ? PosButtonVariant::primary : PosButtonVariant::ghost);
    }
    // The page left from the last pass runs right to left, so Arabic is the highlighted button
    // here. Its click is reported all the same: the page passes on the code and does not filter
    // out the current language.
    click(page->arabicButton());
    click(page->englishButton());
    EXPECT_EQ(languages, (std::vector<QString>{QStringLiteral("ar"), QStringLiteral("en")}));
}

TEST_F(PosSignInScreenTest, TwoColumnsFrom980WideAndTheFormKeepsItsStateAcross)
{
    // 979 is one short of the limit, so the page starts in a single column and the first case,
    // 980, has to switch it.
    PosSignInScreen& screen = open(inputs(false), {979, 600});
    EXPECT_FALSE(screen.isTwoColumns());
    QTest::keyClicks(screen.emailField(), QStringLiteral("sara@example.com"));
    // The order matters, as each width starts from the one before: 1280 to 800 goes back to one
    // column, 800 to 979 stays there, and 1600 jumps over the limit again.
    const struct {
        int width;
        bool twoColumns;
    } cases[] = {{980, true}, {1280, true}, {800, false}, {979, false}, {1600, true}};
    for (const auto& c : cases) {
        screen.resize(c.width, 600);
        // Read straight after resize() with no wait for events, so the arrangement has to change
        // within the resize itself.
        EXPECT_EQ(screen.isTwoColumns(), c.twoColumns) << c.width;
        EXPECT_TRUE(screen.emailField()->isVisible()) << c.width;
        EXPECT_TRUE(screen.submitButton()->isVisible()) << c.width;
        EXPECT_EQ(screen.emailField()->text(), QStringLiteral("sara@example.com"));
        // Moving the form between arrangements must not cost the user the cursor in the middle of
        // typing.
        EXPECT_TRUE(screen.emailField()->hasFocus()) << c.width;
    }
}

TEST_F(PosSignInScreenTest, TheConnectionLineFromTheBackendState)
{
    // Without a sync time the age is left out. 17:59 is 60 seconds before the fixed 18:00 and
    // gives "1m". The offline case has a sync time too, but its sentence shows no age.
    const struct {
        PosBackendState backend;
        const char* text;
    } cases[] = {
        {{true, 0, std::nullopt}, "Backend connected"},
        {{true, 2, QDateTime(QDate(2026, 3, 14), QTime(17, 59))}, "Backend connected · synced 1m ago"},
        {{false, 4, QDateTime(QDate(2026, 3, 14), QTime(17, 0))},
         "Working offline. Odoo unreachable — sign in resolves against the cached roster and queued orders stay "
         "queued."},
    };
    for (const auto& c : cases) {
        PosSignInInputs in = inputs(false);
        in.backend = c.backend;
        // A new page for each case; the texts hold a middle dot and a dash, hence the UTF-8
        // conversion.
        EXPECT_EQ(open(in).connectionText(), QString::fromUtf8(c.text));
    }
    // A rebuild with a new state redraws the line.
    PosSignInInputs back = inputs(false);
    // Still the offline page of the last case, so this checks the way back to connected. The sync
    // is 59 seconds old and stays in seconds, where 60 gave "1m".
    page->setInputs(back);
    EXPECT_EQ(page->connectionText(), QStringLiteral("Backend connected · synced 59s ago"));
}

TEST_F(PosSignInScreenTest, TheLedgerShowsTheShiftLeftOpenAndTheBackend)
{
    PosSignInInputs in = inputs(false);
    // Seven orders, 12.5 taken and two drafts; the amount comes out with two decimals after the
    // currency, "SAR 12.50".
    in.openShift = PosOpenShiftSummary{
        QDateTime(QDate(2026, 3, 14), QTime(8, 0)), QStringLiteral("sara"), 7, 12.5, 2, QStringLiteral("SAR")};
    PosSignInScreen& screen = open(in);
    EXPECT_EQ(screen.openedLine(), QStringLiteral("opened 14/3 08:00 by sara"));
    // Rows are found by the label shown on the page, so these lookups depend on the English copy.
    EXPECT_EQ(screen.ledgerValue(QStringLiteral("Orders")), QStringLiteral("7"));
    EXPECT_EQ(screen.ledgerValue(QStringLiteral("Taken")), QStringLiteral("SAR 12.50"));
    EXPECT_EQ(screen.ledgerValue(QStringLiteral("Draft")), QStringLiteral("2"));
    EXPECT_EQ(screen.ledgerValue(QStringLiteral("Odoo")), QStringLiteral("cloud.vaxel.example"));
    EXPECT_EQ(screen.ledgerValue(QStringLiteral("Terminal")), QStringLiteral("till-01"));
    EXPECT_EQ(screen.ledgerValue(QStringLiteral("Store")), QStringLiteral("Main Street"));
    EXPECT_EQ(screen.mastheadIdentity(), QStringLiteral("till-01 · Main Street"));
    EXPECT_EQ(screen.mastheadBuild(), QStringLiteral("v1.4.0 · Windows"));
    EXPECT_EQ(screen.mark()->size(), QSize(58, 74));

    // Without a shift or facts those rows are absent.
    PosSignInInputs bare = inputs(false);
    // Only the host row hangs on the facts; the terminal and the store come from the identity and
    // remain.
    bare.facts.reset();
    screen.setInputs(bare);
    EXPECT_TRUE(screen.openedLine().isEmpty());
    // An absent row gives nullopt, which differs from a row with an empty value.
    EXPECT_EQ(screen.ledgerValue(QStringLiteral("Taken")), std::nullopt);
    EXPECT_EQ(screen.ledgerValue(QStringLiteral("Odoo")), std::nullopt);
    EXPECT_EQ(screen.ledgerValue(QStringLiteral("Terminal")), QStringLiteral("till-01"));
}

TEST_F(PosSignInScreenTest, ArabicRunsRightToLeftExceptTheEmailTheBuildLineAndTheLedgerValues)
{
    // The locale and the direction are set separately, and both before the page is opened, so that
    // it is built in Arabic from the start.
    scope.setLocale(QLocale(QStringLiteral("ar")));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    PosSignInInputs in = inputs(true);
    in.openShift = PosOpenShiftSummary{now.addSecs(-3600), QStringLiteral("sara"), 1, 2, 0, QStringLiteral("ر.س")};
    PosSignInScreen& screen = open(in);
    EXPECT_EQ(screen.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(screen.passwordField()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(screen.emailField()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(screen.buildLineWidget()->layoutDirection(), Qt::LeftToRight);
    // The ledger is searched by visible label, so the labels have to come from the Arabic copy
    // here.
    const PosCopy& copy = PosCopy::arabic();
    for (const QString& label : {copy.summaryTaken, copy.ledgerTerminal, copy.odooRowLabel}) {
        // Stops the test before the null pointer would be used on the next line.
        ASSERT_NE(screen.ledgerValueWidget(label), nullptr) << label.toStdString();
        EXPECT_EQ(screen.ledgerValueWidget(label)->layoutDirection(), Qt::LeftToRight) << label.toStdString();
    }
    EXPECT_EQ(screen.submitButton()->text(), copy.continueShift);
    EXPECT_EQ(screen.rememberedMeta(), QStringLiteral("sara@example.com · آخر دخول اليوم 09:05"));
    // The Latin digits stay in the Arabic line, as they do in the time of the card above.
    EXPECT_EQ(screen.connectionText(), copy.connectionOnline + QStringLiteral(" · آخر مزامنة قبل 59 ثانية"));
}
