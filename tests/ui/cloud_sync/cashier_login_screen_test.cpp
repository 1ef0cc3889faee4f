/*
 * Runs the cloud cashier's sign-in against a local cloud double and checks what the page shows,
 * what it sends and what it keeps. open() puts a fresh page in the navigator and waits for its
 * context; submit() or the typed fields then start a sign-in, and settled() waits until it has
 * either led to the launcher or been refused. The launcher builder stores the identity in
 * launchedWith, which marks success for the tests and for settled(), so it must be reset before a
 * second sign-in in the same test. Requests are counted on the double, to tell a local refusal
 * from one by the cloud.
 */
#include "ui/cloud_sync/cashier_login_screen.h"
#include "cloud_till_fixture.h"
#include "core/cloud_seams/pos_remembered_cashier.h"
#include "core/common/preferences_store.h"
#include "core/users/password_hasher.h"
#include "ui/cloud_sync/pos_sign_in_screen.h"
#include "ui/pos_kit/pos_button.h"
#include "ui/shell/navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// The double is expected to accept this password for each e-mail that signs in below.
const QString kCashierPassword = QStringLiteral("cashier-password");

// The cloud cashier sign-in as the navigation's only page, on a till
// enrolled with the double; the launcher it leads to is a stand-in that
// keeps the identity it was given.
class CashierLogin : public CloudTillFixture {
protected:
    void SetUp() override
    {
        CloudTillFixture::SetUp();
        screen.resize(1280, 720);
        auto* column = new QVBoxLayout(&screen);
        column->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&screen);
        column->addWidget(navigator);
    }

    // Returns the page once its context is loaded. The wait uses EXPECT because ASSERT cannot be
    // used in a function that returns a value. Use the pointer returned here and not one from an
    // earlier open(), whose page has been replaced.
    CashierLoginScreen* open()
    {
        const CashierLoginScreen::Services services{graph().tillFacts,   graph().preferences,
                                                    graph().users,       graph().cashierIdentity,
                                                    graph().cloudStatus, graph().cloudClient.apiUrl()};
        auto* page = new CashierLoginScreen(
            services, [](const QString&) {},
            [this](const PosTerminalIdentity& identity) -> QWidget* {
                launchedWith = identity;
                auto* stand = new QLabel(QStringLiteral("launcher"));
                stand->setObjectName(QStringLiteral("launcher"));
                return stand;
            });
        navigator->replaceAll(page);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->isLoading(); }, kCloudTillWaitMs));
        return page;
    }
    // launchedWith is tested first, so the page is not touched once the launcher has taken its
    // place. A submit refused without asking the cloud ends the wait at once.
    bool settled(CashierLoginScreen& page)
    {
        return QTest::qWaitFor([&] { return launchedWith.has_value() || !page.isBusy(); }, kCloudTillWaitMs);
    }
    // No value means forgotten; an empty string means that an empty e-mail was remembered.
    std::optional<QString> rememberedEmail()
    {
        return graph().preferences.getString(QString::fromLatin1(PosRememberedCashier::kEmailKey));
    }
    void rememberBefore(const QString& email) { PosRememberedCashier::remember(graph().preferences, email); }
    // Holds the logins of the whole test so far, so callers compare against an earlier count.
    std::vector<Json> loginBodies()
    {
        std::vector<Json> bodies;
        for (const auto& call : cloud.requestsTo("/pos/cashier/login")) bodies.push_back(Json::parse(call.body));
        return bodies;
    }

    Navigator* navigator = nullptr;
    std::optional<PosTerminalIdentity> launchedWith;
};

}  // namespace

TEST_F(CashierLogin, TheContextComesInThenThePageShowsIt)
{
    User sara;
    sara.username = sara.email = QStringLiteral("sara@shop.com");
    sara.name = QStringLiteral("Sara K");
    // Nobody signs in with these local accounts; they only supply display names, so the password
    // can be random.
    sara.password = PasswordHasher::randomPassword();
    (void)graph().users.createVerifiedUser(sara);
    User nameless = sara;
    nameless.username = nameless.email = QStringLiteral("nameless@shop.com");
    // Two blanks count as no name, and the page falls back to the e-mail.
    nameless.name = QStringLiteral("  ");
    (void)graph().users.createVerifiedUser(nameless);

    struct Case {
        const char* what;
        std::optional<QString> email;
        std::optional<QString> at;
        QString displayName;
        bool withTime;
    };
    const std::vector<Case> cases{
        {"nobody remembered", std::nullopt, std::nullopt, QString(), false},
        {"a local user with a name", QStringLiteral("sara@shop.com"), QStringLiteral("2026-03-01T08:15:00"),
         QStringLiteral("Sara K"), true},
        {"no local user", QStringLiteral("gone@shop.com"), QStringLiteral("2026-03-01T08:15:00"),
         QStringLiteral("gone@shop.com"), true},
        {"a local user without a name", QStringLiteral("nameless@shop.com"), std::nullopt,
         QStringLiteral("nameless@shop.com"), false},
        {"a time that does not parse", QStringLiteral("sara@shop.com"), QStringLiteral("yesterday-ish"),
         QStringLiteral("Sara K"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left: the user without a name has no time of its own and
        // would otherwise inherit the one from the case above it.
        PosRememberedCashier::forget(graph().preferences);
        // The keys are written directly, since remember() takes no time and the cases need a fixed
        // one, a broken one or none.
        if (c.email) graph().preferences.setString(QString::fromLatin1(PosRememberedCashier::kEmailKey), *c.email);
        if (c.at) graph().preferences.setString(QString::fromLatin1(PosRememberedCashier::kAtKey), *c.at);
        CashierLoginScreen* page = open();
        ASSERT_TRUE(page->signInScreen());
        const PosSignInInputs& shown = page->signInScreen()->inputs();
        EXPECT_EQ(shown.remembered.has_value(), c.email.has_value());
        if (shown.remembered) {
            EXPECT_EQ(shown.remembered->email, *c.email);
            EXPECT_EQ(shown.remembered->displayName, c.displayName);
            EXPECT_EQ(shown.remembered->lastSignIn.has_value(), c.withTime);
        }
        EXPECT_EQ(shown.identity.storeName, "Main Street");
        ASSERT_TRUE(shown.facts);
        EXPECT_EQ(shown.facts->host, "127.0.0.1");
        EXPECT_FALSE(shown.openShift);
        // No status yet: offline, nothing queued, no contact.
        EXPECT_FALSE(shown.backend.online);
        EXPECT_FALSE(shown.backend.lastSync);
        EXPECT_EQ(shown.edition, PosEdition::retail);
    }
}

TEST_F(CashierLogin, TheSubmitsEdgeCases)
{
    struct Case {
        const char* what;
        QString email;
        QString password;
        bool remember;
        // What the cloud is sent, when it is asked.
        std::optional<QString> sentEmail;
        QString error;  // empty: signed in
        // No value: the key is gone. An empty string: remember was on with an empty e-mail, which
        // overwrites the earlier one.
        std::optional<QString> remembered;
    };
    const QString failed401 = QStringLiteral("Sign-in failed: PosCloudException(401, invalid_credentials, null)");
    const std::vector<Case> cases{
        {"an empty e-mail", QString(), kCashierPassword, true, std::nullopt,
         QString::fromLatin1(CashierLoginScreen::kRequired), QString()},
        {"a blank e-mail, remember off", QStringLiteral("   "), kCashierPassword, false, std::nullopt,
         QString::fromLatin1(CashierLoginScreen::kRequired), std::nullopt},
        {"no password", QStringLiteral("sara@shop.com"), QString(), true, std::nullopt,
         QString::fromLatin1(CashierLoginScreen::kRequired), QStringLiteral("sara@shop.com")},
        {"a password with blanks is sent as typed (and refused)", QStringLiteral("sara@shop.com"),
         QStringLiteral(" cashier-password "), true, QStringLiteral("sara@shop.com"), failed401,
         QStringLiteral("sara@shop.com")},
        {"refused with remember off forgets", QStringLiteral("sara@shop.com"), QStringLiteral("wrong"), false,
         QStringLiteral("sara@shop.com"), failed401, std::nullopt},
        {"an e-mail with blanks", QStringLiteral("  sara@shop.com \t"), kCashierPassword, true,
         QStringLiteral("sara@shop.com"), QString(), QStringLiteral("sara@shop.com")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A known e-mail to start from, so that both overwriting and forgetting show as a change.
        rememberBefore(QStringLiteral("earlier@shop.com"));
        launchedWith.reset();
        CashierLoginScreen* page = open();
        const std::size_t asked = loginBodies().size();
        page->submit(c.email, c.password, c.remember);
        ASSERT_TRUE(settled(*page));
        const std::vector<Json> bodies = loginBodies();
        // A missing e-mail or password is refused before the cloud is asked and adds no request;
        // the other cases add exactly one.
        ASSERT_EQ(bodies.size(), asked + (c.sentEmail ? 1 : 0));
        if (c.sentEmail) {
            EXPECT_EQ(bodies.back()["email"].get<QString>(), *c.sentEmail);
            EXPECT_EQ(bodies.back()["password"].get<QString>(), c.password);
        }
        // Remembered or forgotten whatever the outcome (the keeping runs off the UI thread).
        EXPECT_TRUE(QTest::qWaitFor([&] { return rememberedEmail() == c.remembered; }, kCloudTillWaitMs))
            << rememberedEmail().value_or("<none>").toStdString();
        // The time of the sign-in is checked only beside a real e-mail; the case with an empty one
        // leaves it open.
        if (c.remembered && !c.remembered->isEmpty()) {
            EXPECT_TRUE(graph().preferences.getString(QString::fromLatin1(PosRememberedCashier::kAtKey)));
        }
        if (c.error.isEmpty()) {
            ASSERT_TRUE(launchedWith);
            EXPECT_EQ(launchedWith->signedInEmail, *c.sentEmail);
            // The launcher replaces the sign-in page and is not pushed on top of it, so there is
            // no page to go back to.
            EXPECT_EQ(navigator->depth(), 1);
            EXPECT_EQ(navigator->top()->objectName(), "launcher");
            EXPECT_EQ(graph().cashierSession.email, *c.sentEmail);
        } else {
            // The page is read only in this branch, because after a success it has left the
            // navigator.
            EXPECT_EQ(page->error(), c.error);
            EXPECT_EQ(page->signInScreen()->inputs().error, c.error);
            EXPECT_FALSE(page->signInScreen()->inputs().busy);
            EXPECT_FALSE(launchedWith);
        }
    }
}

TEST_F(CashierLogin, AnUnenrolledTillAndADeactivatedAccountAreRefusedHere)
{
    // A first sign-in makes the local account; then it is switched off locally.
    CashierLoginScreen* page = open();
    page->submit(QStringLiteral("mona@shop.com"), kCashierPassword, false);
    ASSERT_TRUE(settled(*page));
    ASSERT_TRUE(launchedWith);
    // The account made by the first sign-in is found with the e-mail as its user name.
    std::optional<User> mona = graph().users.getUserByUsername(QStringLiteral("mona@shop.com"));
    ASSERT_TRUE(mona && mona->id);
    mona->isActive = false;
    User owner;
    owner.id = 99;
    owner.username = QStringLiteral("owner");
    owner.isAdmin = true;
    // The local change is made with an administrator as the signed-in user; this owner is only set
    // as such and not stored among the users.
    graph().signedInUser.set(owner);
    ASSERT_TRUE(graph().users.updateUser(*mona->id, *mona));
    // Starts from an empty session, so the check on userId below shows that the refused sign-in
    // put nobody in it.
    graph().cashierSession.signOut();

    // Left set, this would make settled() return before the second attempt is over.
    launchedWith.reset();
    page = open();
    page->submit(QStringLiteral("mona@shop.com"), kCashierPassword, false);
    ASSERT_TRUE(settled(*page));
    EXPECT_EQ(page->error(), QString::fromLatin1(CashierLoginScreen::kNoAccount));
    EXPECT_FALSE(launchedWith);
    EXPECT_FALSE(graph().cashierSession.userId);

    // Enrolment is looked up at each submit: the same page, opened while the till was enrolled,
    // now refuses without sending a request.
    graph().machineCredentials.clear();
    const std::size_t asked = loginBodies().size();
    page->submit(QStringLiteral("mona@shop.com"), kCashierPassword, false);
    ASSERT_TRUE(settled(*page));
    EXPECT_EQ(page->error(), QString::fromLatin1(CashierLoginScreen::kNotEnrolled));
    EXPECT_EQ(loginBodies().size(), asked);
}

TEST_F(CashierLogin, ThePageStaysLiveWhileTheCloudStallsAndSignsInFromItsFields)
{
    CashierLoginScreen* page = open();
    PosSignInScreen* form = page->signInScreen();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->isFresh());
    // The first login request is held for half a second, which gives the test time to press Enter
    // again and to watch the event loop.
    cloud.setStallMs(500);
    cloud.pushFaults("/pos/cashier/login", {CloudDouble::Fault::stall});
    QTest::keyClicks(form->emailField(), QStringLiteral(" lina@shop.com "));
    QTest::keyClicks(form->passwordField(), kCashierPassword);
    QTest::keyClick(form->passwordField(), Qt::Key_Return);
    // Nothing has turned the event loop since the key press, so the page must be busy before the
    // key handler returns. That is what stops a quick second Enter.
    ASSERT_TRUE(page->isBusy());
    EXPECT_TRUE(form->inputs().busy);
    EXPECT_FALSE(form->submitButton()->isEnabled());
    // A second Enter while busy sends nothing more; the UI thread keeps turning.
    QTest::keyClick(form->passwordField(), Qt::Key_Return);
    int turns = 0;
    // Each turn waits 5 ms, so the loop gives up after about 10 s. A blocked UI thread would get
    // through hardly any turns during the stall, hence the demand for more than 5.
    while (!launchedWith && turns < 2000) {
        QTest::qWait(5);
        ++turns;
    }
    EXPECT_GT(turns, 5);
    ASSERT_TRUE(launchedWith);
    // One request for two Enters: the second was ignored and not queued for later.
    EXPECT_EQ(loginBodies().size(), 1u);
    EXPECT_EQ(launchedWith->signedInEmail, QStringLiteral("lina@shop.com"));
    EXPECT_EQ(rememberedEmail(), QStringLiteral("lina@shop.com"));  // remember is on by default
}

TEST_F(CashierLogin, ANewCloudStatusRebuildsThePage)
{
    CashierLoginScreen* page = open();
    PosCloudStatus status;
    status.online = true;
    status.queueDepth = 3;
    status.lastHeartbeatAt = QDateTime(QDate(2026, 3, 1), QTime(8, 59), QTimeZone::utc());
    graph().cloudStatus.publish(status);
    // The screen is fetched again at each poll, since a new status rebuilds it and a kept pointer
    // could be to the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->signInScreen()->inputs().backend.online; }, kCloudTillWaitMs));
    // The queue depth is shown as the pending count and the last heartbeat as the last sync.
    EXPECT_EQ(page->signInScreen()->inputs().backend.pending, 3);
    EXPECT_EQ(page->signInScreen()->inputs().backend.lastSync, status.lastHeartbeatAt);
}

TEST(CashierLoginFacts, TheBackendHostOfTheAddress)
{
    struct Case {
        const char* url;
        const char* host;
    };
    // The scheme, the port and the path are dropped, so the address with port 8123 gives its bare
    // host. The blank in the third makes it no valid URL, and all the text after the scheme is
    // shown instead.
    for (const Case& c : std::vector<Case>{{"https://cloud.vaxel.io/api/middleware", "cloud.vaxel.io"},
                                           {"http://127.0.0.1:8123/api/middleware", "127.0.0.1"},
                                           {"https://bad host/api", "bad host/api"}}) {
        EXPECT_EQ(CashierLoginScreen::backendFactsOf(QString::fromLatin1(c.url)).host, c.host) << c.url;
    }
}
