/*
 * Finds which catalogue rows carry a barcode and words the message that it is taken. holders
 * gathers the matches of three index look-ups in the caller's store unit, othersThan drops one of
 * them so that a record does not clash with itself, and takenMessage turns a remaining holder into
 * text through describe. Nothing is written here.
 */
#include "core/catalog/catalog_barcodes.h"

#include "core/catalog/catalog_tables.h"
#include "core/common/json_fields.h"
#include "core/data/store_unit.h"

#include <algorithm>

namespace {

using CatalogTables::kProducts;
using CatalogTables::kVariants;
using JsonFields::valueOf;

// Whether a stored barcode (text, or a whole number written as one) is the text.
bool holdsText(const Json& value, const QString& text)
{
    // A stored number 123 matches "123" but not "0123", because it is compared through its text;
    // fractions, booleans and null never match.
    return (value.is_string() || value.is_number_integer()) && JsonText::toText(value) == text;
}

CatalogBarcodes::Holder holderOf(CatalogBarcodes::Holder::Kind kind, const Json& row)
{
    return {kind, JsonFields::optionalWholeNumber(row, "id").value_or(0), JsonText::toText(valueOf(row, "name"))};
}

}  // namespace

std::vector<CatalogBarcodes::Holder> CatalogBarcodes::holders(StoreUnit& unit, const QString& barcode)
{
    std::vector<Holder> found;
    if (barcode.isEmpty()) return found;
    const Json wanted(barcode);
    for (const Json& row : unit.table(kProducts).where("barcode", wanted)) {
        if (holdsText(valueOf(row, "barcode"), barcode)) found.push_back(holderOf(Holder::Kind::product, row));
    }
    for (const Json& row : unit.table(kVariants).where("barcode", wanted)) {
        if (holdsText(valueOf(row, "barcode"), barcode)) found.push_back(holderOf(Holder::Kind::variant, row));
    }
    for (const Json& row : unit.table(kProducts).whereListed("uom_barcode", wanted)) {
        const Json& units = valueOf(row, "uom_barcodes");
        if (!units.is_array()) continue;
        // The index only leads to the template; this loop finds the units that carry the barcode,
        // so two such units give two holders with the same id.
        for (const Json& item : units) {
            if (item.is_object() && holdsText(valueOf(item, "barcode"), barcode))
                found.push_back(holderOf(Holder::Kind::unit, row));
        }
    }
    return found;
}

std::vector<CatalogBarcodes::Holder> CatalogBarcodes::othersThan(StoreUnit& unit, const QString& barcode,
                                                                 const Holder& own)
{
    std::vector<Holder> found = holders(unit, barcode);
    const auto self =
        std::find_if(found.begin(), found.end(), [&](const Holder& h) { return h.kind == own.kind && h.id == own.id; });
    // One entry goes, not every equal one: if two units of template 7 carry the barcode, the
    // second stays in the result.
    if (self != found.end()) found.erase(self);
    return found;
}

QString CatalogBarcodes::describe(const Holder& holder)
{
    const QString name = QLatin1Char('"') + holder.name + QLatin1Char('"');
    switch (holder.kind) {
        case Holder::Kind::product:
            return QStringLiteral("product ") + name;
        case Holder::Kind::variant:
            return QStringLiteral("variant ") + name;
        case Holder::Kind::unit:
            return QStringLiteral("a unit of product ") + name;
    }
    return name;
}

QString CatalogBarcodes::takenMessage(const QString& barcode, const Holder& holder)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside a barcode or name stays
    // as it is.
    return QStringLiteral("Barcode \"%1\" is already used by %2").arg(barcode, describe(holder));
}
