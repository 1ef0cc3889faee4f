/*
 * Tests the login page on a page stack over real user, role and preference stores in a temporary
 * folder. The fixture's open() returns a page whose default accounts are ready, and signIn() fills
 * the fields, clicks and waits for the page's answer. What follows is read from the message shown,
 * the signed-in user, the stored preferences and the top of the stack. A successful sign-in
 * replaces the login page, so after one the tests go on with landed() or open() and not with the
 * old pointer.
 */
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "login_fixture.h"
#include "ui/users/restricted_shift_page.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// Taken from the page's own constant, so the tests look under the key the page really uses.
const QString kRemembered = QString::fromLatin1(LoginScreen::kRememberedUsernameKey);

}  // namespace

TEST_F(LoginFixture, EmptyFieldsShowTheirMessagesAndSignNobodyIn)
{
    LoginScreen* page = open();
    ASSERT_TRUE(page);
    // The fixture's signIn() is no use here: it waits for signInFinished, which does not come when
    // a field is empty.
    QSignalSpy finished(page, &LoginScreen::signInFinished);
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    EXPECT_TRUE(page->usernameError()->isVisible());
    EXPECT_EQ(page->usernameError()->text(), "Please enter Username");
    EXPECT_EQ(page->passwordError()->text(), "Please enter Password");
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(finished.count(), 0);

    // Spaces only pass the user name's check.
    page->usernameField()->setText("   ");
    // The password is still empty, so this try stops as well, now with only the password's message
    // on show.
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    EXPECT_FALSE(page->usernameError()->isVisible());
    EXPECT_TRUE(page->passwordError()->isVisible());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(LoginFixture, AWrongPasswordGivesTheOneMessageAndKeepsThePage)
{
    LoginScreen* page = open();
    // The password differs from the right one only in its case, so this also shows that case
    // counts.
    EXPECT_FALSE(signIn(page, "admin", "TELPU"));
    EXPECT_EQ(snackText(page), "Invalid username or password");
    EXPECT_EQ(navigator.top(), page);
    // Both fields keep what was typed, so that it can be corrected.
    EXPECT_EQ(page->usernameField()->text(), "admin");
    EXPECT_EQ(page->passwordField()->text(), "TELPU");
    EXPECT_FALSE(users.currentUser());
    EXPECT_TRUE(page->loginButton()->isEnabled());
}

// After five wrong passwords for one name a try made too soon is refused
// with the seconds it has to wait, the same for a name no account has; once
// the wait is over the right password signs in.
TEST_F(LoginFixture, RepeatedWrongPasswordsMakeTheNextTryWait)
{
    // Time stands still unless the test moves it, so the wait cannot run out during slow sign-ins.
    QDateTime now(QDate(2025, 3, 14), QTime(9, 0));
    Clock::set([&now] { return now; });
    LoginScreen* page = open();
    const QString invalid = QStringLiteral("Invalid username or password");
    const QString wait = QStringLiteral("Too many failed sign-ins for this user name. Try again in 1 s.");
    // Failures are counted for each name apart: after seven tries as "ghost", "admin" still gets
    // its own five plain refusals before the sixth and seventh are told to wait.
    for (const QString& name : {QStringLiteral("ghost"), QStringLiteral("admin")}) {
        SCOPED_TRACE(name.toStdString());
        QStringList messages;
        for (int i = 0; i < 7; ++i) {
            EXPECT_FALSE(signIn(page, name, QStringLiteral("wrong")));
            messages << snackText(page);
        }
        EXPECT_EQ(messages, (QStringList{invalid, invalid, invalid, invalid, invalid, wait, wait}));
    }
    // During the wait even the right password is refused. The message still says 1 s after two
    // refused tries, so those do not lengthen the wait.
    EXPECT_FALSE(signIn(page, QStringLiteral("admin"), QStringLiteral("telpu")));
    EXPECT_EQ(snackText(page), wait);
    EXPECT_FALSE(users.currentUser());

    // Exactly one second later the wait is over.
    now = now.addSecs(1);
    EXPECT_TRUE(signIn(page, QStringLiteral("admin"), QStringLiteral("telpu")));
    EXPECT_EQ(landed()->objectName(), "launcher");
    // The clock function refers to the local "now" and must be taken out before that goes.
    Clock::reset();
}

TEST_F(LoginFixture, RememberMeStoresOnlyTheTrimmedNameEvenOnAFailure)
{
    struct Case {
        bool remember;
        const char* typed;
        // No value means that the key must be gone, not that it holds an empty name.
        std::optional<QString> stored;
    };
    const Case cases[] = {{true, "  cashier  ", QStringLiteral("cashier")}, {false, "cashier", std::nullopt}};
    for (const Case& c : cases) {
        // An older name is stored first, so that overwriting it and removing it both show. It also
        // makes the page open with the box ticked, which is why the box is set explicitly in both
        // cases.
        prefs.setString(kRemembered, "someone");
        LoginScreen* page = open();
        page->rememberBox()->setChecked(c.remember);
        EXPECT_FALSE(signIn(page, QString::fromLatin1(c.typed), "wrong"));
        EXPECT_EQ(prefs.getString(kRemembered), c.stored) << c.typed;
        for (const QString& key : {QStringLiteral("password"), QStringLiteral("remembered_password")})
            EXPECT_FALSE(prefs.contains(key));
    }
}

TEST_F(LoginFixture, OpeningWithARememberedNameFillsItAndTicksTheBox)
{
    LoginScreen* fresh = open();
    EXPECT_TRUE(fresh->usernameField()->text().isEmpty());
    EXPECT_FALSE(fresh->rememberBox()->isChecked());
    prefs.setString(kRemembered, "manager");
    // The name is read when a page is opened, so a second page is needed to see it.
    LoginScreen* page = open();
    EXPECT_EQ(page->usernameField()->text(), "manager");
    EXPECT_TRUE(page->rememberBox()->isChecked());
}

TEST_F(LoginFixture, EnterTwiceQuicklyStartsOneSignIn)
{
    LoginScreen* page = open();
    page->usernameField()->setText("admin");
    page->passwordField()->setText("nope");
    QSignalSpy finished(page, &LoginScreen::signInFinished);
    page->passwordField()->setFocus();
    QTest::keyClick(page->passwordField(), Qt::Key_Return);
    // The page is busy before the key press returns, and that is what makes it ignore the second
    // Enter.
    EXPECT_TRUE(page->isLoading());
    EXPECT_FALSE(page->loginButton()->isEnabled());
    QTest::keyClick(page->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.count(), 1);
    // A sign-in started once the first has ended reports after anything the
    // ignored Enter could have set off.
    QTest::keyClick(page->passwordField(), Qt::Key_Return);
    // Waiting for "at least 2" lets a surplus report in, which the exact count below then catches.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() >= 2 && !page->isLoading(); }, 10000));
    EXPECT_EQ(finished.count(), 2);
}

TEST_F(LoginFixture, LandsByRights)
{
    users.initializeDefaultUser();
    // A till user with the selling right only, and one with the dashboard.
    roles.initializeDefaultRoles();
    User seller;
    seller.username = "seller";
    // The space at the end is part of the password; the last check of this test depends on it.
    seller.password = "pass 1 ";
    seller.name = "Seller";
    seller.email = "seller@example.com";
    seller.accessRights = {{"pos.access", true}};
    User boss = seller;
    boss.username = "boss";
    boss.email = "boss@example.com";
    boss.accessRights = {{"pos.access", true}, {"pos.dashboard", true}};
    // The accounts are created while the admin is signed in. The logout afterwards lets the first
    // case start with nobody signed in.
    ASSERT_TRUE(users.authenticate("admin", "telpu"));
    users.createUser(seller);
    users.createUser(boss);
    users.logout();

    struct Case {
        const char* username;
        const char* password;
        bool launcher;
    };
    // The name is trimmed before it is looked up, so "  admin " gets in. The selling right alone
    // leads to the restricted page; with the dashboard right added, the launcher opens.
    const Case cases[] = {{"  admin ", "telpu", true}, {"boss", "pass 1 ", true}, {"seller", "pass 1 ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.username);
        LoginScreen* page = open();
        ASSERT_TRUE(signIn(page, QString::fromLatin1(c.username), QString::fromLatin1(c.password)));
        // The greeting is looked for on the page stack, since the login page that started it is
        // being replaced.
        EXPECT_TRUE(snackText(&navigator).startsWith("Welcome back, "));
        QWidget* next = landed();
        // A depth of 1 means the login page is not left underneath, where going back would reach
        // it.
        EXPECT_EQ(navigator.depth(), 1);
        if (c.launcher) {
            EXPECT_EQ(next->objectName(), "launcher");
        } else {
            ASSERT_TRUE(qobject_cast<RestrictedShiftPage*>(next));
        }
        users.logout();
    }
    // A password with a trailing space must match it exactly.
    LoginScreen* page = open();
    // Unlike the name, the password is not trimmed: "pass 1" is not "pass 1 ".
    EXPECT_FALSE(signIn(page, "seller", "pass 1"));
}

TEST_F(LoginFixture, TheRestrictedPageReachesTheLauncherAndSignsOut)
{
    users.initializeDefaultUser();
    ASSERT_TRUE(users.authenticate("admin", "telpu"));
    open();
    auto* restricted = new RestrictedShiftPage(users, notifications);
    navigator.replaceTop(restricted);
    EXPECT_EQ(restricted->launcherButton()->toolTip(), "App Launcher");
    QTest::mouseClick(restricted->launcherButton(), Qt::LeftButton);
    EXPECT_EQ(navigator.top()->objectName(), "launcher");

    auto* again = new RestrictedShiftPage(users, notifications);
    // Clears the launcher off the stack too, so the page stands alone before the logout.
    navigator.replaceAll(again);
    const QList<QAction*> items = again->personButton()->menu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front()->text(), "Logout");
    items.front()->trigger();
    EXPECT_FALSE(users.currentUser());
    // The user is gone at once, but the login page may come later, so only the page is waited for.
    ASSERT_TRUE(QTest::qWaitFor([this] { return qobject_cast<LoginScreen*>(navigator.top()) != nullptr; }, 10000));
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(LoginFixture, TheLanguageSelectorCallsTheRootWithTheChosenCode)
{
    LoginScreen* page = open();
    EXPECT_EQ(page->languageBox()->currentText(), "English");
    // Sends the signal a user's choice would send, without moving the box's own row. The page only
    // reports the code; the box and the texts change when the language itself does.
    page->languageBox()->activated(1);
    EXPECT_EQ(languages, QStringList{"ar"});
    scope.setLocale(QLocale(QStringLiteral("ar")));
    // The open page takes up the new language while events are handled, so they are run before its
    // texts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->languageBox()->currentText(), "العربية");
    EXPECT_EQ(page->loginButton()->text(), AppLocalizations::of(page)->login().toUpper());
    scope.setLocale(QLocale(QStringLiteral("en")));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->loginButton()->text(), "LOGIN");
}
