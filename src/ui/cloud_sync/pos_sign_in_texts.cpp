/*
 * Puts numbers, times and names between the fixed wording of PosCopy to make the page's lines. The
 * functions keep no state and take the current time as an argument, so the same arguments and time
 * zone give the same line.
 */
#include "ui/cloud_sync/pos_sign_in_texts.h"

#include "core/settings/currency_format.h"
#include "ui/pos_kit/pos_copy.h"

#include <algorithm>

namespace {

// "14/3 09:05": day and month without leading zeros, the time with two digits each.
QString signInDayAndTime(const QDateTime& at)
{
    const QDateTime local = at.toLocalTime();
    return QStringLiteral("%1/%2 %3")
        .arg(local.date().day())
        .arg(local.date().month())
        .arg(local.time().toString(QStringLiteral("HH:mm")));
}

}  // namespace

namespace PosSignInTexts {

QString connectionAge(const PosCopy& copy, const QDateTime& lastContact, const QDateTime& now)
{
    // Whole-number division rounds down: 59 stays in seconds, 60 gives 1 minute, 3599 gives 59
    // minutes and 7199 gives 1 hour. There is no step for days, so 48 hours reads as 48.
    const qint64 seconds = std::max<qint64>(0, lastContact.secsTo(now));
    if (seconds < 60) return copy.syncedLead + QString::number(seconds) + copy.syncedSeconds;
    if (seconds < 3600) return copy.syncedLead + QString::number(seconds / 60) + copy.syncedMinutes;
    return copy.syncedLead + QString::number(seconds / 3600) + copy.syncedHours;
}

QString lastSeen(const PosCopy& copy, const QDateTime& lastSignIn, const QDateTime& now)
{
    const QDateTime local = lastSignIn.toLocalTime();
    // Compares calendar days in local time, not elapsed hours: a sign-in at 23:50 seen at 00:10 is
    // already shown with its date.
    if (local.date() == now.toLocalTime().date())
        return copy.lastSignedInToday + local.time().toString(QStringLiteral("HH:mm"));
    return copy.lastSignedInOn + signInDayAndTime(lastSignIn);
}

QString shiftOpened(const PosCopy& copy, const PosOpenShiftSummary& shift)
{
    return copy.shiftOpenedLead + signInDayAndTime(shift.openedAt) + copy.shiftOpenedBy + shift.openedBy;
}

QString shiftTaken(const PosOpenShiftSummary& shift)
{
    const QString amount = CurrencyFormat::amountText(shift.taken);
    const QString symbol = shift.currencySymbol.trimmed();
    return symbol.isEmpty() ? amount : symbol + QLatin1Char(' ') + amount;
}

}  // namespace PosSignInTexts
