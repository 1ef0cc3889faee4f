/*
 * Indexes products by their codes once, in the constructor, and answers each scan from hash maps.
 * The maps hold positions in products_, not copies, so that vector must keep its order once they
 * are built. Stored codes go through codeKey() and scanned ones get the same trimming and
 * lower-casing in find(), which is what makes them meet; scale codes are the exception and stay as
 * stored.
 */
#include "core/purchasing/bill_scan_catalog.h"

#include "core/common/json_fields.h"

namespace {

using JsonFields::valueOf;

// is_scale_product true or 1.
bool weighedOnScale(const Json& product)
{
    const Json& flag = valueOf(product, "is_scale_product");
    if (flag.is_boolean()) return flag.get<bool>();
    // The text "1" or a real 1.0 does not count as set.
    return flag.is_number_integer() && flag.get<long long>() == 1;
}

// Skips empty keys, so products without a code never share an entry, and leaves the first holder
// of a code in place.
template <typename Value>
void keepFirst(QHash<QString, Value>& map, const QString& key, const Value& value)
{
    if (!key.isEmpty() && !map.contains(key)) map.insert(key, value);
}

std::optional<long long> unitIdOfText(const Json& value)
{
    if (value.is_null()) return std::nullopt;
    bool ok = false;
    // The whole text must be a number: "12" gives 12, "12a" gives none.
    const long long id = JsonText::toText(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(id) : std::nullopt;
}

}  // namespace

QString BillScanCatalog::codeKey(const Json& value)
{
    // Without this a stored false could turn into a code that a scan finds.
    if (value.is_null() || value.is_boolean()) return {};
    return JsonText::toText(value).trimmed().toLower();
}

BillScanCatalog::BillScanCatalog(std::vector<Json> products, ScaleBarcodeParser::Settings scale)
    : products_(std::move(products)),
      scale_(std::move(scale))
{
    const auto size = static_cast<qsizetype>(products_.size());
    byBarcode_.reserve(size);
    byDefaultCode_.reserve(size);
    for (std::size_t i = 0; i < products_.size(); ++i) {
        const Json& product = products_[i];
        // The row is skipped but keeps its position, so later indexes still fit products_.
        if (!product.is_object()) continue;
        // A scale code matches only as the text it is stored as.
        const Json& scaleCode = valueOf(product, "scale_code");
        if (weighedOnScale(product) && scaleCode.is_string() && !byScaleCode_.contains(scaleCode.get<QString>()))
            byScaleCode_.insert(scaleCode.get<QString>(), i);
        keepFirst(byBarcode_, codeKey(valueOf(product, "barcode")), i);
        keepFirst(byDefaultCode_, codeKey(valueOf(product, "default_code")), i);
        const Json& unitBarcodes = valueOf(product, "uom_barcodes");
        // Stands after the product's own codes, which are thus indexed even when it has no unit
        // barcodes.
        if (!unitBarcodes.is_array()) continue;
        for (const Json& entry : unitBarcodes) {
            if (!entry.is_object()) continue;
            const Json& name = valueOf(entry, "uomName");
            keepFirst(byUnitBarcode_, codeKey(valueOf(entry, "barcode")),
                      UnitBarcode{i, unitIdOfText(valueOf(entry, "uomId")),
                                  name.is_null() ? std::nullopt : std::optional<QString>(JsonText::toText(name))});
        }
    }
}

std::optional<BillScanCatalog::Match> BillScanCatalog::find(const QString& scanned) const
{
    const QString code = scanned.trimmed().toLower();
    if (code.isEmpty()) return std::nullopt;
    Match match;
    if (const auto reading = scale_.read(code)) {
        // A readable scale barcode with an unknown product code is no failure: the full code goes
        // on to the maps below.
        if (const auto it = byScaleCode_.constFind(reading->productCode); it != byScaleCode_.cend()) {
            match.kind = Kind::scale;
            match.productIndex = *it;
            match.quantity = reading->quantity;
            return match;
        }
    }
    // Asked before the product barcodes, so a code held by both brings its unit along. The
    // quantity stays 1 here and below.
    if (const auto it = byUnitBarcode_.constFind(code); it != byUnitBarcode_.cend()) {
        match.kind = Kind::unitBarcode;
        match.productIndex = it->index;
        match.uomId = it->uomId;
        match.uomName = it->uomName;
        return match;
    }
    if (const auto it = byBarcode_.constFind(code); it != byBarcode_.cend()) {
        match.kind = Kind::barcode;
        match.productIndex = *it;
        return match;
    }
    if (const auto it = byDefaultCode_.constFind(code); it != byDefaultCode_.cend()) {
        match.kind = Kind::internalReference;
        match.productIndex = *it;
        return match;
    }
    return std::nullopt;
}
