#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>

// Slows the guessing of passwords. After kFreeFailures (or the count given)
// failed tries for one user name, each further try has to wait longer after
// the last failure: 1, 2, 4 ... seconds, at most kLongestWait; a success for
// that name forgets its failures. Names count without letter case and the
// spaces around them, and a name no account has is slowed exactly as one
// that exists, so the waits tell nothing about which names exist. Held in
// memory only (a restart forgets it), for at most kMaxNames names (the one
// failed longest ago gives way). Time comes from Clock.
//
// Threads: any (one lock).
class SignInThrottle {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr std::chrono::seconds kLongestWait{30};
    static constexpr std::size_t kMaxNames = 1000;

    // freeFailures: how many failures in a row cost no wait.
    explicit SignInThrottle(int freeFailures = kFreeFailures) : freeFailures_(freeFailures) {}

    // How long a try for the name must still wait; zero when it may be made now.
    std::chrono::milliseconds waitFor(const QString& username) const;
    void failed(const QString& username);
    void succeeded(const QString& username);

    // The wait after that many failures in a row: zero up to freeFailures,
    // then 1 s, doubling up to kLongestWait.
    static std::chrono::milliseconds waitAfter(int failures, int freeFailures = kFreeFailures);

private:
    struct Failures {
        int count = 0;
        QDateTime last;
    };
    static QString keyOf(const QString& username);

    int freeFailures_;
    mutable std::mutex mutex_;
    std::map<QString, Failures> names_;
};
