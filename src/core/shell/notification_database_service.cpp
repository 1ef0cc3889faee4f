/*
 * Stores the in-app notifications in their own SQLite file. Each operation goes through db(),
 * which opens the file on first use, making the folder, table and indexes where needed, and then
 * keeps returning the same connection. Messages are written as the row toMap builds and read back
 * through fromMap. Timestamps are kept as text, so both the newest-first order and the age limit
 * compare strings.
 */
#include "core/shell/notification_database_service.h"

#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/common/time.h"

#include <QDir>
#include <QFileInfo>

NotificationDatabaseService::NotificationDatabaseService(QString folder) : folder_(std::move(folder)) {}

QString NotificationDatabaseService::filePath() const
{
    return AppPaths::join(folder_.isEmpty() ? AppPaths::dataDir() : folder_, QString::fromLatin1(kFileName));
}

SqliteDatabase& NotificationDatabaseService::db()
{
    if (db_.isOpen()) return db_;
    const QString path = filePath();
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    SqliteOpenOptions options;
    options.version = kSchemaVersion;
    // Waits up to five seconds for a lock held by another connection before giving up as busy.
    options.onConfigure = [](SqliteDatabase& d) { d.exec("PRAGMA busy_timeout = 5000"); };
    // onCreate sets this through a reference, so it has to run before open returns.
    bool created = false;
    options.onCreate = [&created](SqliteDatabase& d, int) {
        d.exec(
            "CREATE TABLE notification_messages ("
            "id TEXT PRIMARY KEY, "
            "source TEXT NOT NULL, "
            "title TEXT NOT NULL, "
            "body TEXT NOT NULL, "
            "timestamp TEXT NOT NULL, "
            "is_read INTEGER NOT NULL DEFAULT 0, "
            "metadata TEXT)");
        d.exec("CREATE INDEX idx_is_read ON notification_messages(is_read)");
        d.exec("CREATE INDEX idx_timestamp ON notification_messages(timestamp DESC)");
        created = true;
    };
    // If open throws, db_ stays closed and the next operation tries again.
    db_ = SqliteDatabase::open(path, options);
    if (created) Log::line(QStringLiteral("📬 Notification database created"));
    return db_;
}

void NotificationDatabaseService::insertMessage(const NotificationMessage& message)
{
    // The row holds values ready to bind: is_read as 0 or 1, metadata as JSON text or null. A
    // replaced row takes its read state from this message too.
    const Json row = message.toMap();
    db().execute(
        "INSERT OR REPLACE INTO notification_messages "
        "(id, source, title, body, timestamp, is_read, metadata) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {row["id"], row["source"], row["title"], row["body"], row["timestamp"], row["is_read"], row["metadata"]});
    Log::line(QStringLiteral("📬 Notification inserted: ") + message.title);
}

std::vector<NotificationMessage> NotificationDatabaseService::getAllMessages()
{
    const auto rows = db().query("SELECT * FROM notification_messages ORDER BY timestamp DESC");
    std::vector<NotificationMessage> messages;
    messages.reserve(rows.size());
    for (const auto& row : rows) {
        try {
            messages.push_back(NotificationMessage::fromMap(row));
        } catch (const std::exception& e) {
            // The id itself may be what is missing or mistyped, so it is looked up with find and
            // left blank when absent.
            const auto id = row.find("id");
            Log::warn(QStringLiteral("Skipping unreadable notification ") +
                      (id != row.end() ? JsonText::toText(*id) : QString()) + QStringLiteral(": ") +
                      QString::fromUtf8(e.what()));
        }
    }
    return messages;
}

int NotificationDatabaseService::getUnreadCount()
{
    const auto rows = db().query("SELECT COUNT(*) as count FROM notification_messages WHERE is_read = 0");
    if (rows.empty()) return 0;
    const Json& count = rows.front()["count"];
    return count.is_number_integer() ? count.get<int>() : 0;
}

void NotificationDatabaseService::markAsRead(const QString& id)
{
    // An unknown id matches no row and is not an error.
    db().execute("UPDATE notification_messages SET is_read = 1 WHERE id = ?", {id});
    Log::line(QStringLiteral("📬 Message marked as read: ") + id);
}

void NotificationDatabaseService::markAllAsRead()
{
    // Touches just the rows that getUnreadCount counts.
    db().execute("UPDATE notification_messages SET is_read = 1 WHERE is_read = ?", {0});
    Log::line(QStringLiteral("📬 All messages marked as read"));
}

void NotificationDatabaseService::deleteMessage(const QString& id)
{
    db().execute("DELETE FROM notification_messages WHERE id = ?", {id});
    Log::line(QStringLiteral("📬 Message deleted: ") + id);
}

void NotificationDatabaseService::deleteAllMessages()
{
    db().execute("DELETE FROM notification_messages");
    Log::line(QStringLiteral("📬 All messages deleted"));
}

void NotificationDatabaseService::deleteOldMessages()
{
    // Written by the same function as the stored timestamps, so the text comparison sets like
    // against like. On the 31st at noon the cutoff is the 1st at noon, barring a clock change; a
    // row stamped exactly then stays.
    const QString cutoff = Time::toLocalIso(Clock::now().addSecs(-kRetentionSeconds));
    db().execute("DELETE FROM notification_messages WHERE timestamp < ?", {cutoff});
    Log::line(QStringLiteral("📬 Old messages deleted (older than 30 days)"));
}
