#include "core/common/log.h"

#include <QMutex>
#include <cstdio>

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

void line(const QString& text)
{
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
