/*
 * Limits malloc to one arena where the C library offers that setting, and names the time zone file
 * in TZ.
 */
#include "core/common/process_tuning.h"

#include <QFileInfo>
#include <QtGlobal>
#include <ctime>
#include <malloc.h>

void ProcessTuning::apply()
{
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, 1);
#endif
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}
