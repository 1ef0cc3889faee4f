/*
 * Saves pictures of the branch server screen and its dialogs, once for each look the suite is run
 * with. Every test brings the screen into a certain state, by preparing the services before open
 * or by clicking afterwards, and then stores the image under a name that ends in the look's
 * suffix. A few checks make sure that the state was really reached before the picture is taken.
 */
#include "branch_server_fixture.h"

#include "core/branch_server/terminal_pairing.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/branch_server/device_token_dialog.h"
#include "ui/branch_server/text_prompt_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Puts the look handling around the usual fixture, so its helpers, such as open, settled and
// dialogOf, can be used here unchanged.
class BranchServerLooks : public LooksOf<BranchServerFixture> {};

}  // namespace

TEST_P(BranchServerLooks, NotInUse)
{
    auto screen = open();
    // The scroll area's bar follows the folded section's layout a pass later.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The layout requests are delivered first, and this pass then handles what they caused.
    // Without both, the picture could show a scroll bar that belongs to the earlier layout.
    QApplication::processEvents();
    saveScreenshot(*screen, QStringLiteral("branch_server_not_in_use") + suffix);
    // The screen must follow the application's direction, which matters for languages written from
    // right to left.
    EXPECT_EQ(screen->layoutDirection(), QApplication::layoutDirection());
}

TEST_P(BranchServerLooks, EnrolledServingWithTerminals)
{
    // The credentials are saved directly and before open, so the first load already shows an
    // enrolled till without going through the enrolment dialog.
    graph->machineCredentials.save(QStringLiteral("branch-7"), QStringLiteral("Main Street"),
                                   QString::fromStdString(cloud.token()), QStringLiteral("acme"));
    // Two terminals are paired and the first is revoked, so the list shows both kinds of entry.
    const long long kiosk = graph->terminalPairing.pair(QStringLiteral("Kiosk — entrance")).id;
    graph->terminalPairing.pair(QStringLiteral("Tablet 1 — floor"));
    graph->terminalPairing.revoke(kiosk);
    // The server is really started below, so it needs a port that is free on the machine running
    // the test.
    graph->settings.setBranchServerPort(freePort());
    graph->settings.setStoreServerUrl(QStringLiteral("http://192.168.1.20:8080"));
    auto screen = open();
    QTest::mouseClick(screen->serverSwitch(), Qt::LeftButton);
    ASSERT_TRUE(settled(*screen));
    screen->tokenField()->setText(QStringLiteral("not a token"));
    // Replaces the saved address by one where the connection test fails, so that the picture
    // includes a failed result.
    screen->serverUrlField()->setText(QStringLiteral("http://127.0.0.1:1"));
    QTest::mouseClick(screen->testButton(), Qt::LeftButton);
    ASSERT_TRUE(settled(*screen));
    // Just the beginning is checked, because the rest depends on how the connection failed.
    EXPECT_TRUE(screen->testResult()->text().startsWith("Failed: "));
    saveScreenshot(*screen, QStringLiteral("branch_server_in_use") + suffix);
}

TEST_P(BranchServerLooks, Dialogs)
{
    auto screen = open();
    // Built directly, with the texts given here, so no terminal is paired. The enrolment prompt
    // below comes from the screen's own button instead.
    TextPromptDialog pairPrompt(screen.get(),
                                {QStringLiteral("Pair New Terminal"), QString(), QStringLiteral("Terminal name"),
                                 QStringLiteral("e.g. Tablet 1 — floor"), QStringLiteral("Pair")});
    showAndSaveScreenshot(pairPrompt, QStringLiteral("branch_server_pair_dialog") + suffix);
    pairPrompt.close();
    QTest::mouseClick(screen->enrollButton(), Qt::LeftButton);
    TextPromptDialog* enrol = dialogOf<TextPromptDialog>(*screen);
    ASSERT_NE(enrol, nullptr);
    QTest::keyClicks(enrol->field(), QStringLiteral("K7Q-2M9"));
    saveScreenshot(*enrol, QStringLiteral("branch_server_enroll_dialog") + suffix);
    // Cancelled, so the typed code is never sent and the prompt is out of the way for the next
    // dialog.
    QTest::mouseClick(enrol->cancelButton(), Qt::LeftButton);
    // A fixed token keeps the picture the same from run to run; one from a real pairing would
    // differ.
    DeviceTokenDialog token(screen.get(), QStringLiteral("Tablet 1 — floor"),
                            QStringLiteral("3f2a9c0b7d1e4f5a8b6c2d0e9f1a3b5c7d9e0f2a4b6c8d0e1f3a5b7c9d2e4f60"));
    showAndSaveScreenshot(token, QStringLiteral("branch_server_token_dialog") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, BranchServerLooks, everyLook(), lookName);
