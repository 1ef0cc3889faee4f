/*
 * Keeps, per normalized user name, a failure count and the time of the last failure, and works out
 * the remaining wait from them on request. Nothing sleeps here: the caller asks waitFor() before a
 * try and reports its outcome with failed() or succeeded().
 */
#include "core/users/sign_in_throttle.h"

#include "core/common/time.h"

#include <algorithm>

std::chrono::milliseconds SignInThrottle::waitAfter(int failures, int freeFailures)
{
    if (failures < freeFailures) return std::chrono::milliseconds(0);
    // The cap keeps the shift and the conversion to milliseconds within 64 bits. With 5 free
    // failures, the 5th gives 1 s, the 7th 4 s, and the 10th 32 s, cut to 30 s below.
    const int doublings = std::min(failures - freeFailures, 30);
    const std::chrono::milliseconds wait = std::chrono::seconds(1) * (std::int64_t(1) << doublings);
    return std::min<std::chrono::milliseconds>(wait, kLongestWait);
}

QString SignInThrottle::keyOf(const QString& username) { return username.trimmed().toLower(); }

std::chrono::milliseconds SignInThrottle::waitFor(const QString& username) const
{
    std::lock_guard lock(mutex_);
    const auto found = names_.find(keyOf(username));
    if (found == names_.end()) return std::chrono::milliseconds(0);
    const qint64 since = found->second.last.msecsTo(Clock::now());
    // A clock set back makes the elapsed time negative; counting it as zero keeps the wait from
    // growing past its limit.
    const qint64 left = waitAfter(found->second.count, freeFailures_).count() - std::max<qint64>(since, 0);
    return std::chrono::milliseconds(std::max<qint64>(left, 0));
}

void SignInThrottle::failed(const QString& username)
{
    std::lock_guard lock(mutex_);
    const QString key = keyOf(username);
    // Only a new name can push another out; a name already held just counts on.
    if (!names_.count(key) && names_.size() >= kMaxNames) {
        const auto oldest = std::min_element(
            names_.begin(), names_.end(), [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
        names_.erase(oldest);
    }
    Failures& failures = names_[key];
    ++failures.count;
    failures.last = Clock::now();
}

void SignInThrottle::succeeded(const QString& username)
{
    std::lock_guard lock(mutex_);
    names_.erase(keyOf(username));
}
