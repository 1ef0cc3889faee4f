/*
 * Runs two repeating timers whose ticks hand their work to AsyncRun, and rests them while a store
 * restores its data. Restore phases arrive through a listener and are queued to this object's
 * thread as a pause or a resume. The followed store must outlive this object, since the destructor
 * unregisters from it.
 */
#include "ui/shell/periodic_timers.h"

#include "core/common/async_run.h"
#include "core/data/simple_database_service.h"
#include "core/shell/periodic_work.h"

#include <QPointer>

PeriodicTimers::PeriodicTimers(SettingsService& settings, QObject* parent) : QObject(parent), settings_(settings)
{
    sync_.setInterval(PeriodicWork::kSyncIntervalMs);
    snapshot_.setInterval(PeriodicWork::kSnapshotIntervalMs);
    // Nothing is handed back: each tick logs its own failures.
    connect(&sync_, &QTimer::timeout, this, [this] {
        // The version is copied at each tick, so the work never reads the member from another
        // thread.
        AsyncRun::run(
            this, [version = appVersion_] { PeriodicWork::syncTick(version); }, [] {});
    });
    connect(&snapshot_, &QTimer::timeout, this, [this] {
        AsyncRun::run(
            this, [settings = &settings_] { PeriodicWork::snapshotTick(*settings); }, [] {});
    });
}

void PeriodicTimers::startSync(const QString& appVersion)
{
    appVersion_ = appVersion;
    sync_.start();
}

void PeriodicTimers::startSnapshot() { snapshot_.start(); }

void PeriodicTimers::stop()
{
    sync_.stop();
    snapshot_.stop();
}

PeriodicTimers::~PeriodicTimers()
{
    if (store_) store_->removeRestoreListener(restoreListener_);
}

void PeriodicTimers::pause()
{
    // The old flag is kept, so a second pause, which finds the timer already stopped, does not
    // forget that it ran.
    syncPaused_ = syncPaused_ || sync_.isActive();
    snapshotPaused_ = snapshotPaused_ || snapshot_.isActive();
    stop();
}

void PeriodicTimers::resume()
{
    if (syncPaused_) sync_.start();
    if (snapshotPaused_) snapshot_.start();
    // Cleared so that a further resume without a pause starts nothing.
    syncPaused_ = snapshotPaused_ = false;
}

void PeriodicTimers::followRestores(SimpleDatabaseService& store)
{
    if (store_) store_->removeRestoreListener(restoreListener_);
    store_ = &store;
    QPointer<PeriodicTimers> self(this);
    restoreListener_ = store.addRestoreListener([self](SimpleDatabaseService::RestorePhase phase) {
        const bool started = phase == SimpleDatabaseService::RestorePhase::Started;
        // Queued because a QTimer may only be started and stopped from its own thread.
        QMetaObject::invokeMethod(
            self.data(),
            [self, started] {
                if (!self) return;
                started ? self->pause() : self->resume();
            },
            Qt::QueuedConnection);
    });
}
