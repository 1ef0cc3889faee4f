#include "ui/shell/periodic_timers.h"

#include "core/shell/periodic_work.h"

#include <QtConcurrent/QtConcurrentRun>

PeriodicTimers::PeriodicTimers(SettingsService& settings, QObject* parent) : QObject(parent), settings_(settings)
{
    sync_.setInterval(PeriodicWork::kSyncIntervalMs);
    snapshot_.setInterval(PeriodicWork::kSnapshotIntervalMs);
    connect(&sync_, &QTimer::timeout, this, [this] {
        (void)QtConcurrent::run([version = appVersion_] { PeriodicWork::syncTick(version); });
    });
    connect(&snapshot_, &QTimer::timeout, this, [this] {
        (void)QtConcurrent::run([settings = &settings_] { PeriodicWork::snapshotTick(*settings); });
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
