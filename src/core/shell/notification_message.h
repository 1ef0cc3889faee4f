#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <optional>

// Where a notification comes from. The order is the order of the centre's
// filter chips.
enum class MessageSource { system, teskNetwork, teskAdmin };

namespace MessageSources {

// Every source in its order.
inline constexpr MessageSource all[] = {MessageSource::system, MessageSource::teskNetwork, MessageSource::teskAdmin};

// The stored name: "system", "teskNetwork", "teskAdmin".
QString name(MessageSource source);
// The source of a stored name; system for any other text.
MessageSource fromName(const QString& name);
// "MessageSource." followed by the name.
QString toString(MessageSource source);

}  // namespace MessageSources

// One in-app notification. Immutable: the read copy is made with copyWith.
struct NotificationMessage {
    QString id;
    MessageSource source = MessageSource::system;
    QString title;
    QString body;
    QDateTime timestamp;
    bool isRead = false;
    // Details for the notification's action; a JSON object when present.
    std::optional<Json> metadata;

    // The row of notification_messages.
    Json toMap() const;
    // A record from a row. Throws PosError when the id, title, body or
    // timestamp is not text, the timestamp is not ISO-8601, or the metadata is
    // neither null/empty nor text holding a JSON object.
    static NotificationMessage fromMap(const Json& row);

    // The same message with isRead replaced.
    NotificationMessage copyWith(bool read) const;

    // The timestamp as stored: local ISO-8601 with milliseconds.
    QString timestampText() const;

    QString toString() const;

    // Two notifications are the same when their ids are.
    bool operator==(const NotificationMessage& other) const { return id == other.id; }
};

inline size_t qHash(const NotificationMessage& message, size_t seed = 0) noexcept { return qHash(message.id, seed); }

template <>
struct std::hash<NotificationMessage> {
    size_t operator()(const NotificationMessage& message) const noexcept { return qHash(message.id); }
};
