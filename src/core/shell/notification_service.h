#pragma once

#include "core/shell/notification_database_service.h"
#include "core/shell/notification_message.h"

#include <QObject>
#include <optional>
#include <vector>

// The in-app notifications in memory, newest first, with the number of unread
// ones. Every change goes to the store first and to memory only when the store
// call succeeded; listeners are told through changed() after each change.
// No operation throws: a failure is logged, memory stays as it was and the
// operation returns false.
//
// Threads: the UI thread only (the list is read directly by the screens and
// changed() reaches them directly); work on another thread posts to it.
class NotificationService : public QObject {
    Q_OBJECT
public:
    // The graph's (see SharedInstance), for the registrations of the areas.
    static NotificationService& instance();

    explicit NotificationService(NotificationDatabaseService& store, QObject* parent = nullptr);

    const std::vector<NotificationMessage>& messages() const { return messages_; }
    int unreadCount() const { return unreadCount_; }
    bool isInitialized() const { return initialized_; }
    // The first message of the list with this id, or null.
    const NotificationMessage* find(const QString& id) const;

    // Once per process: loads the messages, then purges the store of those
    // older than 30 days.
    bool initialize();
    bool loadMessages();
    bool refresh() { return loadMessages(); }

    bool addMessage(const QString& title, const QString& body, MessageSource source,
                    const std::optional<Json>& metadata = std::nullopt);
    bool addSystemNotification(const QString& title, const QString& body,
                               const std::optional<Json>& metadata = std::nullopt);
    bool addNetworkNotification(const QString& title, const QString& body,
                                const std::optional<Json>& metadata = std::nullopt);
    bool addAdminNotification(const QString& title, const QString& body,
                              const std::optional<Json>& metadata = std::nullopt);
    // Puts a deleted message back as it was (the undo of a delete).
    bool restoreMessage(const NotificationMessage& message);

    bool markAsRead(const QString& id);
    bool markAllAsRead();
    bool deleteMessage(const QString& id);
    bool deleteAllMessages();

Q_SIGNALS:
    void changed();

private:
    std::vector<NotificationMessage>::iterator findIn(const QString& id);

    NotificationDatabaseService& store_;
    std::vector<NotificationMessage> messages_;
    int unreadCount_ = 0;
    bool initialized_ = false;
};
