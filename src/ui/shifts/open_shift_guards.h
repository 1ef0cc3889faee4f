#pragma once

#include <QWidget>
#include <functional>

// The two cloud checks a screen runs before it opens a shift, in this order:
// that the cloud service has no shift of this branch still open
// (ensureNoServerOpenShift, which shows its own dialog when it has), and the
// cloud cashier's sign-in on an enrolled till without one
// (promptCashierLoginIfNeeded). Each answers through `done`, true to go on;
// the screen stops the open on false.
//
// The cloud sync installs both. Until it does, there is no cloud shift to
// find and no cloud cashier to sign in (a till is not enrolled without the
// cloud sync), and both answer true at once.
//
// Threads: the UI thread only.
class OpenShiftGuards {
public:
    using Answer = std::function<void(bool)>;
    using Guard = std::function<void(QWidget* screen, Answer done)>;

    OpenShiftGuards() = delete;

    // An empty guard puts the default back.
    static void setServerOpenShiftGuard(Guard guard);
    static void setCashierLoginGuard(Guard guard);

    static void ensureNoServerOpenShift(QWidget* screen, Answer done);
    static void promptCashierLoginIfNeeded(QWidget* screen, Answer done);
};
