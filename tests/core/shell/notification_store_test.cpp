/*
 * Checks the SQLite store behind notifications and the conversion between a message and its row.
 * Messages go in through the store, or as raw rows through a second connection when they must hold
 * values the message type cannot express, and are read back as lists, counts and log lines. The
 * tests fix the schema, the rules for reading a row, the order of the list, the retention limit,
 * and which errors are logged and which reach the caller.
 */
#include "core/common/app_paths.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/sqlite_database.h"
#include "core/shell/notification_database_service.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Title and body are built from the id, so expected texts can be worked out from it: id a gives
// Title a and Body a.
NotificationMessage message(const QString& id, const QDateTime& at, bool read = false,
                            std::optional<Json> metadata = std::nullopt)
{
    NotificationMessage m;
    m.id = id;
    m.source = MessageSource::teskNetwork;
    m.title = QStringLiteral("Title ") + id;
    m.body = QStringLiteral("Body ") + id;
    m.timestamp = at;
    m.isRead = read;
    m.metadata = std::move(metadata);
    return m;
}

// Writes a row as another writer might have left it.
void insertRaw(const QString& file, const SqlParams& values)
{
    // Opens a second connection to the store's file and so skips the conversion in insertMessage.
    // The values are bound by position and must follow the column order in the statement.
    SqliteDatabase raw = SqliteDatabase::openPlain(file);
    raw.execute(
        "INSERT INTO notification_messages (id, source, title, body, timestamp, is_read, metadata) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        values);
}

// Keeps the order of the list, so one comparison checks which messages came back and in what
// sequence.
std::vector<QString> ids(const std::vector<NotificationMessage>& messages)
{
    std::vector<QString> out;
    for (const auto& m : messages) out.push_back(m.id);
    return out;
}

// The data folder is set up before the test body runs, so a store built there puts its file into
// the temporary folder. Each test that needs a store builds its own.
class NotificationStore : public ::testing::Test {
protected:
    void TearDown() override { Clock::reset(); }
    TempDataFolder home;
};

}  // namespace

TEST_F(NotificationStore, CreatesItsFileInTheDataFolderWhateverTheWorkingDirectory)
{
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    // The working directory belongs to the whole process, so it is put back below, before the
    // temporary directory is removed.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    LogCapture log;
    {
        // The block ends the store's life before its file is inspected through another connection.
        NotificationDatabaseService store;
        EXPECT_EQ(store.getUnreadCount(), 0);
    }
    QDir::setCurrent(previous);

    const QString file = AppPaths::dataDir() + QStringLiteral("/notifications.db");
    ASSERT_TRUE(QFileInfo::exists(file));
    // Had the store used a relative path, its file would have landed here.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("📬 Notification database created")));

    SqliteDatabase raw = SqliteDatabase::openPlain(file);
    EXPECT_EQ(raw.userVersion(), 1);
    std::vector<std::string> columns;
    for (const auto& row : raw.query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)",
                                     {"notification_messages"}))
        columns.push_back(row["name"].get<std::string>() + " " + row["type"].get<std::string>() +
                          (row["notnull"] == 1 ? " NOT NULL" : "") + (row["pk"] == 1 ? " PK" : "") +
                          (row["dflt_value"].is_null() ? "" : " DEFAULT " + row["dflt_value"].get<std::string>()));
    EXPECT_EQ(columns, (std::vector<std::string>{"id TEXT PK", "source TEXT NOT NULL", "title TEXT NOT NULL",
                                                 "body TEXT NOT NULL", "timestamp TEXT NOT NULL",
                                                 "is_read INTEGER NOT NULL DEFAULT 0", "metadata TEXT"}));
    // SQLite creates an index of its own for the TEXT primary key and stores no SQL for it. The
    // null test leaves that one out, so only the two declared indexes are counted.
    const auto indexes =
        raw.query("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name");
    ASSERT_EQ(indexes.size(), 2u);
    EXPECT_EQ(indexes[0]["sql"], "CREATE INDEX idx_is_read ON notification_messages(is_read)");
    EXPECT_EQ(indexes[1]["sql"], "CREATE INDEX idx_timestamp ON notification_messages(timestamp DESC)");
}

TEST_F(NotificationStore, RowFormRoundTripsAndWritesNullWithoutMetadata)
{
    const QDateTime at = Time::parseIso(QStringLiteral("2025-03-04T05:06:07.089"));
    const NotificationMessage plain = message(QStringLiteral("a"), at);
    const Json row = plain.toMap();
    // Comparing the text also fixes the key order, the flag as the number 0 rather than false, and
    // metadata as an explicit null rather than a missing key.
    EXPECT_EQ(row.dump(), R"({"id":"a","source":"teskNetwork","title":"Title a","body":"Body a",)"
                          R"("timestamp":"2025-03-04T05:06:07.089","is_read":0,"metadata":null})");

    const NotificationMessage withMeta = message(QStringLiteral("b"), at, true, Json{{"type", "optional_update"}});
    const NotificationMessage back = NotificationMessage::fromMap(withMeta.toMap());
    // Comparing the row forms covers every column; equality and hash are checked separately below.
    EXPECT_EQ(back.toMap(), withMeta.toMap());
    EXPECT_EQ(back.toString(), "NotificationMessage(id: b, source: teskNetwork, title: Title b, isRead: true)");
    // This form carries the type name in front, whereas the message's own text above shows the
    // bare source.
    EXPECT_EQ(MessageSources::toString(MessageSource::teskAdmin), "MessageSource.teskAdmin");
    EXPECT_TRUE(withMeta == back);
    EXPECT_EQ(qHash(withMeta), qHash(back));
}

TEST_F(NotificationStore, ReadsStoredValuesByTheRowRules)
{
    // A null source or isRead means that the key is left out of the row, while a null metadata is
    // written as null.
    struct Case {
        const char* what;
        Json source;
        Json isRead;
        Json metadata;
        MessageSource wantSource;
        bool wantRead;
        std::optional<Json> wantMetadata;
    };
    // Reading is lenient here: an unknown or missing source becomes system, and only the number 1
    // means read, so 2 and the text 1 both give unread. Empty metadata text counts as no metadata.
    const std::vector<Case> cases = {
        {"known source, read", "teskAdmin", 1, nullptr, MessageSource::teskAdmin, true, std::nullopt},
        {"unknown source", "printer", 0, nullptr, MessageSource::system, false, std::nullopt},
        {"missing source", Json(), 0, nullptr, MessageSource::system, false, std::nullopt},
        {"is_read 2", "system", 2, nullptr, MessageSource::system, false, std::nullopt},
        {"is_read text 1", "system", "1", nullptr, MessageSource::system, false, std::nullopt},
        {"is_read missing", "system", Json(), nullptr, MessageSource::system, false, std::nullopt},
        {"metadata empty text", "system", 0, "", MessageSource::system, false, std::nullopt},
        {"metadata object", "system", 0, R"({"type":"optional_update","n":1})", MessageSource::system, false,
         Json{{"type", "optional_update"}, {"n", 1}}},
    };
    for (const auto& c : cases) {
        Json row = {{"id", "x"}, {"title", "t"}, {"body", "b"}, {"timestamp", "2025-01-31T14:05:09.123"}};
        if (!c.source.is_null()) row["source"] = c.source;
        if (!c.isRead.is_null()) row["is_read"] = c.isRead;
        row["metadata"] = c.metadata;
        const NotificationMessage m = NotificationMessage::fromMap(row);
        EXPECT_EQ(m.source, c.wantSource) << c.what;
        EXPECT_EQ(m.isRead, c.wantRead) << c.what;
        EXPECT_EQ(m.metadata, c.wantMetadata) << c.what;
    }
}

TEST_F(NotificationStore, RejectsRowsThatBreakTheReadingRules)
{
    const Json good = {
        {"id", "x"},    {"source", "system"}, {"title", "t"}, {"body", "b"}, {"timestamp", "2025-01-31T14:05:09.123"},
        {"is_read", 0}, {"metadata", nullptr}};
    // A list of pairs rather than a map, because timestamp and metadata occur more than once. The
    // text [1,2] is valid JSON and is still refused, since metadata must be an object.
    const std::vector<std::pair<const char*, Json>> breaks = {
        {"id", 7},         {"title", nullptr},    {"body", Json::array()},  {"timestamp", "yesterday"},
        {"timestamp", 12}, {"metadata", "[1,2]"}, {"metadata", "not json"}, {"metadata", 3},
    };
    for (const auto& [key, value] : breaks) {
        // Starts from the valid row each time, so exactly one broken value can cause the
        // exception.
        Json row = good;
        row[key] = value;
        EXPECT_THROW(NotificationMessage::fromMap(row), PosError) << key << " = " << value.dump();
    }
}

TEST_F(NotificationStore, ListsNewestFirstAndReplacesARowWithTheSameId)
{
    NotificationDatabaseService store;
    const QDateTime t0 = Time::parseIso(QStringLiteral("2025-05-01T10:00:00.000"));
    // Inserted in neither ascending nor descending time order, so the expected list can only come
    // from sorting by timestamp.
    store.insertMessage(message(QStringLiteral("old"), t0));
    store.insertMessage(message(QStringLiteral("new"), t0.addSecs(60)));
    store.insertMessage(message(QStringLiteral("mid"), t0.addSecs(30), true));
    EXPECT_EQ(ids(store.getAllMessages()), (std::vector<QString>{"new", "mid", "old"}));
    EXPECT_EQ(store.getUnreadCount(), 2);

    NotificationMessage changed = message(QStringLiteral("old"), t0, true);
    changed.title = QStringLiteral("Changed");
    // The same id replaces the row: the size stays 3, and as the new version is read the unread
    // count falls from 2 to 1.
    store.insertMessage(changed);
    const auto all = store.getAllMessages();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.back().title, "Changed");
    EXPECT_EQ(store.getUnreadCount(), 1);
}

TEST_F(NotificationStore, ChangesOnMissingRowsChangeNothingAndStillLog)
{
    NotificationDatabaseService store;
    store.insertMessage(message(QStringLiteral("a"), Clock::now()));
    LogCapture log;
    store.markAsRead(QStringLiteral("nope"));
    store.deleteMessage(QStringLiteral("nope"));
    EXPECT_EQ(store.getUnreadCount(), 1);
    // Compares the whole log, so it also shows that the insert before the capture and the count
    // query add no line.
    EXPECT_EQ(log.lines(), (QStringList{"📬 Message marked as read: nope", "📬 Message deleted: nope"}));

    store.markAllAsRead();
    store.markAllAsRead();
    EXPECT_EQ(store.getUnreadCount(), 0);
    store.deleteAllMessages();
    EXPECT_TRUE(store.getAllMessages().empty());
    // Skips the two lines already checked. The repeated line shows that marking all is logged even
    // when nothing was left unread.
    EXPECT_EQ(log.lines().mid(2), (QStringList{"📬 All messages marked as read", "📬 All messages marked as read",
                                               "📬 All messages deleted"}));
}

TEST_F(NotificationStore, RetentionKeepsTheCutOffAndDeletesAMicrosecondOlder)
{
    NotificationDatabaseService store;
    const QDateTime now = Time::parseIso(QStringLiteral("2025-06-30T12:00:00.000"));
    Clock::setFixed(now);
    // Thirty days are 2,592,000 seconds. A row with exactly this timestamp must survive the purge.
    const QString cutoff = Time::toLocalIso(now.addSecs(-30 * 24 * 3600));
    store.insertMessage(message(QStringLiteral("fresh"), now));
    insertRaw(store.filePath(), {"at-cutoff", "system", "t", "b", cutoff, 0, nullptr});
    // QDateTime holds only milliseconds, so the microseconds are added as text: one millisecond
    // before the limit ends in 59.999, and the appended digits make it 59.999999, a single
    // microsecond too old.
    insertRaw(store.filePath(), {"micro-older", "system", "t", "b",
                                 Time::toLocalIso(now.addSecs(-30 * 24 * 3600).addMSecs(-1)) + "999", 0, nullptr});
    LogCapture log;
    store.deleteOldMessages();
    EXPECT_EQ(ids(store.getAllMessages()), (std::vector<QString>{"fresh", "at-cutoff"}));
    EXPECT_TRUE(log.contains(QStringLiteral("📬 Old messages deleted (older than 30 days)")));
}

TEST_F(NotificationStore, AnUnreadableRowIsSkippedAndLoggedNotTheWholeList)
{
    NotificationDatabaseService store;
    store.insertMessage(message(QStringLiteral("good"), Clock::now()));
    // The two bad rows fail on different fields, one on its timestamp and one on metadata that is
    // an array. Each is dropped and logged by id, and the good row must still come back.
    insertRaw(store.filePath(), {"bad-time", "system", "t", "b", "last tuesday", 0, nullptr});
    insertRaw(store.filePath(), {"bad-meta", "system", "t", "b", "2025-01-01T00:00:00.000", 0, "[1]"});
    LogCapture log;
    EXPECT_EQ(ids(store.getAllMessages()), (std::vector<QString>{"good"}));
    EXPECT_TRUE(log.contains(QStringLiteral("Skipping unreadable notification bad-time")));
    EXPECT_TRUE(log.contains(QStringLiteral("Skipping unreadable notification bad-meta")));
}

TEST_F(NotificationStore, AFailingDatabaseReachesTheCaller)
{
    NotificationDatabaseService store;
    store.insertMessage(message(QStringLiteral("a"), Clock::now()));
    // Drops the table behind the open store, so its next statements fail. Unlike a single bad row,
    // such an error must not be swallowed as an empty list; the notification service relies on the
    // exception to return false.
    SqliteDatabase::openPlain(store.filePath()).exec("DROP TABLE notification_messages");
    EXPECT_ANY_THROW(store.getAllMessages());
    EXPECT_ANY_THROW(store.insertMessage(message(QStringLiteral("b"), Clock::now())));
}
