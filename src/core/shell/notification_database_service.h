#pragma once

#include "core/data/sqlite_database.h"
#include "core/shell/notification_message.h"

#include <QString>
#include <vector>

// notifications.db: the in-app notifications, apart from the core database.
// The connection is opened by the first operation and kept for the process.
// Errors of the database reach the caller; the notification service is the
// only caller and handles them.
//
// Threads: the UI thread (the notification service's), one call at a time;
// the connection is not shared between threads.
class NotificationDatabaseService {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kFileName = "notifications.db";
    static constexpr qint64 kRetentionSeconds = 30LL * 24 * 60 * 60;

    // A store in the given folder (created when missing); an empty folder
    // means the application's data folder, looked up on first use.
    explicit NotificationDatabaseService(QString folder = {});
    NotificationDatabaseService(const NotificationDatabaseService&) = delete;
    NotificationDatabaseService& operator=(const NotificationDatabaseService&) = delete;

    // The file the store uses.
    QString filePath() const;

    // Inserts the message; a stored row with the same id is replaced.
    void insertMessage(const NotificationMessage& message);
    // Every message, newest first. A row that cannot be read is skipped and
    // logged, so one damaged row does not hide the others.
    std::vector<NotificationMessage> getAllMessages();
    int getUnreadCount();
    void markAsRead(const QString& id);
    void markAllAsRead();
    void deleteMessage(const QString& id);
    void deleteAllMessages();
    // Deletes the messages older than 30 days.
    void deleteOldMessages();

private:
    SqliteDatabase& db();

    QString folder_;
    SqliteDatabase db_;
};
