#pragma once

#include <QString>
#include <functional>

// One console line per event, opened by the symbol of its kind:
// 🚀 a start-up step, ✅ success, ⚠️ a warning carried on from, ❌ a failure,
// ⏱ a periodic task, ⛔ a refusal to start. Secrets never reach a log line.
namespace Log {

void line(const QString& text);

inline void start(const QString& text) { line(QStringLiteral("🚀 ") + text); }
inline void ok(const QString& text) { line(QStringLiteral("✅ ") + text); }
inline void warn(const QString& text) { line(QStringLiteral("⚠️ ") + text); }
inline void fail(const QString& text) { line(QStringLiteral("❌ ") + text); }
inline void tick(const QString& text) { line(QStringLiteral("⏱ ") + text); }
inline void stop(const QString& text) { line(QStringLiteral("⛔ ") + text); }
inline void info(const QString& text) { line(text); }

// Tests capture the lines; an empty sink writes to standard error again.
using Sink = std::function<void(const QString&)>;
void setSink(Sink sink);

}  // namespace Log
