/*
 * Keeps the notification list and its unread count in memory, in step with the database. Each
 * change runs inside guarded: the store is written first, then list and count, and then changed()
 * is emitted, so a database error leaves memory as it was and comes back as false instead of an
 * exception. New messages go to the front, which keeps the list newest first.
 */
#include "core/shell/notification_service.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"

#include <QUuid>
#include <algorithm>

namespace {

// Runs one operation; any error is logged after its prefix and reported as false.
template <typename Fn>
bool guarded(const QString& failurePrefix, Fn&& fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::line(failurePrefix + QString::fromUtf8(e.what()));
    } catch (...) {
        // A thrown value that is not a std::exception carries no text to log.
        Log::line(failurePrefix + QStringLiteral("unknown error"));
    }
    return false;
}

// Keeps the count between 0 and the given number of messages: with a limit of 3, a count of -1
// becomes 0 and 5 becomes 3.
int clampCount(int count, size_t limit) { return std::clamp(count, 0, static_cast<int>(limit)); }

}  // namespace

NotificationService& NotificationService::instance() { return SharedInstance<NotificationService>::get(); }

// The store cannot be copied, so it is held by reference and must outlive the service.
NotificationService::NotificationService(NotificationDatabaseService& store, QObject* parent)
    : QObject(parent),
      store_(store)
{}

// The pointer leads into messages_ and is valid only until the list next changes; null when the id
// is not held.
const NotificationMessage* NotificationService::find(const QString& id) const
{
    const auto it = std::find_if(messages_.begin(), messages_.end(), [&](const auto& m) { return m.id == id; });
    return it == messages_.end() ? nullptr : &*it;
}

std::vector<NotificationMessage>::iterator NotificationService::findIn(const QString& id)
{
    return std::find_if(messages_.begin(), messages_.end(), [&](const auto& m) { return m.id == id; });
}

bool NotificationService::initialize()
{
    // The flag is set after the cleanup has returned, so if that throws, a later call runs the
    // whole start again.
    if (initialized_) return true;
    return guarded(QStringLiteral("❌ Error initializing notification service: "), [&] {
        Log::line(QStringLiteral("📬 Initializing Notification Service..."));
        loadMessages();
        store_.deleteOldMessages();
        initialized_ = true;
        Log::line(QStringLiteral("📬 Notification Service initialized (%1 messages, %2 unread)")
                      .arg(messages_.size())
                      .arg(unreadCount_));
    });
}

bool NotificationService::loadMessages()
{
    return guarded(QStringLiteral("❌ Error loading messages: "), [&] {
        // Both are read before memory changes, so a failure leaves list and
        // count as they were, in agreement.
        auto messages = store_.getAllMessages();
        const int unread = store_.getUnreadCount();
        messages_ = std::move(messages);
        unreadCount_ = unread;
        Q_EMIT changed();
    });
}

bool NotificationService::addMessage(const QString& title, const QString& body, MessageSource source,
                                     const std::optional<Json>& metadata)
{
    return guarded(QStringLiteral("❌ Error adding message: "), [&] {
        NotificationMessage message;
        message.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        message.source = source;
        message.title = title;
        message.body = body;
        message.timestamp = Clock::now();
        message.isRead = false;
        message.metadata = metadata;
        store_.insertMessage(message);
        // Stamped just now, so its place is the front. The message is moved from here on, which is
        // why the log line below uses the title parameter.
        messages_.insert(messages_.begin(), std::move(message));
        ++unreadCount_;
        Q_EMIT changed();
        Log::line(QStringLiteral("📬 New notification added: ") + title);
    });
}

bool NotificationService::addSystemNotification(const QString& title, const QString& body,
                                                const std::optional<Json>& metadata)
{
    return addMessage(title, body, MessageSource::system, metadata);
}

bool NotificationService::addNetworkNotification(const QString& title, const QString& body,
                                                 const std::optional<Json>& metadata)
{
    return addMessage(title, body, MessageSource::teskNetwork, metadata);
}

bool NotificationService::addAdminNotification(const QString& title, const QString& body,
                                               const std::optional<Json>& metadata)
{
    return addMessage(title, body, MessageSource::teskAdmin, metadata);
}

bool NotificationService::restoreMessage(const NotificationMessage& message)
{
    return guarded(QStringLiteral("❌ Error adding message: "), [&] {
        store_.insertMessage(message);
        const size_t before = messages_.size();
        // Equality compares ids only, so this finds a held copy even when its read state or text
        // differs. Its share of the unread count is taken off before the restored message adds its
        // own: with 4 unread and both copies unread, the count goes to 3 and back to 4.
        const auto held = std::find(messages_.begin(), messages_.end(), message);
        if (held != messages_.end()) {
            if (!held->isRead) unreadCount_ = clampCount(unreadCount_ - 1, before);
            messages_.erase(held);
        }
        // Back at its place in the store's order: newest first by timestamp text.
        const QString stamp = message.timestampText();
        // Finds the first message that is strictly older. Restoring 10:00 into 12:00, 11:00, 09:00
        // puts it before 09:00; with none older it goes to the end, and among equal stamps it goes
        // last.
        const auto at = std::find_if(messages_.begin(), messages_.end(),
                                     [&](const NotificationMessage& m) { return m.timestampText() < stamp; });
        messages_.insert(at, message);
        if (!message.isRead) ++unreadCount_;
        Q_EMIT changed();
    });
}

bool NotificationService::markAsRead(const QString& id)
{
    return guarded(QStringLiteral("❌ Error marking message as read: "), [&] {
        store_.markAsRead(id);
        const auto it = findIn(id);
        // A message that is not held or already read leaves the count alone and emits nothing, yet
        // the call still reports success.
        if (it == messages_.end() || it->isRead) return;
        *it = it->copyWith(true);
        unreadCount_ = clampCount(unreadCount_ - 1, messages_.size());
        Q_EMIT changed();
    });
}

bool NotificationService::markAllAsRead()
{
    return guarded(QStringLiteral("❌ Error marking all as read: "), [&] {
        store_.markAllAsRead();
        for (auto& message : messages_) message = message.copyWith(true);
        unreadCount_ = 0;
        Q_EMIT changed();
    });
}

bool NotificationService::deleteMessage(const QString& id)
{
    return guarded(QStringLiteral("❌ Error deleting message: "), [&] {
        store_.deleteMessage(id);
        const auto it = findIn(id);
        // Thrown to leave through guarded, so an id not in the list is logged and reported as
        // false.
        if (it == messages_.end()) throw PosError(QStringLiteral("No notification with id ") + id);
        // Has to precede the erase, which invalidates the iterator; the limit is the list size
        // with this message still in it.
        if (!it->isRead) unreadCount_ = clampCount(unreadCount_ - 1, messages_.size());
        std::erase_if(messages_, [&](const NotificationMessage& m) { return m.id == id; });
        Q_EMIT changed();
    });
}

bool NotificationService::deleteAllMessages()
{
    return guarded(QStringLiteral("❌ Error deleting all messages: "), [&] {
        // Goes first, so that a failed delete leaves the list on screen matching the stored rows.
        store_.deleteAllMessages();
        messages_.clear();
        unreadCount_ = 0;
        Q_EMIT changed();
    });
}
