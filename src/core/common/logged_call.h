#pragma once

#include "core/common/log.h"
#include "core/common/pos_error.h"

#include <QString>

// Runs fn; a failure is written as one log line, prefix followed by the
// error's text form, and goes no further.
template <typename Fn>
void loggedCall(const QString& prefix, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(prefix + PosError::displayOf(e));
    } catch (...) {
        Log::error(prefix + QStringLiteral("Exception: unknown error"));
    }
}
