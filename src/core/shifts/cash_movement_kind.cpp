/*
 * Maps kinds to a direction and rows without a kind to one; a type other than "in", even an empty
 * one, derives as cash out.
 */
#include "core/shifts/cash_movement_kind.h"

bool CashMovementKind::isIn(const QString& kind)
{
    return kind == QLatin1String(cashIn) || kind == QLatin1String(collection);
}

QString CashMovementKind::derive(const QString& type, const QString& reason)
{
    if (type == QLatin1String("in")) {
        return QLatin1String(reason.startsWith(QLatin1String("collection:")) ? collection : cashIn);
    }
    return QLatin1String(cashOut);
}
