/*
 * Sorts a product entry into the way it reaches the cart and builds the changed entry for each
 * diversion. The functions share no state: what one step decided travels in the entry's own keys,
 * such as "_selected_uom_id", which route reads and withChosenUnit writes. Each builder returns a
 * new entry and leaves the caller's as it was. A unit conversion that throws is logged and the
 * price from before it is kept, so the add can still go on.
 */
#include "core/till/add_to_cart_rules.h"

#include "core/common/log.h"
#include "core/common/time.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/till/till_entry.h"

#include <limits>

using namespace TillEntry;

// The first match wins, so the order of the tests is the rule itself. An hourly service that also
// has variants goes to TimedItem and its variant picker is not reached. Only blocked stops an
// entry; unknown and notTracked pass just as inStock does.
AddToCartRules::Route AddToCartRules::route(const Json& entry, bool fromScale, bool clockTimeEnabled,
                                            StockAvailability availability, bool stockCleared)
{
    if (!stockCleared && availability == StockAvailability::blocked) return Route::StockOverride;
    if (isClockTimeProduct(entry, clockTimeEnabled)) return Route::TimedItem;
    // Tested ahead of both pickers, so an entry that already carries a unit is not asked for one
    // again.
    if (has(entry, "_selected_uom_id")) return Route::SelectedUnit;
    if (isTrue(entry, "hasVariants") && has(entry, "variants")) return Route::VariantPicker;
    if (!fromScale && isTrue(entry, "allow_multi_uom_pos") && has(entry, "uom_category_id")) return Route::UnitPicker;
    return Route::Direct;
}

bool AddToCartRules::isClockTimeProduct(const Json& entry, bool clockTimeEnabled)
{
    if (!clockTimeEnabled || !isService(entry)) return false;
    // An entry with no unit name becomes empty text and is not timed. The tests look for a part of
    // the name, so "Hours" and "Per Hr" both match.
    const QString unit = textOf(entry, "uom_name").value_or(QString()).toLower();
    return unit.contains(QLatin1String("hour")) || unit.contains(QLatin1String("hr")) ||
           unit.contains(QStringLiteral("ساع"));
}

Json AddToCartRules::withStockOverride(Json entry, const QString& approver, double quantity, const QDateTime& at)
{
    entry["stock_override_by"] = approver;
    entry["stock_override_qty"] = quantity;
    entry["stock_override_at"] = Time::toUtcIso(at);
    return entry;
}

Json AddToCartRules::withSelectedUnitPrice(const Json& entry, UomConversionService& uoms)
{
    Json out = entry;
    const auto chosen = idOf(entry, "_selected_uom_id");
    // Without "uom_id" the base equals the chosen unit, so the test below fails and the price
    // stays unconverted.
    const auto base = idOf(entry, "uom_id") ? idOf(entry, "uom_id") : chosen;
    const double price = numberOr(entry, "price", 0);
    if (chosen && base && *chosen != *base) {
        try {
            out["price"] = uoms.calculatePriceForUom(*base, *chosen, price);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Price conversion for the chosen unit failed: ") + QString::fromUtf8(e.what()));
        }
    }
    return out;
}

std::optional<AddToCartRules::UnitOffer> AddToCartRules::unitOffer(const Json& entry, UomConversionService& uoms)
{
    const auto category = idOf(entry, "uom_category_id");
    if (!category) return std::nullopt;
    const std::vector<Json> units = uoms.getUomsInCategory(*category);
    // A single unit leaves nothing to pick.
    if (units.size() <= 1) return std::nullopt;
    UnitOffer offer;
    // Units without an id are left out, so the offer can be shorter than the category. The empty
    // check after the loop keeps front() valid for the base unit.
    for (const Json& unit : units)
        if (const auto id = idOf(unit, "id")) offer.uomIds.push_back(*id);
    if (offer.uomIds.empty()) return std::nullopt;
    offer.baseUomId = idOf(entry, "uom_id").value_or(offer.uomIds.front());
    offer.basePrice = numberOr(entry, "price", 0);
    return offer;
}

Json AddToCartRules::withChosenUnit(const Json& entry, const UnitOffer& offer, long long uomId,
                                    UomConversionService& uoms)
{
    // Looked up outside the try block, so an exception thrown here reaches the caller, unlike one
    // from the price conversion.
    const auto unit = uoms.getUomById(uomId);
    if (!unit) return entry;
    // Starts at the base price, which stands if the conversion throws.
    double price = offer.basePrice;
    try {
        price = uoms.calculatePriceForUom(offer.baseUomId, uomId, offer.basePrice);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Price conversion for the chosen unit failed: ") + QString::fromUtf8(e.what()));
    }
    Json out = entry;
    out["price"] = price;
    // The price is already in this unit. Passing the result to withSelectedUnitPrice would convert
    // it a second time.
    out["_selected_uom_id"] = uomId;
    out["_selected_uom_name"] = unit->contains("name") ? (*unit)["name"] : Json(nullptr);
    return out;
}

Json AddToCartRules::timedItemEntry(const Json& entry, const ClockTimeSelection& selection)
{
    Json out = entry;
    const QString name = textOf(entry, "name").value_or(QString());
    out["name"] = name + QStringLiteral(" — ") + selection.durationLabel() + QStringLiteral(" × ") +
                  QString::number(selection.persons) + QStringLiteral("p");
    // Persons go into the price and time into the quantity. At 10 an hour, 2 persons for 90
    // minutes give a price of 20 and, from timedItemQuantity, a quantity of 1.5, which makes 30.
    out["price"] = numberOr(entry, "price", 0) * selection.persons;
    out["allow_negative_stock"] = true;
    // Infinity exceeds any finite quantity, so a comparison with this stock figure cannot refuse
    // the sale.
    out["qty_available"] = std::numeric_limits<double>::infinity();
    return out;
}

double AddToCartRules::timedItemQuantity(const ClockTimeSelection& selection) { return selection.totalMinutes / 60.0; }

// Built on the variant's map, so of the product's own fields only the category can carry over, and
// a category on the variant wins.
Json AddToCartRules::chosenVariant(const Json& product, const Json& variant)
{
    Json out = variant;
    out["quantity"] = 1;
    if (!has(out, "categ_id") && has(product, "categ_id")) out["categ_id"] = product["categ_id"];
    Log::debug(QStringLiteral("DEBUG VariantSelectionDialog: Selected variant=") +
               JsonText::toText(out.value("name", Json(nullptr)), QStringLiteral("null")) +
               QStringLiteral(", categ_id=") +
               JsonText::toText(out.value("categ_id", Json(nullptr)), QStringLiteral("null")) +
               QStringLiteral(", parent categ_id=") +
               JsonText::toText(product.value("categ_id", Json(nullptr)), QStringLiteral("null")));
    return out;
}

// The position must lie within product.variants.
Json AddToCartRules::variantEntry(const TillProduct& product, std::size_t variant)
{
    return chosenVariant(product.toMap(), product.variants.at(variant).toMap());
}
