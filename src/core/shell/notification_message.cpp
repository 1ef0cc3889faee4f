/*
 * Converts notifications between the record used in memory and the flat row kept in the database.
 * toMap writes the source as its name, the read flag as 0 or 1 and the metadata as JSON text, and
 * fromMap reverses this. fromMap throws on a bad id, text, time or metadata, but a bad source or
 * read flag falls back to system or unread.
 */
#include "core/shell/notification_message.h"

#include "core/common/pos_error.h"
#include "core/common/time.h"

namespace MessageSources {

QString name(MessageSource source)
{
    switch (source) {
        case MessageSource::system:
            return QStringLiteral("system");
        case MessageSource::teskNetwork:
            return QStringLiteral("teskNetwork");
        case MessageSource::teskAdmin:
            return QStringLiteral("teskAdmin");
    }
    // Reached only by a value outside the enumerators; a new source needs its own case above, or
    // it would be stored as "system".
    return QStringLiteral("system");
}

MessageSource fromName(const QString& text)
{
    // Searches the list all, so a source missing there would be read back as system. The match is
    // exact: "TeskAdmin" gives system, not teskAdmin.
    for (MessageSource source : all) {
        if (name(source) == text) return source;
    }
    return MessageSource::system;
}

QString toString(MessageSource source) { return QStringLiteral("MessageSource.") + name(source); }

}  // namespace MessageSources

namespace {

QString requireText(const Json& row, const char* key)
{
    // Looked up with find, so a missing key gives the same named error as a value of the wrong
    // type. Empty text passes.
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string())
        throw PosError(QStringLiteral("Notification row: %1 is not text").arg(QLatin1String(key)));
    return it->get<QString>();
}

}  // namespace

Json NotificationMessage::toMap() const
{
    Json row = Json::object();
    row["id"] = id;
    row["source"] = MessageSources::name(source);
    row["title"] = title;
    row["body"] = body;
    row["timestamp"] = timestampText();
    row["is_read"] = isRead ? 1 : 0;
    row["metadata"] = metadata ? Json(metadata->dump()) : Json(nullptr);
    return row;
}

NotificationMessage NotificationMessage::fromMap(const Json& row)
{
    if (!row.is_object()) throw PosError(QStringLiteral("Notification row is not an object"));
    NotificationMessage m;
    m.id = requireText(row, "id");
    const auto source = row.find("source");
    // An unknown origin does not cost the user the message, so no error is raised here.
    m.source = source != row.end() && source->is_string() ? MessageSources::fromName(source->get<QString>())
                                                          : MessageSource::system;
    m.title = requireText(row, "title");
    m.body = requireText(row, "body");
    const QString stamp = requireText(row, "timestamp");
    m.timestamp = Time::parseIso(stamp);
    if (!m.timestamp.isValid())
        throw PosError(QStringLiteral("Notification row: timestamp is not an ISO-8601 time: ") + stamp);
    const auto read = row.find("is_read");
    // Only the integer 1 means read; 0, 2, true or the text "1" all give unread.
    m.isRead = read != row.end() && read->is_number_integer() && read->get<long long>() == 1;
    const auto meta = row.find("metadata");
    if (meta != row.end() && !meta->is_null()) {
        if (!meta->is_string()) throw PosError(QStringLiteral("Notification row: metadata is not text"));
        const std::string text = meta->get<std::string>();
        // Empty text counts as no metadata, like null.
        if (!text.empty()) {
            // Text that does not parse fails the object test as well, so "[1]" and broken JSON
            // both throw, while "{}" is accepted.
            Json parsed = JsonText::parseOrDiscarded(QByteArray::fromStdString(text));
            if (!parsed.is_object()) throw PosError(QStringLiteral("Notification row: metadata is not a JSON object"));
            m.metadata = std::move(parsed);
        }
    }
    return m;
}

NotificationMessage NotificationMessage::copyWith(bool read) const
{
    // The id is copied too, so the result compares equal to the original.
    NotificationMessage copy = *this;
    copy.isRead = read;
    return copy;
}

QString NotificationMessage::timestampText() const { return Time::toLocalIso(timestamp); }

QString NotificationMessage::toString() const
{
    return QStringLiteral("NotificationMessage(id: ") + id + QStringLiteral(", source: ") +
           MessageSources::name(source) + QStringLiteral(", title: ") + title + QStringLiteral(", isRead: ") +
           (isRead ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')');
}
