#pragma once

#include <QObject>
#include <atomic>

// How many jobs are talking to a printer right now, so that screens can show
// that printing is in progress. Every blocking printer call of this area holds
// a Job while it runs.
//
// Threads: Job and activeJobs from any thread; activeJobsChanged is emitted
// on the thread whose job starts or ends, so a screen's connection is queued
// to the UI thread.
class PrintActivity : public QObject {
    Q_OBJECT

public:
    // The process's one instance (living on the application's thread).
    static PrintActivity& instance();

    int activeJobs() const { return active_.load(); }

    // Counts one job for its life.
    class Job {
    public:
        Job();
        ~Job();
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
    };

Q_SIGNALS:
    void activeJobsChanged(int count);

private:
    PrintActivity();
    void change(int delta);

    std::atomic<int> active_{0};
};
