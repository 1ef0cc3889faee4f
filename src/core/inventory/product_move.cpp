/*
 * Converts a stock move between its stored JSON row and the ProductMove struct. Reading is strict
 * and throws on the first field that does not fit, while writing gives a complete row with null
 * for what is absent.
 */
#include "core/inventory/product_move.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"
#include "core/common/time.h"

using namespace JsonFields;

ProductMove ProductMove::fromMap(const Json& row)
{
    requireObject(row);
    ProductMove m;
    m.id = optionalWholeNumber(row, "id");
    m.externalId = optionalText(row, "external_id");
    m.productId = requireWholeNumber(row, "product_id");
    m.productName = requireText(row, "product_name");
    m.variantId = optionalWholeNumber(row, "variant_id");
    m.variantName = optionalText(row, "variant_name");
    const std::optional<double> quantity = optionalReal(row, "quantity");
    // optionalReal lets a missing quantity through as none, so this check is what makes the field
    // mandatory; a move without one must not count as 0.
    if (!quantity) throw FormatError(QStringLiteral("Invalid field 'quantity': expected a number"));
    m.quantity = *quantity;
    m.moveType = requireText(row, "move_type");
    m.referenceId = optionalWholeNumber(row, "reference_id");
    m.referenceName = optionalText(row, "reference_name");
    m.notes = optionalText(row, "notes");
    m.moveDate = requireDate(row, "move_date");
    m.createdAt = dateOr(row, "created_at", QDateTime());
    m.updatedAt = dateOr(row, "updated_at", QDateTime());
    return m;
}

// A move without an id is written with a null one, which appendMoves replaces. Stamps are not kept
// absent: a row read without created_at and written back gets the current time.
Json ProductMove::toMap() const
{
    return Json{{"id", optionalWholeNumberJson(id)},
                {"external_id", optionalTextJson(externalId)},
                {"product_id", productId},
                {"product_name", productName},
                {"variant_id", optionalWholeNumberJson(variantId)},
                {"variant_name", optionalTextJson(variantName)},
                {"quantity", quantity},
                {"move_type", moveType},
                {"reference_id", optionalWholeNumberJson(referenceId)},
                {"reference_name", optionalTextJson(referenceName)},
                {"notes", optionalTextJson(notes)},
                {"move_date", Time::toLocalIso(moveDate)},
                {"created_at", localStampOrNow(createdAt)},
                {"updated_at", localStampOrNow(updatedAt)}};
}
