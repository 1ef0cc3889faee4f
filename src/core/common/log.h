#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QLoggingCategory;

// One console line per event, opened by the symbol of its kind:
// 🚀 a start-up step, ✅ success, ⚠️ a warning carried on from, ❌ a failure,
// ⏱ a periodic task, ⛔ a refusal to start. Secrets never reach a log line.
//
// Every line belongs to the area that writes it, through one logging
// category per area: "vaxel.<area>" (vaxel.checkout, vaxel.till), which the
// build names for each area's library (VAXEL_LOG_AREA). start, ok, tick,
// info and line are info lines; warn is a warning; fail, stop and error are
// critical lines (error for a failure whose text carries no symbol, "Error
// loading …"). They are on unless the logging rules turn them off. Debug
// lines (the trace lines marked DEBUG) are off unless asked for:
// QT_LOGGING_RULES="vaxel.till.debug=true", or "vaxel.*.debug=true" for
// every area.
//
// Threads: any thread.
namespace Log {

// The category named name ("vaxel.till"), made on the first request; debug
// is off in it unless the logging rules turn it on.
const QLoggingCategory& category(const char* name);

// Whether area lets lines of level through.
bool enabled(const QLoggingCategory& area, QtMsgType level);

// Writes text as one line when area lets lines of that level through.
void write(const QLoggingCategory& area, QtMsgType level, const QString& text);

// Tests capture the lines; an empty sink writes to standard error again.
using Sink = std::function<void(const QString&)>;
void setSink(Sink sink);

}  // namespace Log

#ifndef VAXEL_LOG_AREA
#define VAXEL_LOG_AREA "vaxel"
#endif

namespace Log {
// File-local on purpose: each file writes under the area of the library it
// is built into.
namespace {

inline const QLoggingCategory& area()
{
    static const QLoggingCategory& c = category(VAXEL_LOG_AREA);
    return c;
}

inline void line(const QString& text) { write(area(), QtInfoMsg, text); }

inline void start(const QString& text) { write(area(), QtInfoMsg, QStringLiteral("🚀 ") + text); }
inline void ok(const QString& text) { write(area(), QtInfoMsg, QStringLiteral("✅ ") + text); }
inline void warn(const QString& text) { write(area(), QtWarningMsg, QStringLiteral("⚠️ ") + text); }
inline void fail(const QString& text) { write(area(), QtCriticalMsg, QStringLiteral("❌ ") + text); }
inline void tick(const QString& text) { write(area(), QtInfoMsg, QStringLiteral("⏱ ") + text); }
inline void stop(const QString& text) { write(area(), QtCriticalMsg, QStringLiteral("⛔ ") + text); }
inline void info(const QString& text) { write(area(), QtInfoMsg, text); }
inline void error(const QString& text) { write(area(), QtCriticalMsg, text); }

// Whether debug lines of this file's area are asked for; a line that takes
// work to build is built only then.
inline bool debugOn() { return enabled(area(), QtDebugMsg); }
inline void debug(const QString& text) { write(area(), QtDebugMsg, text); }

}  // namespace
}  // namespace Log
