#pragma once

#include <QString>
#include <functional>
#include <mutex>

class SettingsService;

// The work of the main thread's periodic timers and of the reconnect
// handler. The cloud sync, the ledger and the older outbox register their
// tasks; an empty task is skipped. Every failure is logged and swallowed.
//
// Threads: any thread (the tasks are guarded); the timers run the ticks on
// the UI thread.
class PeriodicWork {
public:
    static constexpr int kSyncIntervalMs = 60 * 1000;
    static constexpr int kSnapshotIntervalMs = 300 * 1000;

    using Task = std::function<void()>;
    using VersionTask = std::function<void(const QString& appVersion)>;
    using TokenTask = std::function<void(const QString& token)>;

    struct Tasks {
        // One cloud sync cycle with the application's version.
        VersionTask syncTick;
        // The periodic financial snapshot event.
        Task financialSnapshot;
        // Delivers the older outbox with the older cloud account's token.
        TokenTask outboxDelivery;
        // Queues and delivers the stock snapshot.
        Task stockSnapshot;
    };

    static void setTasks(Tasks tasks);
    static Tasks tasks();

    // Every 60 seconds.
    static void syncTick(const QString& appVersion);
    // Every 300 seconds, in two halves that fail separately.
    static void snapshotTick(const SettingsService& settings);
    // A sync the user starts on a till that is not enrolled (the sync
    // indicator's tap): the financial snapshot, then the older outbox's
    // delivery when an account token is stored. Each half's failure is logged
    // and swallowed, and the delivery runs after a failed snapshot.
    static void syncNow(const SettingsService& settings);
    // For each change of the older cloud service's connection.
    static void onConnectionStatus(bool connected, const QString& appVersion, const SettingsService& settings);

private:
    static QString outboxToken(const SettingsService& settings);

    static std::mutex mutex_;
    static Tasks tasks_;
};
