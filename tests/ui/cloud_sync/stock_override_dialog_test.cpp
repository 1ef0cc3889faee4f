/*
 * Tests the manager's approval for selling an item the branch does not have in stock. The dialog
 * sends the typed credentials to the cashier login of the cloud double, and what comes back either
 * closes it with an approver or leaves it open with an error line. The last test goes through the
 * seam the till calls, which must ask on an enrolled till only.
 */
#include "ui/cloud_sync/stock_override_dialog.h"
#include "cloud_till_fixture.h"
#include "ui/cloud_sync/cloud_dialog_parts.h"
#include "ui/cloud_sync/pos_cloud_registration.h"
#include "ui/till/stock_override_seam.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class StockOverrideDialogs : public CloudTillFixture {
protected:
    // The caller owns the dialog although screen is its parent; it is destroyed at the end of its
    // scope, before the fixture's screen. QDialog::open() returns at once, so the test can work
    // the fields itself.
    std::unique_ptr<StockOverrideDialog> open(double quantity = 2.5)
    {
        auto dialog = std::make_unique<StockOverrideDialog>(graph().stockOverrideApproval, QStringLiteral("Cola 1L"),
                                                            quantity, &screen);
        dialog->open();
        return dialog;
    }
    // Types and presses Authorise; waits until the answer is back.
    void authorise(StockOverrideDialog& dialog, const QString& email, const QString& password)
    {
        dialog.emailField()->setText(email);
        dialog.passwordField()->setText(password);
        QTest::mouseClick(dialog.authoriseButton(), Qt::LeftButton);
        // When nothing is sent the dialog is never busy and this returns at once, which the
        // blank-field test relies on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isBusy(); }, kCloudTillWaitMs));
    }
    std::size_t logins() const { return cloud.requestsTo("/pos/cashier/login").size(); }
};

}  // namespace

TEST_F(StockOverrideDialogs, TheBranchQuantityIsWholeOrHasTwoDecimals)
{
    for (const auto& [quantity, text] :
         std::vector<std::pair<double, const char*>>{{0, "0"}, {2.5, "2.50"}, {3, "3"}}) {
        auto dialog = open(quantity);
        // A whole number prints without decimals, so 3 gives "3" while 2.5 gives "2.50".
        EXPECT_EQ(dialog->bodyLabel()->text(), QStringLiteral("\"Cola 1L\" shows ") + QString::fromLatin1(text) +
                                                   QStringLiteral(" in this branch's warehouse. A manager can "
                                                                  "authorise the sale anyway."));
    }
}

TEST_F(StockOverrideDialogs, BlankFieldsSendNothing)
{
    auto dialog = open();
    // Focus can be checked only in an active window, and some test platforms do not activate one.
    EXPECT_TRUE(dialog->emailField()->hasFocus() || !dialog->isActiveWindow());
    for (const auto& [email, password] :
         std::vector<std::pair<const char*, const char*>>{{"", "pw"}, {"   ", "pw"}, {"lead@shop.com", ""}}) {
        authorise(*dialog, QString::fromLatin1(email), QString::fromLatin1(password));
        EXPECT_EQ(dialog->errorLine()->text(), QStringLiteral("Enter both email and password."));
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_EQ(logins(), 0u);
}

TEST_F(StockOverrideDialogs, EveryFailureGivesTheOneMessageAndTheDialogStays)
{
    // One refused try: the server's answer, and whether it is held back past the time-out.
    struct Case {
        const char* what;
        int status;
        const char* body;
        bool stall;
    };
    // The first reply is a valid login that lacks is_admin. The last would be an approval if it
    // arrived in time, so only the time-out can make that row fail.
    const std::vector<Case> cases{
        {"a cashier without the right", 200, R"({"email":"lead@shop.com","user_id":"u-1"})", false},
        {"wrong credentials (401)", 401, "{}", false},
        {"the time-out", 200, R"({"email":"lead@shop.com","user_id":"u-1","is_admin":true})", true},
    };
    auto dialog = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cloud.answer("/pos/cashier/login", c.status, c.body);
        if (c.stall) {
            // Three times the client's time-out, so the client gives up well before the answer
            // comes.
            cloud.setStallMs(3 * static_cast<int>(kCloudTillTimeout.count()));
            cloud.pushFaults("/pos/cashier/login", {CloudDouble::Fault::stall});
        }
        dialog->emailField()->setText(QStringLiteral("lead@shop.com"));
        dialog->passwordField()->setText(QStringLiteral("secret"));
        // Clicked directly and not through authorise(), which would wait until the busy state
        // checked below is over.
        QTest::mouseClick(dialog->authoriseButton(), Qt::LeftButton);
        // Busy: both buttons off, the ring in place of the label; still live.
        EXPECT_TRUE(dialog->isBusy());
        EXPECT_FALSE(dialog->cancelButton()->isEnabled());
        EXPECT_TRUE(dialog->authoriseButton()->text().isEmpty());
        dialog->reject();  // no way out while the check runs
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isBusy(); }, kCloudTillWaitMs));
        EXPECT_EQ(dialog->errorLine()->text(), QStringLiteral("Could not verify those credentials."));
        // The password is cleared after a refusal, which is why each round types it again.
        EXPECT_TRUE(dialog->passwordField()->text().isEmpty());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->approver());
    }
    // Three refusals: the next try waits, unsent.
    const std::size_t sent = logins();
    authorise(*dialog, QStringLiteral("lead@shop.com"), QStringLiteral("secret"));
    EXPECT_EQ(dialog->errorLine()->text(), QStringLiteral("Too many failed tries. Try again in 1 s."));
    EXPECT_EQ(logins(), sent);
    // The wait runs on the till's clock; moving it one second on is enough for the next try to be
    // sent.
    advance(std::chrono::seconds(1));
    cloud.answer("/pos/cashier/login", 200, R"({"email":"lead@shop.com","user_id":"u-1","is_admin":true})");
    authorise(*dialog, QStringLiteral("lead@shop.com"), QStringLiteral("secret"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(StockOverrideDialogs, AnApprovalGivesTheTrimmedEmailAndSendsThePasswordAsTyped)
{
    cloud.answer("/pos/cashier/login", 200, R"({"email":"lead@shop.com","user_id":"u-1","is_admin":true})");
    auto dialog = open();
    // The email loses its outer spaces, but the password keeps them because they may be part of
    // it.
    authorise(*dialog, QStringLiteral("  lead@shop.com "), QStringLiteral(" pw "));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->approver(), QStringLiteral("lead@shop.com"));
    const Json sent = Json::parse(cloud.requestsTo("/pos/cashier/login").back().body);
    EXPECT_EQ(sent["email"], "lead@shop.com");
    EXPECT_EQ(sent["password"], " pw ");
}

TEST_F(StockOverrideDialogs, TheTillsSeamAsksOnlyOnAnEnrolledTill)
{
    registerCloudTillDialogs({graph().cashierIdentity, graph().cashierSession, graph().machineCredentials,
                              graph().cloudClient, graph().openShiftGuard, graph().stockOverrideApproval,
                              graph().serviceManCreation});
    // Cancel gives none.
    QTimer::singleShot(0, &screen, [this] {
        // prompt() blocks until the dialog is answered, so this has to be queued beforehand; it
        // runs in the dialog's own event loop.
        auto* dialog = screen.findChild<StockOverrideDialog*>();
        ASSERT_TRUE(dialog);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(StockOverrideSeam::prompt(&screen, QStringLiteral("Cola"), 0));

    // Without machine credentials the till no longer counts as enrolled: the answer is empty at
    // once and no dialog is made. No click is queued here, so a dialog that did open would block
    // the test.
    graph().machineCredentials.clear();
    EXPECT_FALSE(StockOverrideSeam::prompt(&screen, QStringLiteral("Cola"), 0));
    EXPECT_FALSE(screen.findChild<StockOverrideDialog*>());
    // The seam is shared by the whole process, so the handler is taken out before the graph it
    // refers to goes away.
    StockOverrideSeam::install({});
}
