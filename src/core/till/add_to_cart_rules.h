#pragma once

#include "core/cloud_seams/stock_availability.h"
#include "core/common/json.h"
#include "core/till/clock_time_selection.h"
#include "core/till/till_product.h"

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

class UomConversionService;

// How a product entry that reaches the cart (a tap, the search field, a
// scan, a scale barcode) is added: the rules that may stop or divert it, in
// their order, and the entries the diversions hand on. The selling screen
// runs the dialogs; these are the decisions. Plain functions; any thread.
//
// The order: (1) a product that branch stock marks as blocked needs a
// manager's override first; (2) a timed item takes its minutes dialog; (3) a
// unit already chosen (a unit barcode) adds at once at the converted price;
// (4) a product with variants opens the variant picker; (5) a product sold in
// several units opens the unit picker, unless a scale weighed it; (6) else
// the entry is added as it is.
class AddToCartRules {
public:
    enum class Route { StockOverride, TimedItem, SelectedUnit, VariantPicker, UnitPicker, Direct };

    // The first rule that holds for the entry. stockCleared: the branch stock
    // block was already passed (overridden).
    static Route route(const Json& entry, bool fromScale, bool clockTimeEnabled, StockAvailability availability,
                       bool stockCleared = false);

    // A timed item: timed items switched on, a service, and a unit whose name
    // in lower case holds "hour", "hr" or "ساع".
    static bool isClockTimeProduct(const Json& entry, bool clockTimeEnabled);

    // The entry with the override written into it ("stock_override_by",
    // "stock_override_qty", "stock_override_at" in UTC); the line it makes
    // keeps the override.
    static Json withStockOverride(Json entry, const QString& approver, double quantity, const QDateTime& at);

    // Rule (3): a copy of the entry whose price is converted from its own
    // unit ("uom_id", else the chosen one) to the chosen unit; the price
    // stays when the conversion fails (logged).
    static Json withSelectedUnitPrice(const Json& entry, UomConversionService& uoms);

    // Rule (5), the offer of the unit picker: the units of the entry's
    // category, the base unit ("uom_id", else the first unit) and the base
    // price. None when there is no choice (no category, fewer than two
    // units): the entry is then added directly.
    struct UnitOffer {
        std::vector<long long> uomIds;
        long long baseUomId = 0;
        double basePrice = 0;
    };
    static std::optional<UnitOffer> unitOffer(const Json& entry, UomConversionService& uoms);
    // The entry the unit picker's choice adds: the price converted from the
    // base unit (the base price when that fails) with "_selected_uom_id" and
    // "_selected_uom_name"; the entry unchanged when the unit is not found.
    static Json withChosenUnit(const Json& entry, const UnitOffer& offer, long long uomId, UomConversionService& uoms);

    // The entry a timed sale adds: the name with the duration and persons
    // ("<name> — 90min × 2p"), the price per hour for all persons, never held
    // against stock. Its quantity is totalMinutes / 60 hours.
    static Json timedItemEntry(const Json& entry, const ClockTimeSelection& selection);
    static double timedItemQuantity(const ClockTimeSelection& selection);

    // The variant map that the variant picker hands on: quantity 1, and the
    // product's category when the variant has none.
    static Json chosenVariant(const Json& product, const Json& variant);
    // The entry of the product's variant at that position: chosenVariant of
    // the product's map and the variant's.
    static Json variantEntry(const TillProduct& product, std::size_t variant);
};
