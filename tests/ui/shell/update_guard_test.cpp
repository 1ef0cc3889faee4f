/*
 * Points an update guard at a local HTTP server and checks what the user is left with: the child
 * page, a page that blocks it, or a notification. A test sets the fixture's status and answer
 * first, because the server reads them when the guard's request comes in. settledGuard() then
 * builds the guard and waits until its check is over, and the test reads the guard, the
 * notifications and the captured log.
 */
#include "ui/shell/update_guard.h"
#include "core/shell/notification_service.h"
#include "core/shell/shell_services.h"
#include "core/shell/version_check_service.h"
#include "support/local_http_server.h"
#include "support/log_capture.h"
#include "support/test_graph.h"
#include "ui/shell/mandatory_update_screen.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class Guard : public ::testing::Test {
protected:
    Guard()
    {
        // This is process-wide and stays set after the fixture is gone; 1.0.0 lies below the 1.1.0
        // and 2.0.0 that the tests offer.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        // The lambda holds the fixture, not copies, so status and answer are read afresh for each
        // request. The path must match the /api/v1 base handed to the service below.
        remote.http().Post("/api/v1/versions/check", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(answer, "application/json");
        });
        remote.start();
        versions = std::make_unique<VersionCheckService>(remote.baseUrl() + QStringLiteral("/api/v1"),
                                                         VersionCheckService::Preferences{}, 2s);
    }
    // The opener is static and may hold references to a test's locals, so it is cleared before
    // those could be called again.
    void TearDown() override { VersionCheckService::setUrlOpener({}); }

    // A guard around a child page, once its check is done.
    std::unique_ptr<UpdateGuard> settledGuard()
    {
        auto guard = std::make_unique<UpdateGuard>(new QLabel(QStringLiteral("home")), *versions, notifications);
        // Still checking here means the constructor did not finish the check, so the spy on the
        // next line is in place before the event loop can deliver the result.
        EXPECT_TRUE(guard->isChecking());
        QSignalSpy settled(guard.get(), &UpdateGuard::settled);
        EXPECT_TRUE(settled.wait(5000));
        return guard;
    }

    static QStringList labels(QWidget* page)
    {
        QStringList out;
        // findChildren() searches all levels and returns hidden labels too; empty ones are
        // dropped.
        for (auto* label : page->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) out << label->text();
        }
        return out;
    }

    LocalHttpServer remote;
    int status = 200;
    std::string answer;
    TestGraph<ShellServices> graph;
    // These references point into graph, so they must be declared after it.
    NotificationDatabaseService& store = graph.notificationStore;
    NotificationService& notifications = graph.notifications;
    std::unique_ptr<VersionCheckService> versions;
};

}  // namespace

TEST_F(Guard, NoUpdateOrAFailedCheckShowsTheChild)
{
    // Row two has is_mandatory without an update, row three a body that would block but comes with
    // a 500, and row four the number 1 where a boolean belongs. Each must leave the child in view.
    for (const auto& [code, body] :
         std::vector<std::pair<int, std::string>>{{200, R"({"update_available":false})"},
                                                  {200, R"({"update_available":false,"is_mandatory":true})"},
                                                  {500, R"({"update_available":true,"is_mandatory":true})"},
                                                  {200, R"({"update_available":1})"}}) {
        status = code;
        answer = body;
        auto guard = settledGuard();
        EXPECT_FALSE(guard->isChecking()) << body;
        EXPECT_FALSE(guard->isBlocked()) << body;
        // The guard itself is never shown here, so isVisible() would be false; isVisibleTo() asks
        // whether the child would appear with it.
        EXPECT_TRUE(guard->child()->isVisibleTo(guard.get())) << body;
        EXPECT_TRUE(notifications.messages().empty()) << body;
    }
}

TEST_F(Guard, AMandatoryUpdateBlocksBehindItsPage)
{
    answer = R"({"update_available":true,"is_mandatory":true,"latest_version":)"
             R"({"version":"2.0.0","download_url":"/dl/2.0.0","release_notes":"Faster till"}})";
    LogCapture log;
    auto guard = settledGuard();
    // Shown for real, since the checks on the child and the page below use isVisible().
    guard->show();
    ASSERT_TRUE(guard->isBlocked());
    EXPECT_FALSE(guard->child()->isVisible());
    MandatoryUpdateScreen* page = guard->blockingPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(log.contains(QStringLiteral("🔒 Update Guard: Mandatory update detected - BLOCKING UI")));
    const QStringList texts = labels(page);
    for (const char* text : {"Update Required", "A mandatory update is available", "New version: 2.0.0",
                             "What's New:", "Faster till", "You must update to continue using the app"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;

    // The back key does not leave it.
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(page->isVisible());

    std::vector<QUrl> opened;
    // Records the address instead of opening a browser, and returns true as an opener that
    // succeeded.
    VersionCheckService::setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    QTest::mouseClick(page->downloadButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    // The relative "/dl/2.0.0" is joined to the server's root, not to its /api/v1 base.
    EXPECT_EQ(opened[0].toString(), remote.baseUrl() + "/dl/2.0.0");
    // Starting the download does not lift the block.
    EXPECT_TRUE(page->isVisible());

    bool exited = false;
    page->setExitHandler([&] { exited = true; });
    QTest::mouseClick(page->exitButton(), Qt::LeftButton);
    EXPECT_TRUE(exited);
}

TEST_F(Guard, AMandatoryUpdateWithoutDetailsShowsNoVersionOrNotes)
{
    // The update still blocks without a version; only the lines that would have nothing to show
    // are left out.
    answer = R"({"update_available":true,"is_mandatory":true,"latest_version":{"release_notes":""}})";
    auto guard = settledGuard();
    ASSERT_TRUE(guard->isBlocked());
    const QStringList texts = labels(guard->blockingPage());
    EXPECT_FALSE(texts.contains("What's New:"));
    for (const auto& t : texts) EXPECT_FALSE(t.startsWith("New version: ")) << t.toStdString();
}

TEST_F(Guard, AnOptionalUpdateBecomesASystemNotification)
{
    // is_mandatory is absent here, and that counts as optional.
    answer = R"({"update_available":true,"latest_version":)"
             R"({"version":"1.1.0","download_url":"https://example.com/1.1.0","release_notes":"Small fixes"}})";
    LogCapture log;
    auto guard = settledGuard();
    EXPECT_FALSE(guard->isBlocked());
    EXPECT_TRUE(guard->child()->isVisibleTo(guard.get()));
    ASSERT_EQ(notifications.messages().size(), 1u);
    const NotificationMessage& m = notifications.messages().front();
    EXPECT_EQ(m.source, MessageSource::system);
    EXPECT_EQ(m.title, "Update Available");
    EXPECT_EQ(m.body, "Version 1.1.0 is now available. Small fixes");
    // The dump is compared as text, so the order of the keys matters as well as their values.
    EXPECT_EQ(m.metadata->dump(), R"({"type":"optional_update","version":"1.1.0",)"
                                  R"("download_url":"https://example.com/1.1.0","release_notes":"Small fixes"})");
    EXPECT_TRUE(log.contains(QString(QChar(0xFFFD)) + " Update Guard: Optional update notification created"));
}
