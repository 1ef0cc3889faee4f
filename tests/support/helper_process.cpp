/*
 * Wraps QProcess so that a test can start a helper, read its output by lines and end it, gently or
 * by force. Closing standard input is the gentle request, and the destructor tries it before
 * killing.
 */
#include "helper_process.h"

#include <QCoreApplication>

HelperProcess::HelperProcess(const QString& name, const QStringList& arguments)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(path(name), arguments);
    process_.waitForStarted(10000);
}

HelperProcess::~HelperProcess()
{
    if (process_.state() != QProcess::NotRunning && finish(5000) == -1) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString HelperProcess::path(const QString& name)
{
    QString dir = qEnvironmentVariable("VAXEL_TEST_HELPERS");
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
    return dir + QLatin1Char('/') + name;
}

QString HelperProcess::readLine(int timeoutMs)
{
    // waitForReadyRead can return with only part of a line, so ask again; each wait has the full
    // time-out.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(timeoutMs)) return {};
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}

int HelperProcess::finish(int timeoutMs)
{
    if (process_.state() != QProcess::NotRunning) {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(timeoutMs)) return -1;
    }
    // A crashed process also gives -1, since its exit code means nothing.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

bool HelperProcess::kill(int timeoutMs)
{
    if (process_.state() == QProcess::NotRunning) return true;
    process_.kill();
    return process_.waitForFinished(timeoutMs);
}
