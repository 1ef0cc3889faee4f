#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class SettingsService;
class SimpleDatabaseService;

// The main thread's two periodic timers: the cloud sync every 60 seconds and
// the snapshot tick every 300 seconds. Each first fires one period after it
// starts. The work runs on the thread pool, so a slow network never holds the
// window; a tick fires on schedule even while the previous one still runs.
class PeriodicTimers : public QObject {
    Q_OBJECT
public:
    explicit PeriodicTimers(SettingsService& settings, QObject* parent = nullptr);
    ~PeriodicTimers() override;

    void startSync(const QString& appVersion);
    void startSnapshot();
    void stop();

    // While a restore swaps the data folder the timers rest: the ones that
    // ran stop when it starts and start again, with their full period, when
    // it ends. The store calls from the restoring thread; the timers are
    // reached on their own thread.
    void followRestores(SimpleDatabaseService& store);
    void pause();
    void resume();

    const QTimer& syncTimer() const { return sync_; }
    const QTimer& snapshotTimer() const { return snapshot_; }

private:
    SettingsService& settings_;
    QString appVersion_;
    QTimer sync_;
    QTimer snapshot_;
    bool syncPaused_ = false;
    bool snapshotPaused_ = false;
    SimpleDatabaseService* store_ = nullptr;
    int restoreListener_ = -1;
};
