/*
 * Keeps two replaceable guards for the whole process and routes both checks through run(), which
 * calls the installed guard or, with none, answers true.
 */
#include "ui/shifts/open_shift_guards.h"

namespace {

// A static inside a function is built on first use, so a guard can be installed however early the
// setter is called.
OpenShiftGuards::Guard& serverOpenShift()
{
    static OpenShiftGuards::Guard guard;
    return guard;
}

OpenShiftGuards::Guard& cashierLogin()
{
    static OpenShiftGuards::Guard guard;
    return guard;
}

void run(const OpenShiftGuards::Guard& guard, QWidget* screen, OpenShiftGuards::Answer done)
{
    if (guard) {
        // The guard takes over the answer and may give it later; without a guard, done runs before
        // run() returns.
        guard(screen, std::move(done));
    } else {
        done(true);
    }
}

}  // namespace

void OpenShiftGuards::setServerOpenShiftGuard(Guard guard) { serverOpenShift() = std::move(guard); }

void OpenShiftGuards::setCashierLoginGuard(Guard guard) { cashierLogin() = std::move(guard); }

void OpenShiftGuards::ensureNoServerOpenShift(QWidget* screen, Answer done)
{
    run(serverOpenShift(), screen, std::move(done));
}

void OpenShiftGuards::promptCashierLoginIfNeeded(QWidget* screen, Answer done)
{
    run(cashierLogin(), screen, std::move(done));
}
