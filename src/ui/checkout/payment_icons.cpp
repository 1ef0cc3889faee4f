/*
 * Maps a type to an icon name by exact matches on its lower-case text: "CARD" gives credit_card,
 * an unknown or empty type gives payment.
 */
#include "ui/checkout/payment_icons.h"

QString paymentIconName(const QString& type)
{
    const QString lower = type.toLower();
    if (lower == QLatin1String("cash")) return QStringLiteral("payments");
    if (lower == QLatin1String("card") || lower == QLatin1String("credit_card")) return QStringLiteral("credit_card");
    if (lower == QLatin1String("bank")) return QStringLiteral("account_balance");
    if (lower == QLatin1String("customer_account")) return QStringLiteral("person_outline");
    return QStringLiteral("payment");
}
