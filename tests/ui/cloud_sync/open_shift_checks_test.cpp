/*
 * Exercises the two checks that run before a shift opens: one stops the open while the server
 * still has a shift open, the other offers the cashier a cloud sign-in. A guard reports through a
 * callback, and run() keeps the report in an optional: empty means still undecided, true lets the
 * open go on, false stops it. The tests start a guard, act on the dialog it shows over the screen,
 * then wait for the optional to fill. The guards are static hooks, so the fixture registers the
 * dialogs for each test and empties both hooks afterwards.
 */
#include "cloud_till_fixture.h"
#include "core/data/app_database.h"
#include "core/users/password_hasher.h"
#include "ui/cloud_sync/cashier_login_prompt.h"
#include "ui/cloud_sync/cloud_dialog_parts.h"
#include "ui/cloud_sync/cloud_notice_dialog.h"
#include "ui/cloud_sync/pos_cloud_registration.h"
#include "ui/shifts/open_shift_guards.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

class OpenShiftChecks : public CloudTillFixture {
protected:
    void SetUp() override
    {
        CloudTillFixture::SetUp();
        registerCloudTillDialogs({graph().cashierIdentity, graph().cashierSession, graph().machineCredentials,
                                  graph().cloudClient, graph().openShiftGuard, graph().stockOverrideApproval,
                                  graph().serviceManCreation});
    }
    void TearDown() override
    {
        // Both hooks are emptied before the base tear-down, so that neither outlives the services
        // the dialogs were registered with.
        OpenShiftGuards::setServerOpenShiftGuard({});
        OpenShiftGuards::setCashierLoginGuard({});
        CloudTillFixture::TearDown();
    }

    // Runs a guard and gives its answer once it came (none before the wait ends).
    std::shared_ptr<std::optional<bool>> run(void (*guard)(QWidget*, OpenShiftGuards::Answer))
    {
        // Shared with the callback, because the answer may come long after run() has returned; the
        // callback's own reference keeps the optional alive until then.
        auto answer = std::make_shared<std::optional<bool>>();
        guard(&screen, [answer](bool goOn) { *answer = goOn; });
        return answer;
    }
    CashierLoginPrompt* prompt() { return shown<CashierLoginPrompt>(); }
    // Sets the fields outright, replacing what an earlier attempt left, and returns once the
    // dialog is no longer busy. An attempt refused without a request passes the wait at once.
    void signIn(CashierLoginPrompt& dialog, const QString& email, const QString& password)
    {
        dialog.emailField()->setText(email);
        dialog.passwordField()->setText(password);
        QTest::mouseClick(dialog.signInButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isBusy(); }, kCloudTillWaitMs));
    }
};

}  // namespace

TEST_F(OpenShiftChecks, AShiftStillOpenOnTheServerStopsTheOpenWithItsNotice)
{
    // The till remembers session-4 as open and the heartbeat names the same session, so the
    // guard's refresh finds no reason to clear it.
    graph().store.setMigrationState(PosCloudSyncCoordinator::kServerOpenShiftKey, QStringLiteral("session-4"));
    cloud.answer("/pos/heartbeat", 200, R"({"open_shift_ref":"session-4"})");
    auto answer = run(&OpenShiftGuards::ensureNoServerOpenShift);
    CloudNoticeDialog* notice = shown<CloudNoticeDialog>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("A shift is still open"));
    EXPECT_TRUE(notice->textLabel()->text().startsWith(QStringLiteral("The server still has a shift open")));
    EXPECT_FALSE(answer->has_value());  // until the notice is closed
    QTest::mouseClick(notice->okButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer->has_value(); }, kCloudTillWaitMs));
    // The first star follows the shared pointer, the second opens the optional, which the wait
    // above has shown to be filled.
    EXPECT_FALSE(**answer);

    // Closed on the server meanwhile: the refresh clears it and the open goes on.
    cloud.answer("/pos/heartbeat", 200, R"({"open_shift_ref":null})");
    // A new run brings a new, empty optional, so the false from the first run cannot be mistaken
    // for this answer. Nothing is clicked this time: the guard has to finish without a notice.
    answer = run(&OpenShiftGuards::ensureNoServerOpenShift);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer->has_value(); }, kCloudTillWaitMs));
    EXPECT_TRUE(**answer);
}

// Goes through three reasons to skip the prompt: a cashier is signed in already, the screen is
// hidden, the till is not enrolled. Each reason is undone before the next is set up, so a run that
// goes on does so for that reason alone.
TEST_F(OpenShiftChecks, ThePromptIsSkippedWhenNotNeeded)
{
    graph().cashierSession.signIn(QStringLiteral("mona@shop.com"), std::nullopt, QStringLiteral("u-3"));
    auto answer = run(&OpenShiftGuards::promptCashierLoginIfNeeded);
    // There is no wait, so the guard must answer before it returns. An empty optional compares
    // unequal to true, so a missing answer fails the check and is not read as a value.
    EXPECT_EQ(*answer, true);
    graph().cashierSession.signOut();
    screen.hide();
    answer = run(&OpenShiftGuards::promptCashierLoginIfNeeded);
    EXPECT_EQ(*answer, true);
    screen.show();
    graph().machineCredentials.clear();
    answer = run(&OpenShiftGuards::promptCashierLoginIfNeeded);
    EXPECT_EQ(*answer, true);
    EXPECT_FALSE(screen.findChild<CashierLoginPrompt*>());
}

TEST_F(OpenShiftChecks, SkipLetsTheShiftOpenWithoutACloudCashier)
{
    auto answer = run(&OpenShiftGuards::promptCashierLoginIfNeeded);
    CashierLoginPrompt* dialog = prompt();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->width(), 380);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("cashierLoginText"))->text(),
              QStringLiteral("Sign in with your 127.0.0.1 credentials to attribute this shift to you."));
    QTest::mouseClick(dialog->skipButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer->has_value(); }, kCloudTillWaitMs));
    EXPECT_TRUE(**answer);
    // The shift may open, but with no cloud user to attribute it to.
    EXPECT_FALSE(graph().cashierSession.userId);

    answer = run(&OpenShiftGuards::promptCashierLoginIfNeeded);
    dialog = prompt();
    ASSERT_TRUE(dialog);
    // Escape is not the same as Skip: it answers false, and the shift does not open.
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer->has_value(); }, kCloudTillWaitMs));
    EXPECT_FALSE(**answer);
}

TEST_F(OpenShiftChecks, ThePromptsErrorsKeepItOpen)
{
    // This local account takes the name the last case signs in with, so the cloud accepts the
    // credentials but the till cannot use them.
    User someoneElse;
    someoneElse.username = someoneElse.email = QStringLiteral("taken@shop.com");
    someoneElse.name = QStringLiteral("Local");
    someoneElse.password = PasswordHasher::randomPassword();
    (void)graph().users.createVerifiedUser(someoneElse);

    // One attempt and its outcome. With status 0 the reply is unused, because the prompt refuses
    // the input itself.
    struct Case {
        const char* what;
        const char* email;
        const char* password;
        int status;  // 0: no request may leave
        const char* reply;
        QString error;
    };
    const std::vector<Case> cases{
        {"a blank e-mail", "   ", "pw", 0, "", QString::fromLatin1(CashierLoginPrompt::kRequired)},
        {"no password", "mona@shop.com", "", 0, "", QString::fromLatin1(CashierLoginPrompt::kRequired)},
        {"wrong credentials", "mona@shop.com", "pw", 401, "{}",
         QStringLiteral("Sign-in failed: PosCloudException(401, invalid_credentials, null)")},
        {"a reply without user_id", "mona@shop.com", "pw", 200, R"({"email":"mona@shop.com"})",
         QStringLiteral("Sign-in failed: The cloud sign-in reply has no text user_id")},
        {"a local account of that name", "taken@shop.com", "pw", 200, R"({"email":"taken@shop.com","user_id":"u-9"})",
         QString::fromLatin1(CashierLoginPrompt::kNoAccount)},
    };
    // One prompt serves all five cases, so each attempt also starts from what the previous failure
    // left behind.
    auto answer = run(&OpenShiftGuards::promptCashierLoginIfNeeded);
    CashierLoginPrompt* dialog = prompt();
    ASSERT_TRUE(dialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.status) cloud.answer("/pos/cashier/login", c.status, c.reply);
        // The double's list grows over the cases, so the count is taken anew each time: the two
        // blank inputs leave it at 0, and the other three raise it to 1, 2 and 3.
        const std::size_t before = cloud.requestsTo("/pos/cashier/login").size();
        signIn(*dialog, QString::fromLatin1(c.email), QString::fromLatin1(c.password));
        EXPECT_EQ(dialog->errorLine()->text(), c.error);
        EXPECT_TRUE(dialog->errorLine()->isVisible());
        EXPECT_EQ(cloud.requestsTo("/pos/cashier/login").size(), before + (c.status ? 1 : 0));
        // An attempt that reached the cloud must empty the password field; one refused beforehand
        // may leave it filled.
        EXPECT_TRUE(dialog->passwordField()->text().isEmpty() || c.status == 0);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(answer->has_value());
    }
    // Two of the failures came with status 200, so a successful reply alone must not open a cloud
    // session.
    EXPECT_FALSE(graph().cashierSession.userId);
}

TEST_F(OpenShiftChecks, ASignInOpensTheCloudSessionAndLetsTheShiftOpen)
{
    cloud.answer("/pos/cashier/login", 200,
                 R"({"email":"mona@shop.com","user_id":"u-3","employee_id":"e-7","can_refund":true})");
    auto answer = run(&OpenShiftGuards::promptCashierLoginIfNeeded);
    CashierLoginPrompt* dialog = prompt();
    ASSERT_TRUE(dialog);
    // Done by hand and not through signIn(), which returns only when the dialog is idle again; the
    // Skip button has to be seen while the request is under way. The blanks around the e-mail are
    // dropped, as the username below shows.
    dialog->emailField()->setText(QStringLiteral(" mona@shop.com "));
    dialog->passwordField()->setText(QStringLiteral("   "));  // blanks are a password
    QTest::mouseClick(dialog->signInButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->skipButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer->has_value(); }, kCloudTillWaitMs));
    EXPECT_TRUE(**answer);
    // The password goes out untrimmed, unlike the e-mail: the three spaces arrive as three spaces.
    EXPECT_EQ(Json::parse(cloud.requestsTo("/pos/cashier/login").back().body)["password"], "   ");
    EXPECT_EQ(graph().cashierSession.userId, QStringLiteral("u-3"));
    EXPECT_EQ(graph().cashierSession.employeeId, QStringLiteral("e-7"));
    // Besides the cloud session, the sign-in makes a local user with the e-mail as its name the
    // current one.
    EXPECT_EQ(graph().users.currentUser()->username, QStringLiteral("mona@shop.com"));
    // The reply's can_refund becomes the right to refund, while system.settings, which the reply
    // does not mention, stays denied.
    EXPECT_TRUE(graph().users.hasAccess(QStringLiteral("pos.operations.refund")));
    EXPECT_FALSE(graph().users.hasAccess(QStringLiteral("system.settings")));
}
