/*
 * Feeds log lines into a list behind a mutex, so a test can read them while other threads still
 * log.
 */
#include "log_capture.h"

#include "core/common/log.h"

#include <QMutex>

struct LogCapture::State {
    mutable QMutex mutex;
    QStringList lines;
};

LogCapture::LogCapture() : state_(new State)
{
    State* s = state_;
    Log::setSink([s](const QString& line) {
        QMutexLocker lock(&s->mutex);
        s->lines << line;
    });
}

LogCapture::~LogCapture()
{
    // The sink holds the raw state pointer, so it is replaced before the state goes.
    Log::setSink({});
    delete state_;
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&state_->mutex);
    return state_->lines;
}

bool LogCapture::contains(const QString& fragment) const
{
    const QStringList all = lines();
    for (const auto& l : all) {
        if (l.contains(fragment)) return true;
    }
    return false;
}
