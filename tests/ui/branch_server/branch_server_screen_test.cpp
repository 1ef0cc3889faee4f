/*
 * Exercises the branch server screen from clicks to services: the LAN server, terminal pairing,
 * the connection test and the cloud enrolment. A test opens the screen, unfolds the LAN section if
 * it needs it, clicks, and waits with settled before checking the screen against the settings,
 * host, inbox and credentials. Some checks come straight after a click on purpose, to see the busy
 * state before the event loop runs on. The network calls are real but stay on this machine.
 */
#include "branch_server_fixture.h"

#include "core/branch_server/local_server_host.h"
#include "core/branch_server/terminal_inbox_service.h"
#include "core/data/branch_context.h"
#include "support/broken_table.h"
#include "ui/branch_server/device_token_dialog.h"
#include "ui/branch_server/text_prompt_dialog.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <httplib.h>

namespace {

class BranchServerScreenTest : public BranchServerFixture {
protected:
    // Answers the open prompt with text and presses its answer's button.
    static void answerPrompt(BranchServerScreen& screen, const QString& text)
    {
        // Waits for the prompt, then types with key events as a user would. When the prompt keeps
        // its button disabled, as the enrolment one does for blank text, the click has no effect
        // and the prompt stays open.
        TextPromptDialog* prompt = dialogOf<TextPromptDialog>(screen);
        ASSERT_NE(prompt, nullptr);
        QTest::keyClicks(prompt->field(), text);
        QTest::mouseClick(prompt->acceptButton(), Qt::LeftButton);
    }
    static void confirm(BranchServerScreen& screen)
    {
        ConfirmationDialog* question = dialogOf<ConfirmationDialog>(screen);
        ASSERT_NE(question, nullptr);
        QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    }
    // Does not wait, unlike the dialog helpers, so it is called after settled. Without a bar it
    // gives an empty text.
    static QString snack(BranchServerScreen& screen)
    {
        SnackBar* bar = SnackBar::current(&screen);
        return bar ? bar->text() : QString();
    }
    // Pairs a terminal through the dialogs; gives the token the dialog showed once.
    QString pair(BranchServerScreen& screen, const QString& name)
    {
        QTest::mouseClick(screen.pairButton(), Qt::LeftButton);
        answerPrompt(screen, name);
        DeviceTokenDialog* shown = dialogOf<DeviceTokenDialog>(screen);
        EXPECT_NE(shown, nullptr);
        // A function that returns a value cannot use ASSERT_NE, so it records the failure above
        // and leaves here before touching the null pointer.
        if (!shown) return {};
        // Read while the dialog is open, since the token is not shown anywhere afterwards.
        const QString token = shown->tokenLabel()->text();
        QTest::mouseClick(shown->copyButton(), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), token);
        EXPECT_TRUE(shown->isVisible());  // Copy leaves it open
        QTest::mouseClick(shown->doneButton(), Qt::LeftButton);
        // Pairing is complete for the caller only when the screen is idle again, with the new
        // terminal in its list.
        EXPECT_TRUE(settled(screen));
        return token;
    }
    void switchServer(BranchServerScreen& screen)
    {
        // The same click starts or stops the server, depending on its present state, so callers
        // must know which one they are asking for.
        QTest::mouseClick(screen.serverSwitch(), Qt::LeftButton);
        ASSERT_TRUE(settled(screen));
    }
    QString saveAndTest(BranchServerScreen& screen, const QString& url, const QString& token)
    {
        screen.serverUrlField()->setText(url);
        screen.tokenField()->setText(token);
        QTest::mouseClick(screen.testButton(), Qt::LeftButton);
        // Checked directly after the click: the button has to be blocked before control returns,
        // or a second click could start another test.
        EXPECT_TRUE(screen.state().isTesting());
        EXPECT_FALSE(screen.testButton()->isEnabled());
        EXPECT_TRUE(settled(screen));
        EXPECT_TRUE(screen.testButton()->isEnabled());
        return screen.testResult()->text();
    }
};

}  // namespace

TEST_F(BranchServerScreenTest, AFreshTillShowsTheCloudCardAndFoldsTheLanSetup)
{
    auto screen = open();
    // The title names the host of the configured cloud address, which here is the double on this
    // machine.
    EXPECT_EQ(screen->cloudTitle()->text(), "127.0.0.1 cloud sync (multi-branch)");
    EXPECT_TRUE(screen->notEnrolledText()->isVisible());
    EXPECT_FALSE(screen->lanSection()->isVisible());
    // The fold button's text changes with the state: it says that the setup is not in use while
    // folded and offers to hide it once open.
    EXPECT_EQ(screen->foldButton()->text(), "LAN terminal setup (not in use)");
    QTest::mouseClick(screen->foldButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->lanSection()->isVisible());
    EXPECT_EQ(screen->foldButton()->text(), "Hide LAN terminal setup");
    EXPECT_EQ(screen->serverStatus()->text(), "Stopped");
    EXPECT_EQ(screen->portField()->text(), "8080");
    EXPECT_TRUE(screen->noDevicesText()->isVisible());
    EXPECT_FALSE(screen->restartButton()->isVisible());
    EXPECT_EQ(screen->tokenField()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(screen->foldButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->lanSection()->isVisible());
}

// Follows one terminal through its whole life: the server starts, the terminal is paired, its
// token connects, the token is revoked and refused, and the server stops. The till acts as its own
// client, using the token that the dialog showed.
TEST_F(BranchServerScreenTest, PairsATerminalThatConnectsUntilItsTokenIsRevoked)
{
    // Two products, so the successful connection test below must report that 2 are visible.
    graph->store.writeTable("products", {Json{{"id", 1}, {"name", "Tea"}}, Json{{"id", 2}, {"name", "Cake"}}});
    auto screen = open();
    QTest::mouseClick(screen->foldButton(), Qt::LeftButton);
    const int port = freePort();
    // The port is typed before the switch is used, because starting takes the number from this
    // field and saves it in the settings.
    screen->portField()->setText(QString::number(port));
    switchServer(*screen);
    ASSERT_TRUE(graph->branchServerHost.running());
    EXPECT_TRUE(graph->terminalInbox.running());  // started after the host
    EXPECT_TRUE(graph->settings.getBranchServerEnabled());
    EXPECT_EQ(graph->settings.getBranchServerPort(), port);
    EXPECT_EQ(screen->serverStatus()->text(), QStringLiteral("Running on port %1").arg(port));
    EXPECT_TRUE(screen->restartButton()->isVisible());

    // The name is typed with spaces around it. As the first terminal in a fresh store it gets id
    // 1, which the lookups below rely on.
    const QString token = pair(*screen, QStringLiteral("  Tablet 1 "));
    ASSERT_EQ(token.size(), 64);
    ASSERT_NE(screen->revokeButton(1), nullptr);
    EXPECT_EQ(screen->deviceSubtitle(1)->text(), "Never connected");
    // The dialog was the one place the token showed.
    for (QLabel* label : screen->findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains(token));

    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(port);
    EXPECT_EQ(saveAndTest(*screen, url, token),
              QStringLiteral("Connected — branch %1, 2 products visible").arg(graph->store.branch().branchId()));
    // The test button also saves: the address from the field is now in the settings.
    EXPECT_EQ(graph->settings.getStoreServerUrl().value_or(QString()), url);

    QTest::mouseClick(screen->revokeButton(1), Qt::LeftButton);
    confirm(*screen);
    ASSERT_TRUE(settled(*screen));
    EXPECT_EQ(screen->deviceSubtitle(1)->text(), "Revoked");
    // A revoked terminal stays in the list with its new subtitle but no longer has a button to
    // revoke it.
    EXPECT_EQ(screen->revokeButton(1), nullptr);
    // The server is still running and the address is unchanged, so the refusal comes from the
    // revoked token alone.
    EXPECT_EQ(saveAndTest(*screen, url, token), "Failed: token rejected");

    // Off: the inbox stops, then the server.
    switchServer(*screen);
    EXPECT_FALSE(graph->terminalInbox.running());
    EXPECT_FALSE(graph->branchServerHost.running());
    EXPECT_FALSE(graph->settings.getBranchServerEnabled());
    EXPECT_EQ(screen->serverStatus()->text(), "Stopped");
    EXPECT_FALSE(screen->restartButton()->isVisible());
}

// Starting fails because another host already holds the port. The switch had moved with the click,
// so the screen has to turn it back, and neither the setting nor the inbox may be left on.
TEST_F(BranchServerScreenTest, ATakenPortIsAServerErrorAndTheSwitchGoesBackOff)
{
    LocalServerHost other(graph->store);
    // Port 0 lets the system choose. The number is read back with other.port(), so it is certain
    // to be taken when the screen tries it.
    other.start({graph->store.dataDirectoryPath(), 0, QStringLiteral("OTHER"), QStringLiteral("dev")});
    auto screen = open();
    QTest::mouseClick(screen->foldButton(), Qt::LeftButton);
    screen->portField()->setText(QString::number(other.port()));
    // Clicked here and not through switchServer, so that the busy state can be checked before
    // waiting for the end.
    QTest::mouseClick(screen->serverSwitch(), Qt::LeftButton);
    EXPECT_TRUE(screen->state().isServerBusy());
    EXPECT_FALSE(screen->serverSwitch()->isEnabled());
    ASSERT_TRUE(settled(*screen));
    EXPECT_TRUE(snack(*screen).startsWith("Server error: Branch server failed to start: "))
        << snack(*screen).toStdString();
    EXPECT_FALSE(screen->serverSwitch()->isChecked());
    EXPECT_TRUE(screen->serverSwitch()->isEnabled());
    // A failed start must not be remembered as enabled.
    EXPECT_FALSE(graph->settings.getBranchServerEnabled());
    EXPECT_FALSE(graph->branchServerHost.running());
    EXPECT_FALSE(graph->terminalInbox.running());
    EXPECT_EQ(screen->serverStatus()->text(), "Stopped");
    // The second host has served its purpose as the holder of the port and is stopped by the test,
    // since the fixture knows nothing of it.
    other.stop();
}

TEST_F(BranchServerScreenTest, ApplyRestartMovesTheServerToTheEditedPort)
{
    auto screen = open();
    QTest::mouseClick(screen->foldButton(), Qt::LeftButton);
    const int first = freePort();
    screen->portField()->setText(QString::number(first));
    switchServer(*screen);
    ASSERT_TRUE(graph->branchServerHost.running());

    // Asks again until the number differs from the first, because a move to the same port would
    // prove nothing.
    int second = freePort();
    while (second == first) second = freePort();
    screen->portField()->setText(QString::number(second));
    // Editing the field has no effect on a running server; the status keeps the old port until the
    // restart button is used.
    EXPECT_EQ(screen->serverStatus()->text(), QStringLiteral("Running on port %1").arg(first));  // not yet
    QTest::mouseClick(screen->restartButton(), Qt::LeftButton);
    ASSERT_TRUE(settled(*screen));
    EXPECT_EQ(screen->serverStatus()->text(), QStringLiteral("Running on port %1").arg(second));
    EXPECT_EQ(graph->branchServerHost.port(), second);
    EXPECT_EQ(graph->settings.getBranchServerPort(), second);
    EXPECT_TRUE(graph->terminalInbox.running());

    // A real request to each port confirms the move: the new one answers and the old one is
    // closed. The client's result counts as false when no response came.
    httplib::Client moved("127.0.0.1", second);
    moved.set_connection_timeout(std::chrono::seconds(5));
    EXPECT_TRUE(moved.Get("/api/v1/health"));
    httplib::Client former("127.0.0.1", first);
    former.set_connection_timeout(std::chrono::seconds(2));
    EXPECT_FALSE(former.Get("/api/v1/health"));
}

TEST_F(BranchServerScreenTest, EnrolsSyncsAndRemovesTheEnrolment)
{
    auto screen = open();
    // A refused code: the card stays as it is.
    cloud.answer("/pos/enroll", 400, R"({"error":"invalid_code","message":"the code was used"})");
    QTest::mouseClick(screen->enrollButton(), Qt::LeftButton);
    TextPromptDialog* prompt = dialogOf<TextPromptDialog>(*screen);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), "Enroll with 127.0.0.1");
    // Looks the prompt up again, finds the same one still open, and sends the code that the double
    // is set to refuse.
    answerPrompt(*screen, QStringLiteral("USED-1"));
    ASSERT_TRUE(settled(*screen));
    EXPECT_TRUE(snack(*screen).startsWith("Enrollment failed: ")) << snack(*screen).toStdString();
    EXPECT_TRUE(screen->notEnrolledText()->isVisible());
    EXPECT_TRUE(screen->enrollButton()->isEnabled());
    EXPECT_FALSE(graph->machineCredentials.enrolled());

    // Takes back the scripted refusal, so the double gives its ordinary answer to the second
    // attempt.
    cloud.clearAnswer("/pos/enroll");
    QTest::mouseClick(screen->enrollButton(), Qt::LeftButton);
    // The code is typed with spaces around it, as happens when one is pasted, and the enrolment
    // still has to succeed.
    answerPrompt(*screen, QStringLiteral(" CODE-7 "));
    EXPECT_TRUE(screen->state().isEnrolling());
    EXPECT_FALSE(screen->enrollButton()->isEnabled());
    ASSERT_TRUE(settled(*screen));
    EXPECT_EQ(screen->enrolmentLine()->text(), "Enrolled — Main Street (tenant acme)");
    EXPECT_TRUE(graph->machineCredentials.enrolled());
    // Enrolling also gives the local store the branch id that the cloud assigned.
    EXPECT_EQ(graph->store.branch().branchId(), "branch-7");
    // The first stock request is not covered by the busy state, so it is waited for separately on
    // the double's side.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cloud.requestsTo("/pos/stock/full").empty(); }, kWaitMs));

    QTest::mouseClick(screen->syncNowButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->syncNowButton()->isEnabled());
    ASSERT_TRUE(settled(*screen));
    EXPECT_EQ(snack(*screen), "Cloud sync triggered");
    EXPECT_TRUE(screen->syncNowButton()->isEnabled());

    // Removing asks first. After the yes, the card returns to the not enrolled state and the
    // credentials are gone.
    QTest::mouseClick(screen->removeEnrollmentButton(), Qt::LeftButton);
    ConfirmationDialog* question = dialogOf<ConfirmationDialog>(*screen);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), "Remove cloud enrollment?");
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(settled(*screen));
    EXPECT_TRUE(screen->notEnrolledText()->isVisible());
    EXPECT_FALSE(graph->machineCredentials.enrolled());
}

// A blank code is no answer: Enroll waits for one, and Enter leaves the prompt open.
TEST_F(BranchServerScreenTest, TheEnrolmentPromptOffersEnrollOnlyForACode)
{
    auto screen = open();
    QTest::mouseClick(screen->enrollButton(), Qt::LeftButton);
    TextPromptDialog* prompt = dialogOf<TextPromptDialog>(*screen);
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->acceptButton()->isEnabled());
    // Spaces alone do not count as a code, so the button stays off although the field is not
    // empty.
    QTest::keyClicks(prompt->field(), QStringLiteral("   "));
    EXPECT_FALSE(prompt->acceptButton()->isEnabled());
    // Enter takes another path than the button, so it is checked separately: it must neither close
    // the prompt nor start an enrolment.
    QTest::keyClick(prompt->field(), Qt::Key_Return);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_FALSE(screen->state().isEnrolling());
    // The field now holds the three spaces and the code, which is enough to enable the button.
    QTest::keyClicks(prompt->field(), QStringLiteral("CODE-7"));
    EXPECT_TRUE(prompt->acceptButton()->isEnabled());
    prompt->field()->clear();
    EXPECT_FALSE(prompt->acceptButton()->isEnabled());
    prompt->reject();
}

TEST_F(BranchServerScreenTest, FailedLoadsAndActionsSayErrorAndLeaveNoSpinner)
{
    // The table is written and then broken before the screen opens, so that the very first load
    // runs into the error. The screen must still leave its loading state.
    graph->store.writeTable("api_clients", {Json{{"id", 1}, {"name", "Kiosk"}, {"active", 1}}});
    breakStoredTable(graph->store, "api_clients");
    auto screen = open();
    EXPECT_FALSE(screen->state().isLoading());
    EXPECT_TRUE(snack(*screen).startsWith("Error: ")) << snack(*screen).toStdString();

    // Without the right (lost while the screen was open) nothing is paired.
    graph->store.writeTable("api_clients", {});
    // The screen was opened with the right in place, so its buttons are still on. The refusal has
    // to come when the pairing is carried out.
    signIn(false);
    QTest::mouseClick(screen->foldButton(), Qt::LeftButton);
    QTest::mouseClick(screen->pairButton(), Qt::LeftButton);
    answerPrompt(*screen, QStringLiteral("Tablet 2"));
    ASSERT_TRUE(settled(*screen));
    EXPECT_EQ(snack(*screen), "Error: You do not have permission to change the system configuration");
    EXPECT_TRUE(screen->pairButton()->isEnabled());
    // The refusal came before anything was written: the table that was emptied above is still
    // empty.
    EXPECT_TRUE(graph->store.readTable("api_clients").empty());

    // A cancelled or empty prompt does nothing.
    QTest::mouseClick(screen->pairButton(), Qt::LeftButton);
    answerPrompt(*screen, QStringLiteral("   "));
    EXPECT_FALSE(screen->state().isBusy());
}
