/*
 * Drives the flow that adds a service man from the name dialog, through the post and the repeated
 * status queries, to the closing notice and the callback. The cloud double plays the server, and
 * the flow's pauses are replaced so that the till's clock jumps instead of the test waiting. Each
 * test starts the flow, answers the dialogs in the order they appear and only then waits for the
 * outcome.
 */
#include "ui/cloud_sync/service_man_dialog.h"
#include "cloud_till_fixture.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "ui/cloud_sync/cloud_notice_dialog.h"
#include "ui/widgets/busy_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

class ServiceManDialogs : public CloudTillFixture {
protected:
    // An empty man is a valid answer, so done tells "finished without one" from "not finished
    // yet".
    struct Outcome {
        bool done = false;
        std::optional<DeliveryMan> man;
    };

    // Starts the flow; each pause moves the clock by its length and goes on at once.
    std::shared_ptr<Outcome> start()
    {
        // Shared with the callback, which runs from the event loop after start() has returned.
        auto outcome = std::make_shared<Outcome>();
        AddServiceManFlow::start(
            &screen, graph().serviceManCreation,
            [outcome](std::optional<DeliveryMan> man) {
                outcome->done = true;
                outcome->man = std::move(man);
            },
            [this](std::chrono::milliseconds pause, QObject* context, std::function<void()> then) {
                // The count lets a test check how many times the flow waited. The next step goes
                // through a zero timer, so it runs from the event loop and not nested inside the
                // step that asked for the pause.
                ++pauses;
                advance(pause);
                QTimer::singleShot(0, context, std::move(then));
            });
        return outcome;
    }
    void create(const QString& name, const QString& phone)
    {
        auto* dialog = shown<ServiceManDialog>();
        // A failed assertion here leaves only create(); the test itself goes on and fails at its
        // later checks.
        ASSERT_TRUE(dialog);
        dialog->nameField()->setText(name);
        dialog->phoneField()->setText(phone);
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    }
    // The notice at the end: its title and text, then OK.
    std::pair<QString, QString> closeNotice()
    {
        auto* notice = shown<CloudNoticeDialog>();
        if (!notice) return {};
        // The texts are copied before the click, since OK may end the notice they are read from.
        const std::pair<QString, QString> seen{notice->windowTitle(), notice->textLabel()->text()};
        QTest::mouseClick(notice->okButton(), Qt::LeftButton);
        return seen;
    }
    // The path ends in a slash, which sets the queries about one operation apart from the post to
    // /pos/sync/events.
    std::size_t statusQueries() const { return cloud.requestsTo("/pos/sync/events/").size(); }

    int pauses = 0;
};

}  // namespace

TEST_F(ServiceManDialogs, ABlankNameKeepsTheDialogAndCancelRecordsNothing)
{
    auto outcome = start();
    auto* dialog = shown<ServiceManDialog>();
    ASSERT_TRUE(dialog);
    // Spaces alone count as no name, so the click must leave the dialog open and queue nothing.
    dialog->nameField()->setText(QStringLiteral("   "));
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, kCloudTillWaitMs));
    EXPECT_FALSE(outcome->man);
    EXPECT_EQ(graph().cloudOutbox.counts().queued, 0);
    EXPECT_TRUE(cloud.requestsTo("/pos/sync/events").empty());
}

TEST_F(ServiceManDialogs, APostedServiceManComesBackWithHisErpId)
{
    auto outcome = start();
    create(QStringLiteral(" Sami "), QString());
    const auto [title, text] = closeNotice();
    EXPECT_EQ(title, QStringLiteral("Sent to Odoo"));
    EXPECT_EQ(text, QStringLiteral("Created — assigning it now."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, kCloudTillWaitMs));
    ASSERT_TRUE(outcome->man);
    ASSERT_EQ(cloud.erp().size(), 1u);
    EXPECT_EQ(outcome->man->id, cloud.erp()[0].erpId);
    // The name was typed as " Sami " and comes back trimmed.
    EXPECT_EQ(outcome->man->name, QStringLiteral("Sami"));
    EXPECT_FALSE(outcome->man->phone);
    EXPECT_TRUE(outcome->man->isActive);
    EXPECT_TRUE(outcome->man->identityNumber.isEmpty());
    // A phone left empty is sent as JSON null, not as an empty string.
    EXPECT_TRUE(cloud.erp()[0].payload["phone_normalized"].is_null());
    EXPECT_GE(pauses, 1);
}

TEST_F(ServiceManDialogs, ADeadOperationEndsTheWaitWithItsError)
{
    // The post still succeeds here; it is the later status query that reports the operation dead.
    cloud.setQueryStatus("discarded");
    auto outcome = start();
    create(QStringLiteral("Sami"), QStringLiteral("0500"));
    const auto [title, text] = closeNotice();
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_EQ(text, QStringLiteral("rejected_by_server"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, kCloudTillWaitMs));
    EXPECT_FALSE(outcome->man);
}

TEST_F(ServiceManDialogs, AnOperationTheServerNeverKnewEndsPendingAtTheDeadline)
{
    cloud.answer("/pos/sync/events", 500, "{}");  // never reaches the ERP: every status is 404
    auto outcome = start();
    create(QStringLiteral("Sami"), QString());
    const auto [title, text] = closeNotice();
    EXPECT_EQ(title, QStringLiteral("Sent to Odoo"));
    EXPECT_EQ(text,
              QStringLiteral("This service man will appear in the list after the next sync, usually within a minute."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, kCloudTillWaitMs));
    EXPECT_FALSE(outcome->man);
    // One query follows each pause, so both counts reach 14 before the flow gives up and shows the
    // pending text.
    EXPECT_EQ(pauses, 14);
    EXPECT_EQ(statusQueries(), 14u);
    // The operation stays for the outbox to go on sending.
    EXPECT_EQ(graph().cloudOutbox.counts().queued + graph().cloudOutbox.counts().failed, 1);
}
