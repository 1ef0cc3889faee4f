#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A helper program of the tests (tests/helpers, built next to the test
// executables) running as a second process. Every wait is bounded.
class HelperProcess {
public:
    HelperProcess(const QString& name, const QStringList& arguments);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // The helper's path: in VAXEL_TEST_HELPERS, else beside the running test.
    static QString path(const QString& name);

    qint64 pid() const { return process_.processId(); }
    // One line of its standard output, without the line end; empty on time-out.
    QString readLine(int timeoutMs = 10000);
    // Closes its standard input and waits for it to end; its exit code, or -1.
    int finish(int timeoutMs = 10000);
    // Ends it at once (SIGKILL), as a crash or a power cut would, and waits
    // for it to be gone; true when it is.
    bool kill(int timeoutMs = 10000);

private:
    QProcess process_;
};
