/*
 * Maps an order's stored state string to the upper-cased label and the colour shown for it, with
 * two independent chains of comparisons that a new state has to be added to.
 */
#include "ui/shifts/order_state_look.h"

#include "core/l10n/app_localizations.h"

#include <QLocale>

namespace OrderStateLook {

QString label(const QObject* context, const QString& state)
{
    // The comparisons are case-sensitive: "paid" gives the translated text, while "Paid" matches
    // nothing, falls to the last line as "PAID" and is coloured grey.
    const AppLocalizations& t = AppLocalizations::in(context);
    if (state == QLatin1String("draft")) return t.posOrdersFilterDraft().toUpper();
    if (state == QLatin1String("paid")) return t.posOrdersFilterPaid().toUpper();
    if (state == QLatin1String("done")) return t.makeToOrderDone().toUpper();
    if (state == QLatin1String("for_delivery")) return t.forDelivery().toUpper();
    if (state == QLatin1String("cancelled")) return t.cancelled().toUpper();
    return state.toUpper();
}

QColor color(const QString& state)
{
    if (state == QLatin1String("paid") || state == QLatin1String("done")) return QColor(0x2e, 0x7d, 0x32);
    if (state == QLatin1String("draft")) return QColor(0xf5, 0x7c, 0x00);
    if (state == QLatin1String("for_delivery")) return QColor(0xe6, 0x51, 0x00);
    if (state == QLatin1String("cancelled")) return QColor(0xc6, 0x28, 0x28);
    return QColor(0x75, 0x75, 0x75);
}

}  // namespace OrderStateLook
