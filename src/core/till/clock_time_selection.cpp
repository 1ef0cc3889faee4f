/*
 * Words a session's length in hours when its minutes divide evenly by 60.
 */
#include "core/till/clock_time_selection.h"

QString ClockTimeSelection::durationLabel() const
{
    // Zero minutes also divide evenly and read "0h".
    if (totalMinutes % 60 == 0) return QString::number(totalMinutes / 60) + QStringLiteral("h");
    return QString::number(totalMinutes) + QStringLiteral("min");
}
