/*
 * Sorts operation kinds and row states by exact, case-sensitive comparison with fixed names, and
 * maps the service's status to a row state. It holds no state, so calls need no order.
 */
#include "core/cloud_sync/pos_sync_state.h"

Json PosSyncState::financialKinds()
{
    return Json::array(
        {"pos.order.paid", "pos.order.refunded", "pos.shift.closed", "customer.payment", "pos.cash.move"});
}

bool PosSyncState::isFinancial(const QString& opType)
{
    const std::string kind = opType.toStdString();
    for (const Json& k : financialKinds()) {
        if (k.get<std::string>() == kind) return true;
    }
    return false;
}

bool PosSyncState::requiresConfirmation(const QString& opType) { return opType != QLatin1String(kStockSnapshot); }

// "queued" and "delivered" are neither in this group nor in isTerminal's, so the two are not
// opposites.
bool PosSyncState::needsConfirmation(const QString& status)
{
    return status == QLatin1String(kAccepted) || status == QLatin1String(kFailed);
}

bool PosSyncState::isTerminal(const QString& status)
{
    return status == QLatin1String(kPosted) || status == QLatin1String(kDead);
}

QString PosSyncState::fromServerStatus(const QString& serverStatus)
{
    if (serverStatus == QLatin1String("posted")) return QString::fromLatin1(kPosted);
    if (serverStatus == QLatin1String("dead") || serverStatus == QLatin1String("discarded"))
        return QString::fromLatin1(kDead);
    if (serverStatus == QLatin1String("failed")) return QString::fromLatin1(kFailed);
    // An unknown status stays open to confirmation, as needsConfirmation holds for "accepted"; it
    // is never taken as final.
    return QString::fromLatin1(kAccepted);
}
