/*
 * Keeps one process-wide set of task functions and runs them for the timers, the reconnect handler
 * and the user's own sync. Each run first copies the set under the mutex, then calls the tasks
 * through loggedCall with the mutex released. Steps that share one loggedCall depend on each
 * other: the first exception skips the rest of that block, while the next block still runs.
 */
#include "core/shell/periodic_work.h"

#include "core/common/log.h"
#include "core/common/logged_call.h"
#include "core/settings/settings_service.h"

std::mutex PeriodicWork::mutex_;
PeriodicWork::Tasks PeriodicWork::tasks_;

void PeriodicWork::setTasks(Tasks tasks)
{
    std::lock_guard lock(mutex_);
    tasks_ = std::move(tasks);
}

PeriodicWork::Tasks PeriodicWork::tasks()
{
    // The lock covers only the copy, so a slow task blocks nobody and a task may itself call
    // setTasks; a run under way keeps the old set.
    std::lock_guard lock(mutex_);
    return tasks_;
}

QString PeriodicWork::outboxToken(const SettingsService& settings)
{
    return settings.getAuthToken().value_or(QString());
}

void PeriodicWork::syncTick(const QString& appVersion)
{
    const Tasks work = tasks();
    loggedCall(QStringLiteral("⏱ Cloud sync tick error: "), [&] {
        if (work.syncTick) work.syncTick(appVersion);
    });
}

void PeriodicWork::snapshotTick(const SettingsService& settings)
{
    const Tasks work = tasks();
    loggedCall(QStringLiteral("⏱ Periodic sync error: "), [&] {
        Log::tick(QStringLiteral("Periodic sync: emitting snapshot + flushing outbox..."));
        if (work.financialSnapshot) work.financialSnapshot();
        // Read after the snapshot and passed on even when empty, unlike in syncNow.
        const QString token = outboxToken(settings);
        if (work.outboxDelivery) work.outboxDelivery(token);
    });
    loggedCall(QStringLiteral("⏱ Cloud stock snapshot error: "), [&] {
        if (work.stockSnapshot) work.stockSnapshot();
    });
}

void PeriodicWork::syncNow(const SettingsService& settings)
{
    const Tasks work = tasks();
    loggedCall(QStringLiteral("❌ Sync now: snapshot error: "), [&] {
        if (work.financialSnapshot) work.financialSnapshot();
    });
    loggedCall(QStringLiteral("❌ Sync now: outbox error: "), [&] {
        const QString token = outboxToken(settings);
        // Without a stored token the delivery is left out altogether.
        if (!token.isEmpty() && work.outboxDelivery) work.outboxDelivery(token);
    });
}

void PeriodicWork::onConnectionStatus(bool connected, const QString& appVersion, const SettingsService& settings)
{
    if (!connected) return;
    const Tasks work = tasks();
    loggedCall(QStringLiteral("❌ Error flushing outbox on reconnect: "), [&] {
        const QString token = outboxToken(settings);
        if (work.outboxDelivery) work.outboxDelivery(token);
    });
    loggedCall(QStringLiteral("❌ Error running cloud sync tick on reconnect: "), [&] {
        if (work.syncTick) work.syncTick(appVersion);
    });
}
