/*
 * Checks the bell's badge, tooltip and click against the notification service of a test graph. The
 * tests change the service and read the widget straight afterwards, so the bell has to follow the
 * service without being told to refresh. The page pusher is static and would outlast a test, which
 * is why teardown clears it.
 */
#include "ui/shell/notification_bell_icon.h"
#include "core/l10n/localizations_scope.h"
#include "core/shell/notification_service.h"
#include "core/shell/shell_services.h"
#include "support/test_graph.h"
#include "ui/shell/notification_center_screen.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Bell : public ::testing::Test {
protected:
    void TearDown() override { NotificationBellIcon::setPagePusher({}); }

    void addUnread(int count)
    {
        for (int i = 0; i < count; ++i) service.addSystemNotification(QStringLiteral("N%1").arg(i), QString());
    }

    TestGraph<ShellServices> graph;
    NotificationService& service = graph.notifications;
};

}  // namespace

TEST_F(Bell, BadgeAndTooltipFollowTheUnreadCount)
{
    NotificationBellIcon bell(service, graph.versions, Qt::white);
    struct Case {
        int unread;
        const char* badge;
        const char* tooltip;
    };
    const std::vector<Case> cases = {
        {0, "", "Notifications"},
        {1, "1", "1 unread notification"},
        {99, "99", "99 unread notifications"},
        {100, "99+", "100 unread notifications"},
    };
    for (const auto& c : cases) {
        // Adds the difference to the count already there: the four rows add 0, 1, 98 and 1. The
        // rows must stay in ascending order, because addUnread() adds nothing for a negative
        // count.
        addUnread(c.unread - service.unreadCount());
        EXPECT_EQ(bell.badgeText(), c.badge) << c.unread;
        EXPECT_EQ(bell.toolTip(), c.tooltip) << c.unread;
    }
    service.markAllAsRead();
    EXPECT_EQ(bell.badgeText(), "");
    EXPECT_EQ(bell.toolTip(), "Notifications");
}

TEST_F(Bell, TheTooltipFollowsTheLanguage)
{
    LocalizationsScope scope(nullptr, QLocale(QStringLiteral("en")));
    NotificationBellIcon bell(service, graph.versions, Qt::white);
    EXPECT_EQ(bell.toolTip(), "Notifications");
    addUnread(1);
    EXPECT_EQ(bell.toolTip(), "1 unread notification");

    scope.setLocale(QLocale(QStringLiteral("ar")));
    // Lets events queued by the locale change run before the tooltip is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(bell.toolTip(), "1 إشعارات غير مقروءة");
    service.markAllAsRead();
    EXPECT_EQ(bell.toolTip(), "الإشعارات");
}

TEST_F(Bell, PressingItPushesTheCentre)
{
    QWidget* pushed = nullptr;
    NotificationBellIcon::setPagePusher([&](QWidget* page) { pushed = page; });
    NotificationBellIcon bell(service, graph.versions, Qt::black);
    bell.show();
    QTest::mouseClick(&bell, Qt::LeftButton);
    ASSERT_NE(pushed, nullptr);
    EXPECT_NE(qobject_cast<NotificationCenterScreen*>(pushed), nullptr);
    // The pusher above merely stores the pointer, so the page has no other owner and the test
    // deletes it.
    delete pushed;
}
