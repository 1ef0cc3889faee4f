#pragma once

#include "core/common/log.h"

// Checks a condition that only a programmer's error can make false: a state
// the code is never meant to reach. When it is false, one line in the log of
// the file's area names the condition, the file and the line, and the
// program goes on: no build stops for it. The macro is the condition's
// value, so that the caller can step around the state it did not expect:
//
//     if (!VAXEL_CHECK(receiver)) return;
#define VAXEL_CHECK(condition) \
    (static_cast<bool>(condition) ? true : (::Check::failed(::Log::area(), #condition, __FILE__, __LINE__), false))

namespace Check {

// Writes the line of a failed check ("❌ Check failed: ready at src/x.cpp:12").
void failed(const QLoggingCategory& area, const char* condition, const char* file, int line);

}  // namespace Check
