/*
 * Turns an order's stored status, date and quantity into what the screens display. Statuses are
 * matched as exact, case-sensitive strings against the ManufacturingOrder constants, and both
 * lookups end in a fallback, so an unknown status still gets a colour and a text. The text helpers
 * take a context object, from which the language or the text direction is found.
 */
#include "ui/manufacturing/manufacturing_status_look.h"

#include "core/catalog/form_numbers.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/manufacturing/manufacturing_order.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/bidi_text.h"

#include <QDateTime>

QColor ManufacturingStatusLook::colorOf(const QString& status)
{
    if (status == QLatin1String(ManufacturingOrder::kConfirmed)) return CatalogLook::kBlue;
    if (status == QLatin1String(ManufacturingOrder::kInProgress)) return CatalogLook::kOrange;
    if (status == QLatin1String(ManufacturingOrder::kDone)) return CatalogLook::kGreen;
    if (status == QLatin1String(ManufacturingOrder::kCancelled)) return CatalogLook::kRed;
    // Draft has no test above and ends here, together with unknown statuses.
    return CatalogLook::kGrey;
}

QString ManufacturingStatusLook::labelOf(const QObject* context, const QString& status)
{
    using L = AppLocalizations;
    if (status == QLatin1String(ManufacturingOrder::kDraft)) return L::in(context).posOrdersFilterDraft();
    if (status == QLatin1String(ManufacturingOrder::kConfirmed)) return L::in(context).confirmed();
    if (status == QLatin1String(ManufacturingOrder::kInProgress)) return L::in(context).inProgress();
    if (status == QLatin1String(ManufacturingOrder::kDone)) return L::in(context).makeToOrderDone();
    if (status == QLatin1String(ManufacturingOrder::kCancelled)) return L::in(context).cancelled();
    return status;
}

QString ManufacturingStatusLook::dayText(const QWidget* context, const QDateTime& when)
{
    // Takes the day in the time zone that when itself carries and drops the time.
    return BidiText::leftToRightIn(context, Time::localDay(when.date()));
}

QString ManufacturingStatusLook::quantityText(const QWidget* context, double quantity)
{
    return BidiText::leftToRightIn(context, FormNumbers::text(quantity));
}
