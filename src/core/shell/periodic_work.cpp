#include "core/shell/periodic_work.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/settings/settings_service.h"

std::mutex PeriodicWork::mutex_;
PeriodicWork::Tasks PeriodicWork::tasks_;

namespace {

// Runs fn; a failure is logged as prefix followed by its text form.
template <typename Fn>
void logged(const QString& prefix, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        Log::line(prefix + PosError::displayOf(e));
    } catch (...) {
        Log::line(prefix + QStringLiteral("Exception: unknown error"));
    }
}

}  // namespace

void PeriodicWork::setTasks(Tasks tasks)
{
    std::lock_guard lock(mutex_);
    tasks_ = std::move(tasks);
}

PeriodicWork::Tasks PeriodicWork::tasks()
{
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
    logged(QStringLiteral("⏱ Cloud sync tick error: "), [&] {
        if (work.syncTick) work.syncTick(appVersion);
    });
}

void PeriodicWork::snapshotTick(const SettingsService& settings)
{
    const Tasks work = tasks();
    logged(QStringLiteral("⏱ Periodic sync error: "), [&] {
        Log::tick(QStringLiteral("Periodic sync: emitting snapshot + flushing outbox..."));
        if (work.financialSnapshot) work.financialSnapshot();
        const QString token = outboxToken(settings);
        if (work.outboxDelivery) work.outboxDelivery(token);
    });
    logged(QStringLiteral("⏱ Cloud stock snapshot error: "), [&] {
        if (work.stockSnapshot) work.stockSnapshot();
    });
}

void PeriodicWork::onConnectionStatus(bool connected, const QString& appVersion, const SettingsService& settings)
{
    if (!connected) return;
    const Tasks work = tasks();
    logged(QStringLiteral("❌ Error flushing outbox on reconnect: "), [&] {
        const QString token = outboxToken(settings);
        if (work.outboxDelivery) work.outboxDelivery(token);
    });
    logged(QStringLiteral("❌ Error running cloud sync tick on reconnect: "), [&] {
        if (work.syncTick) work.syncTick(appVersion);
    });
}
