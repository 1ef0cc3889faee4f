/*
 * Runs an enrolment without a window in a fixed order: open the store, make sure no other instance
 * uses the folder, read the code, enrol, then pull. A step that fails logs its reason and ends the
 * run with an exit value, so each later step can rely on the earlier ones.
 */
#include "command_line_enrolment.h"

#include "core/cloud_sync/cloud_enrollment.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"

#include <QTextStream>

bool CommandLineEnrolment::asked(const QStringList& arguments)
{
    // The first argument is the program's own path, so it is left out of the search.
    return arguments.mid(1).contains(QLatin1String(kOption));
}

CommandLineEnrolment::Exit CommandLineEnrolment::run(SimpleDatabaseService& store, CloudEnrollment& enrollment,
                                                     QTextStream& input, const QString& version)
{
    try {
        store.initialize();
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Enrollment failed: ") + PosError::messageOf(e));
        return failed;
    }
    if (store.anotherInstanceRunning()) {
        Log::stop(QStringLiteral("Vaxel POS is running on this data folder: close it, then enroll"));
        return folderInUse;
    }
    // Read after the folder check, so a run refused there does not spend the one-time code.
    const QString code = input.readLine().trimmed();
    if (code.isEmpty()) {
        Log::fail(QStringLiteral("Enrollment code is required (the first line of standard input)"));
        return failed;
    }
    try {
        (void)enrollment.enroll(code, version);
    } catch (const std::exception& e) {
        QString line = QStringLiteral("Enrollment failed: ") + PosError::messageOf(e);
        if (CloudEnrollment::codeAlreadyUsed(e))
            line += QLatin1Char(' ') + QLatin1String(CloudEnrollment::kCodeUsedHint);
        Log::fail(line);
        return failed;
    }
    enrollment.pullAfterEnrolment(version);
    return enrolled;
}
