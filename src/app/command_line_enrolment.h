#pragma once

#include <QString>
#include <QStringList>

class CloudEnrollment;
class QTextStream;
class SimpleDatabaseService;

// Enrols this till with the cloud service from the command line
// ("vaxel-pos --enroll"), for tills an installation script prepares: the
// one-time code is read from the first line of standard input (never from
// the command line, where any user's process list would show it), the data
// folder is claimed and opened as at start-up, the enrolment runs as the
// enrolment screen's does, then the first pulls and a sync round. Each
// outcome is one log line; the code and the machine token never are.
//
// Threads: the main thread; every step blocks (there is no window).
class CommandLineEnrolment {
public:
    static constexpr const char* kOption = "--enroll";

    enum Exit { enrolled = 0, failed = 1, folderInUse = 2 };

    static bool asked(const QStringList& arguments);
    static Exit run(SimpleDatabaseService& store, CloudEnrollment& enrollment, QTextStream& input,
                    const QString& version);
};
