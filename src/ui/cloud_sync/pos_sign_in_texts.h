#pragma once

#include "core/cloud_sync/pos_open_shift_summary.h"

#include <QDateTime>
#include <QString>

struct PosCopy;

// The lines of the cloud sign-in page that are built around a number, a time
// or a name. Times are shown in local time; "now" is the caller's (the
// program's clock).
namespace PosSignInTexts {

// "· synced 59s ago", "· synced 1m ago", "· synced 3h ago": the age of the
// last contact in whole seconds under a minute, whole minutes under an hour,
// else whole hours, each rounded down. A contact "in the future" (the clocks
// disagree) counts as 0 seconds.
QString connectionAge(const PosCopy& copy, const QDateTime& lastContact, const QDateTime& now);

// "last signed in today 09:05" on today's date, else "last signed in 14/3 09:05"
// (day and month without leading zeros, hours and minutes with two digits).
QString lastSeen(const PosCopy& copy, const QDateTime& lastSignIn, const QDateTime& now);

// "opened 14/3 08:00 by sara": when and by whom the shift was opened.
QString shiftOpened(const PosCopy& copy, const PosOpenShiftSummary& shift);

// The currency symbol, a blank and the taken total with two decimals; the
// bare number without a symbol.
QString shiftTaken(const PosOpenShiftSummary& shift);

}  // namespace PosSignInTexts
