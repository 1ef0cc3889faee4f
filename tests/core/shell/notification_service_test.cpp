/*
 * Runs the notification service against a real store from the test graph and checks that the list
 * in memory, the unread count, the changed signal and the database move together. Most tests add
 * messages through the service, then read both sides. Some go to the store directly, to plant rows
 * before start-up or to drop the table so that later calls fail. The clock is fixed where the
 * order or age of messages matters.
 */
#include "core/shell/notification_service.h"
#include "core/common/time.h"
#include "core/data/sqlite_database.h"
#include "core/shell/shell_services.h"
#include "support/log_capture.h"
#include "support/test_graph.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so list, store and signal count start afresh.
// Only the clock is shared between tests.
class NotificationServiceTest : public ::testing::Test {
protected:
    // A fixed clock is static state and would otherwise carry over into the next test.
    void TearDown() override { Clock::reset(); }

    // Makes every later store call fail.
    void breakStore() { SqliteDatabase::openPlain(store.filePath()).exec("DROP TABLE notification_messages"); }

    // Keeps the order of the service's list, newest first, so a comparison checks both content and
    // position.
    std::vector<QString> titles() const
    {
        std::vector<QString> out;
        for (const auto& m : service.messages()) out.push_back(m.title);
        return out;
    }

    // Must stay the first member: store and service are references into the graph, and the spy
    // connects to the service. Members are destroyed in reverse order, so the spy goes before the
    // object it watches.
    TestGraph<ShellServices> graph;
    NotificationDatabaseService& store = graph.notificationStore;
    NotificationService& service = graph.notifications;
    // Counts from construction on, so tests that set up messages first clear it before the calls
    // they measure.
    QSignalSpy changes{&service, &NotificationService::changed};
};

}  // namespace

TEST_F(NotificationServiceTest, AddPutsTheMessageFirstInMemoryAndInTheStore)
{
    Clock::setFixed(Time::parseIso(QStringLiteral("2025-02-01T09:00:00.000")));
    LogCapture log;
    ASSERT_TRUE(service.addSystemNotification(QStringLiteral("One"), QStringLiteral("first")));
    Clock::setFixed(Time::parseIso(QStringLiteral("2025-02-01T09:00:01.000")));
    ASSERT_TRUE(service.addNetworkNotification(QStringLiteral("Two"), QStringLiteral("second")));
    // The clock still stands at the second time, so Three has the same timestamp as Two. It must
    // come first because it was added last, not because it is newer.
    ASSERT_TRUE(service.addAdminNotification(QStringLiteral("Three"), QStringLiteral("third"), Json{{"k", 1}}));

    EXPECT_EQ(titles(), (std::vector<QString>{"Three", "Two", "One"}));
    EXPECT_EQ(service.unreadCount(), 3);
    EXPECT_EQ(changes.count(), 3);
    const auto& first = service.messages().front();
    EXPECT_EQ(first.source, MessageSource::teskAdmin);
    EXPECT_EQ(first.metadata, (Json{{"k", 1}}));
    EXPECT_FALSE(first.isRead);
    // The caller passes no id, so the service makes one. Only its length and its difference from
    // the next one can be checked, not its text.
    EXPECT_EQ(first.id.size(), 36);
    EXPECT_NE(first.id, service.messages()[1].id);
    EXPECT_TRUE(log.contains(QStringLiteral("📬 New notification added: Three")));

    // The store agrees.
    EXPECT_EQ(store.getUnreadCount(), 3);
    EXPECT_EQ(store.getAllMessages().size(), 3u);
}

TEST_F(NotificationServiceTest, ReadAndDeleteLowerTheCountOnlyForUnreadMessages)
{
    service.addSystemNotification(QStringLiteral("A"), QString());
    service.addSystemNotification(QStringLiteral("B"), QString());
    // New messages go to the front, so A, added first, sits at index 1.
    const QString a = service.messages()[1].id;
    const QString b = service.messages()[0].id;
    changes.clear();

    EXPECT_TRUE(service.markAsRead(a));
    EXPECT_EQ(service.unreadCount(), 1);
    EXPECT_TRUE(service.messages()[1].isRead);
    EXPECT_EQ(changes.count(), 1);

    // Already read: nothing changes and nobody is told.
    EXPECT_TRUE(service.markAsRead(a));
    // An unknown id counts as success here, unlike in deleteMessage, which returns false for one.
    EXPECT_TRUE(service.markAsRead(QStringLiteral("absent")));
    EXPECT_EQ(changes.count(), 1);

    // A is already read, so deleting it leaves the count at 1. B is unread and takes it from 1 to
    // 0. With the one signal from markAsRead, the two deletes bring the total to 3.
    EXPECT_TRUE(service.deleteMessage(a));
    EXPECT_EQ(service.unreadCount(), 1);
    EXPECT_TRUE(service.deleteMessage(b));
    EXPECT_EQ(service.unreadCount(), 0);
    EXPECT_TRUE(service.messages().empty());
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(store.getAllMessages().size(), 0u);
}

TEST_F(NotificationServiceTest, DeletingAnIdTheListDoesNotHoldIsLoggedAndChangesNothing)
{
    service.addSystemNotification(QStringLiteral("A"), QString());
    changes.clear();
    LogCapture log;
    EXPECT_FALSE(service.deleteMessage(QStringLiteral("absent")));
    EXPECT_EQ(service.messages().size(), 1u);
    EXPECT_EQ(service.unreadCount(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Error deleting message: ")));
}

TEST_F(NotificationServiceTest, MarkAllAndDeleteAll)
{
    service.addSystemNotification(QStringLiteral("A"), QString());
    service.addAdminNotification(QStringLiteral("B"), QString());
    EXPECT_TRUE(service.markAllAsRead());
    EXPECT_EQ(service.unreadCount(), 0);
    EXPECT_TRUE(service.messages()[0].isRead && service.messages()[1].isRead);
    EXPECT_EQ(titles(), (std::vector<QString>{"B", "A"}));
    EXPECT_EQ(store.getUnreadCount(), 0);

    EXPECT_TRUE(service.deleteAllMessages());
    EXPECT_TRUE(service.messages().empty());
    EXPECT_TRUE(store.getAllMessages().empty());
}

TEST_F(NotificationServiceTest, RestorePutsADeletedMessageBackWhereItWas)
{
    for (int i = 0; i < 3; ++i) {
        // Gives the messages the seconds 00, 01 and 02. Distinct times are what let a restored
        // message find its old place.
        Clock::setFixed(Time::parseIso(QStringLiteral("2025-02-01T09:00:0%1.000").arg(i)));
        service.addSystemNotification(QStringLiteral("N%1").arg(i), QString());
    }
    // Has to be a copy: a reference into the list would dangle once deleteMessage removes the
    // element.
    const NotificationMessage middle = service.messages()[1];
    service.deleteMessage(middle.id);
    EXPECT_EQ(service.unreadCount(), 2);

    EXPECT_TRUE(service.restoreMessage(middle));
    // N1 returns between its neighbours rather than to the front, and as it was unread the count
    // goes from 2 back to 3.
    EXPECT_EQ(titles(), (std::vector<QString>{"N2", "N1", "N0"}));
    EXPECT_EQ(service.unreadCount(), 3);
    EXPECT_EQ(store.getAllMessages()[1].id, middle.id);
}

TEST_F(NotificationServiceTest, InitializeLoadsThenPurgesSoOldMessagesStayUntilARefresh)
{
    const QDateTime now = Time::parseIso(QStringLiteral("2025-06-30T12:00:00.000"));
    NotificationMessage old;
    old.id = QStringLiteral("old");
    old.title = QStringLiteral("Old");
    old.timestamp = now.addDays(-31);
    // Written straight to the store, so the service knows nothing of it until initialize loads the
    // rows.
    store.insertMessage(old);
    NotificationMessage recent = old;
    recent.id = QStringLiteral("recent");
    recent.title = QStringLiteral("Recent");
    recent.timestamp = now.addDays(-1);
    recent.isRead = true;
    store.insertMessage(recent);
    Clock::setFixed(now);

    LogCapture log;
    EXPECT_TRUE(service.initialize());
    EXPECT_TRUE(service.isInitialized());
    // The list was read before the purge, so it still shows the message of 31 days ago, while the
    // store below is already down to one row.
    EXPECT_EQ(titles(), (std::vector<QString>{"Recent", "Old"}));
    EXPECT_EQ(service.unreadCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("📬 Notification Service initialized (2 messages, 1 unread)")));
    EXPECT_EQ(store.getAllMessages().size(), 1u);

    // A second call does nothing.
    changes.clear();
    EXPECT_TRUE(service.initialize());
    EXPECT_EQ(changes.count(), 0);

    // Reads the store again, which drops Old from memory. Recent was stored as read, so no unread
    // message is left.
    EXPECT_TRUE(service.refresh());
    EXPECT_EQ(titles(), (std::vector<QString>{"Recent"}));
    EXPECT_EQ(service.unreadCount(), 0);
}

TEST_F(NotificationServiceTest, AStoreFailureLeavesMemoryAsItWas)
{
    // Goes in while the table still exists, so there is a message, a count and a read flag that
    // the failing calls could wrongly change.
    service.addSystemNotification(QStringLiteral("A"), QString());
    const QString id = service.messages()[0].id;
    breakStore();
    changes.clear();
    LogCapture log;

    EXPECT_FALSE(service.addSystemNotification(QStringLiteral("B"), QString()));
    EXPECT_FALSE(service.markAsRead(id));
    EXPECT_FALSE(service.markAllAsRead());
    EXPECT_FALSE(service.deleteMessage(id));
    EXPECT_FALSE(service.deleteAllMessages());
    EXPECT_FALSE(service.loadMessages());
    EXPECT_FALSE(service.initialize());

    // None of the seven calls may touch memory before the store has accepted the change; otherwise
    // B would appear, A would be read or gone, or the spy would have counted a signal.
    EXPECT_EQ(titles(), (std::vector<QString>{"A"}));
    EXPECT_EQ(service.unreadCount(), 1);
    EXPECT_FALSE(service.messages()[0].isRead);
    EXPECT_FALSE(service.isInitialized());
    EXPECT_EQ(changes.count(), 0);
    // One prefix for each failing call above, so an error cannot be reported under another
    // operation's text.
    for (const char* prefix :
         {"❌ Error adding message: ", "❌ Error marking message as read: ", "❌ Error marking all as read: ",
          "❌ Error deleting message: ", "❌ Error deleting all messages: ", "❌ Error loading messages: ",
          "❌ Error initializing notification service: "})
        EXPECT_TRUE(log.contains(QString::fromUtf8(prefix))) << prefix;
}
