#include "cloud_analytics_fixture.h"
#include "support/local_zone.h"
#include "ui/dashboard/alerts_panel.h"
#include "ui/dashboard/session_detail_screen.h"
#include "ui/dashboard/session_history_screen.h"
#include "ui/widgets/clickable_card.h"

#include <QPushButton>

namespace {

using CloudSessions = CloudAnalyticsScreenTest;
using CloudAlerts = CloudAnalyticsScreenTest;

TEST_F(CloudSessions, ListsTheSessionsInLocalTimeAndOpensOne)
{
    // Times are written in the local zone, so it is fixed before a page is built; Riyadh is three
    // hours ahead of UTC.
    const LocalZone riyadh("Asia/Riyadh");
    cloud.setAnalytics("/sessions", {200, sessionsBody()});
    cloud.setAnalytics("/sessions/s/1", {200, sessionBody()});
    navigator.push(new SessionHistoryScreen(analytics));
    SessionHistoryScreen* history = topPage<SessionHistoryScreen>();
    ASSERT_TRUE(history);
    EXPECT_EQ(history->title(), "Sessions");
    EXPECT_EQ(labelTexts(history, "sessionTitle"), (QStringList{"Session — Sara", "Session — Unknown"}));
    // A shift opened at 11:05 in Riyadh is sent as 08:05 UTC; one sent
    // without a zone is local already.
    EXPECT_EQ(labelTexts(history, "sessionTimes"),
              (QStringList{"2025-03-07 11:05 → 2025-03-07 19:40", "2025-03-07 09:00 → In Progress"}));
    EXPECT_EQ(labelTexts(history, "sessionTotal"), (QStringList{"812.25", "95.00"}));
    EXPECT_EQ(labelTexts(history, "statusChip"), (QStringList{"closed", "open"}));
    const auto chips = history->findChildren<QLabel*>("statusChip");
    // The chips come in the order of the sessions, so the first is the closed one and the second
    // the open one, each with its own colour.
    EXPECT_TRUE(chips[0]->styleSheet().contains("#c8e6c9"));
    EXPECT_TRUE(chips[1]->styleSheet().contains("#ffe0b2"));

    QTest::mouseClick(history->cards().at(0), Qt::LeftButton);
    SessionDetailScreen* detail = topPage<SessionDetailScreen>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->sessionId(), "s/1");
    // The id contains a slash, which has to travel as %2F; sent as it is, it would split the id
    // into two parts of the path. The answer above is set under the plain id, while target holds
    // the path as it was sent.
    EXPECT_EQ(cloud.analyticsRequests().back().target, "/api/v1/analytics/sessions/s%2F1");
    EXPECT_EQ(labelText(detail, "cashierLine"), "Cashier: Sara");
    EXPECT_EQ(labelText(detail, "openedLine"), "Opened: 2025-03-07 11:05");
    EXPECT_EQ(labelText(detail, "closedLine"), "Closed: 2025-03-07 19:40");
    EXPECT_EQ(labelText(detail, "totalLine"), "Total Sales: 812.25");
    // The heading counts the sales listed, not the service's count.
    EXPECT_EQ(labelText(detail, "transactionsHeading"), "Transactions (2)");
    EXPECT_EQ(labelTexts(detail, "saleOrder"), (QStringList{"POS/0001", "POS/0002"}));
}

TEST_F(CloudSessions, AnOpenSessionHasNoClosedLine)
{
    // The answer leaves out the cashier, the closing time and the sales, so each of the texts
    // below is what the page falls back on.
    cloud.setAnalytics("/sessions/s2", {200, R"({"session_id": "s2", "opened_at": "2025-03-07T09:00:00"})"});
    navigator.push(new SessionDetailScreen(analytics, "s2"));
    SessionDetailScreen* detail = topPage<SessionDetailScreen>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(labelText(detail, "cashierLine"), "Cashier: Unknown");
    EXPECT_EQ(labelText(detail, "closedLine"), "");
    EXPECT_EQ(labelTexts(detail, "statusChip"), QStringList{"open"});
    EXPECT_EQ(labelText(detail, "transactionsHeading"), "Transactions (0)");
}

TEST_F(CloudSessions, OfflineTheListComesFromTheCacheAndADetailIsNotFound)
{
    cloud.setAnalytics("/sessions", {200, sessionsBody()});
    // This read stores the list. After an hour and with the service failing, the page can show
    // only what was stored here.
    ASSERT_TRUE(analytics.listSessions());
    Clock::setFixed(kNow.addSecs(3600));
    cloud.setAnalytics("/sessions", {503, ""});
    navigator.push(new SessionHistoryScreen(analytics));
    SessionHistoryScreen* history = topPage<SessionHistoryScreen>();
    ASSERT_TRUE(history);
    ASSERT_EQ(history->cards().size(), 2u);
    // No detail was read before and no answer is set for one, so a session that is in the list
    // still cannot be opened.
    QTest::mouseClick(history->cards().at(1), Qt::LeftButton);
    SessionDetailScreen* detail = topPage<SessionDetailScreen>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->message(), "Session not found");

    // Nothing cached and nothing fetched: the empty text.
    graph.settings.clearAuthToken();
    // The list stored above is no longer shown once the token is gone. A new page is needed, since
    // the first has already read its sessions.
    navigator.push(new SessionHistoryScreen(analytics));
    history = topPage<SessionHistoryScreen>();
    ASSERT_TRUE(history);
    EXPECT_EQ(history->message(), "No sessions recorded yet");
}

TEST_F(CloudAlerts, ListsTheActiveAlertsUnderTheServicesCount)
{
    const LocalZone riyadh("Asia/Riyadh");
    cloud.setAnalytics("/alerts", {200, alertsBody()});
    navigator.push(new AlertsPanel(analytics));
    AlertsPanel* panel = topPage<AlertsPanel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->title(), "Alerts");
    // Asks whether the chip would show whenever the panel does, so the answer does not depend on
    // the navigator being visible.
    EXPECT_TRUE(panel->countChip()->isVisibleTo(panel));
    EXPECT_EQ(panel->countChip()->text(), "12");
    // The acknowledged one is not listed; only "critical" is critical.
    EXPECT_EQ(labelTexts(panel, "alertMessage"), (QStringList{"Cash drawer short", "Many voids today"}));
    EXPECT_EQ(panel->findChildren<QLabel*>("criticalIcon").size(), 1);
    // The other listed alert gets the warning icon, so between them the two icons cover both rows.
    EXPECT_EQ(panel->findChildren<QLabel*>("warningIcon").size(), 1);
    EXPECT_EQ(labelTexts(panel, "alertSubtitle"),
              (QStringList{"low_cash • 2025-03-07 09:30", "void_spike • 2025-03-07 10:00"}));
}

TEST_F(CloudAlerts, ADismissalAcknowledgesAndReadsTheListFromTheService)
{
    cloud.setAnalytics("/alerts", {200, alertsBody()});
    cloud.setAnalytics("/alerts/a1/acknowledge", {200, ""});
    navigator.push(new AlertsPanel(analytics));
    AlertsPanel* panel = topPage<AlertsPanel>();
    ASSERT_TRUE(panel);
    // Set only after the panel has read its first list. The message and the count of 1 checked
    // below can therefore come only from a second read.
    cloud.setAnalytics("/alerts", {200, R"({"alerts": [{"id": "a2", "message": "Many voids today"}],
                                           "total_active": 1})"});
    bool acknowledged = false;
    // The panel is also the context object, so the connection ends with it and cannot outlive the
    // widget that sends the signal.
    QObject::connect(panel, &AlertsPanel::dismissed, panel, [&acknowledged](bool ok) { acknowledged = ok; });
    QTest::mouseClick(panel->dismissButtons().at(0), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return labelTexts(panel, "alertMessage") == QStringList{"Many voids today"}; }, kWaitMs));
    EXPECT_TRUE(acknowledged);
    const auto requests = cloud.analyticsRequests();
    // The three requests are the first list, the acknowledgement and the second list; their order
    // shows that the list is read after the service has accepted.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].path, "/api/v1/analytics/alerts/a1/acknowledge");
    EXPECT_EQ(requests[2].path, "/api/v1/analytics/alerts");
    EXPECT_EQ(panel->countChip()->text(), "1");
}

TEST_F(CloudAlerts, ARefusedDismissalLeavesTheAlertListed)
{
    cloud.setAnalytics("/alerts", {200, alertsBody()});
    // HTTP counts 204 as a success, but here it is taken as a refusal: the alert stays listed.
    cloud.setAnalytics("/alerts/a1/acknowledge", {204, ""});
    navigator.push(new AlertsPanel(analytics));
    AlertsPanel* panel = topPage<AlertsPanel>();
    ASSERT_TRUE(panel);
    bool ended = false;
    // The signal comes after a refusal too, so its arrival marks the end of the attempt whatever
    // value it carries.
    QObject::connect(panel, &AlertsPanel::dismissed, panel, [&ended](bool) { ended = true; });
    QTest::mouseClick(panel->dismissButtons().at(0), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kWaitMs));
    QCoreApplication::processEvents();
    // The first list and the acknowledgement make two; a refused dismissal does not read the list
    // again.
    EXPECT_EQ(calls(), 2u);
    EXPECT_EQ(panel->dismissButtons().size(), 2u);
}

TEST_F(CloudAlerts, NoAnswerShowsNoAlertsAndNoCount)
{
    // Without a token the panel asks nothing, which the zero calls below confirm. The count chip
    // is then hidden and does not show a zero.
    graph.settings.clearAuthToken();
    navigator.push(new AlertsPanel(analytics));
    AlertsPanel* panel = topPage<AlertsPanel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->message(), "No active alerts");
    EXPECT_FALSE(panel->countChip()->isVisibleTo(panel));
    EXPECT_EQ(calls(), 0u);
}

}  // namespace
