/*
 * Holds the futures of a screen's background work and its busy and loading flags, and fixes the
 * order in which the end of a read is announced. Loading is cleared before the callback and
 * loaded() run, so their handlers see isLoading() as false.
 */
#include "core/document_screens/document_screen_state.h"

#include <algorithm>

DocumentScreenState::DocumentScreenState(QObject* parent) : QObject(parent) {}

DocumentScreenState::~DocumentScreenState()
{
    for (QFuture<void>& f : work_) f.waitForFinished();
}

void DocumentScreenState::keep(QFuture<void> future)
{
    // Finished futures are dropped whenever a job is added, so the list does not grow over the
    // screen's lifetime.
    work_.erase(std::remove_if(work_.begin(), work_.end(), [](const QFuture<void>& f) { return f.isFinished(); }),
                work_.end());
    work_.push_back(std::move(future));
}

void DocumentScreenState::setBusy(bool busy)
{
    if (busy_ == busy) return;
    busy_ = busy;
    Q_EMIT busyChanged();
}

void DocumentScreenState::setLoading(bool loading)
{
    if (loading_ == loading) return;
    loading_ = loading;
    Q_EMIT busyChanged();
}

void DocumentScreenState::endLoad(const Ended& ended, const Outcome& outcome)
{
    setLoading(false);
    Q_EMIT changed();
    tell(ended, outcome);
    Q_EMIT loaded();
}

void DocumentScreenState::failLoad(const Ended& ended, const QString& message)
{
    setLoading(false);
    tell(ended, Outcome::failed(message));
    Q_EMIT loaded();
}

void DocumentScreenState::tell(const Ended& ended, const Outcome& outcome)
{
    if (ended) ended(outcome);
}
