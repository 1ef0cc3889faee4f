/*
 * Reads one JSON row into an order and puts stored status codes into words for display.
 */
#include "core/manufacturing/manufacturing_order.h"

#include "core/common/json_fields.h"

using namespace JsonFields;

ManufacturingOrder ManufacturingOrder::fromMap(const Json& row)
{
    // Rejects a row that is not an object before any field is read from it.
    requireObject(row);
    ManufacturingOrder order;
    order.id = optionalWholeNumber(row, "id");
    order.reference = requireText(row, "reference");
    order.productId = requireWholeNumber(row, "product_id");
    order.productName = optionalText(row, "product_name");
    order.productVariantId = optionalWholeNumber(row, "product_variant_id");
    order.variantName = optionalText(row, "variant_name");
    order.bomId = optionalWholeNumber(row, "bom_id");
    order.bomName = optionalText(row, "bom_name");
    order.quantityToProduce = realOr(row, "quantity_to_produce", 1.0);
    // The text is not checked against the known codes. An unknown one is kept, equals none of the
    // status constants and is shown as it stands.
    order.status = optionalText(row, "status").value_or(QString::fromLatin1(kDraft));
    order.scheduledDate = optionalDate(row, "scheduled_date");
    order.startDate = optionalDate(row, "start_date");
    order.endDate = optionalDate(row, "end_date");
    order.responsible = optionalText(row, "responsible");
    order.notes = optionalText(row, "notes");
    order.createdAt = optionalDate(row, "created_at");
    order.updatedAt = optionalDate(row, "updated_at");
    return order;
}

QString ManufacturingOrder::statusLabelOf(const QString& status)
{
    // The match is exact, so "DONE" is not "done" and comes back unchanged. A new status needs a
    // line here, or its raw code is what users see.
    if (status == QLatin1String(kDraft)) return QStringLiteral("Draft");
    if (status == QLatin1String(kConfirmed)) return QStringLiteral("Confirmed");
    if (status == QLatin1String(kInProgress)) return QStringLiteral("In Progress");
    if (status == QLatin1String(kDone)) return QStringLiteral("Done");
    if (status == QLatin1String(kCancelled)) return QStringLiteral("Cancelled");
    return status;
}
