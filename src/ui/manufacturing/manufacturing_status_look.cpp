#include "ui/manufacturing/manufacturing_status_look.h"

#include "core/catalog/form_numbers.h"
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
    return CatalogLook::kGrey;
}

QString ManufacturingStatusLook::dayText(const QWidget* context, const QDateTime& when)
{
    return BidiText::leftToRightIn(context, when.toString(QStringLiteral("yyyy-MM-dd")));
}

QString ManufacturingStatusLook::quantityText(const QWidget* context, double quantity)
{
    return BidiText::leftToRightIn(context, FormNumbers::text(quantity));
}
