#include "core/common/log.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QMutex>
#include <cstdio>
#include <map>
#include <memory>

namespace {

QMutex& logMutex()
{
    static QMutex m;
    return m;
}

Log::Sink& logSink()
{
    static Log::Sink sink;
    return sink;
}

}  // namespace

namespace Log {

const QLoggingCategory& category(const char* name)
{
    // Never destroyed: a category may be asked for while the program ends.
    static auto* categories = new std::map<QByteArray, std::unique_ptr<QLoggingCategory>>;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const auto it = categories->try_emplace(QByteArray(name)).first;
    // The category keeps the name's pointer, so it is given the map's copy.
    if (!it->second) it->second = std::make_unique<QLoggingCategory>(it->first.constData(), QtInfoMsg);
    return *it->second;
}

bool enabled(const QLoggingCategory& area, QtMsgType level) { return area.isEnabled(level); }

void write(const QLoggingCategory& area, QtMsgType level, const QString& text)
{
    if (!area.isEnabled(level)) return;
    QMutexLocker lock(&logMutex());
    if (logSink()) {
        logSink()(text);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

void setSink(Sink sink)
{
    QMutexLocker lock(&logMutex());
    logSink() = std::move(sink);
}

}  // namespace Log
