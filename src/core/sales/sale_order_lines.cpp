/*
 * Turns unit rows, tax rows and picked items into sale order lines, and keeps a line's unit, price
 * and amounts in step. The functions hold no state: readChoices() fetches the rows and callers
 * pass the units back in. Unit lookups by id go through unitRow(), and replaceProduct() and
 * changeUnit() end with recompute() so that the amounts match the new price. Stock is a separate
 * question, which a caller puts to shortOfStock() before it adds a line.
 */
#include "core/sales/sale_order_lines.h"

#include "core/checkout/product_tax_rates.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"

#include <algorithm>

namespace {

// A unit's ratio as the conversions read it: a number as it is, 1 otherwise.
double ratioOf(const Json& unit)
{
    const Json& ratio = JsonFields::valueOf(unit, "conversion_ratio");
    return ratio.is_number() ? ratio.get<double>() : 1.0;
}

std::optional<long long> categoryOf(const Json& unit) { return JsonFields::lenientId(unit, "category_id"); }

}  // namespace

namespace SaleOrderLines {

Choices readChoices(SimpleDatabaseService& store, bool withPaymentMethods)
{
    Choices choices;
    // Each table is read in its own try, so one that fails is logged and leaves the others usable.
    try {
        choices.units = store.readTable("product_uom");
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("The units could not be read: ") + PosError::messageOf(e));
    }
    if (choices.units.empty()) choices.units = fallbackUnits();
    try {
        choices.taxRates = taxRates(store.readTable("taxes"));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("The taxes could not be read: ") + PosError::messageOf(e));
    }
    if (!withPaymentMethods) return choices;
    try {
        // The methods by the names the shop gave them, as the till offers them.
        for (const Json& row : store.readTable("payment_methods")) {
            PaymentMethod m = PaymentMethod::fromMap(row);
            if (m.isActive) choices.paymentMethods.push_back(std::move(m));
        }
    } catch (const std::exception& e) {
        // A row that throws midway would leave the methods before it in the list; clearing makes
        // it all or none.
        choices.paymentMethods.clear();
        Log::warn(QStringLiteral("The payment methods could not be read: ") + PosError::messageOf(e));
    }
    return choices;
}

std::vector<Json> fallbackUnits()
{
    return {Json{{"id", 1}, {"name", "Unit"}, {"category_id", 1}}, Json{{"id", 2}, {"name", "kg"}, {"category_id", 1}}};
}

const Json* unitRow(const std::vector<Json>& units, long long id)
{
    for (const Json& u : units) {
        // A row without a readable id gives no value here and so matches no id. The pointer
        // returned leads into units and holds only as long as that vector is unchanged.
        if (JsonFields::lenientId(u, "id") == id) return &u;
    }
    return nullptr;
}

std::vector<Json> unitsOfLine(const std::vector<Json>& units, const SaleOrderLine& line)
{
    if (!line.uomCategoryId) return units;
    std::vector<Json> out;
    for (const Json& u : units) {
        if (categoryOf(u) == line.uomCategoryId) out.push_back(u);
    }
    return out;
}

std::vector<double> taxRates(const std::vector<Json>& taxes)
{
    std::vector<double> rates;
    for (const Json& row : taxes) {
        std::vector<SaleTax> read;
        try {
            // One row at a time, so that a row that throws drops only itself.
            read = ProductTaxRates::saleTaxesFrom({row});
        } catch (const std::exception&) {
            continue;
        }
        for (const SaleTax& t : read) {
            if (t.priceInclude || std::find(rates.begin(), rates.end(), t.rate) != rates.end()) continue;
            rates.push_back(t.rate);
        }
    }
    return rates;
}

QString rateText(double rate) { return QString::number(rate, 'f', 0) + QLatin1Char('%'); }

double convertPrice(const std::vector<Json>& units, std::optional<long long> from, long long to, double price)
{
    if (!from || *from == to) return price;
    const Json* a = unitRow(units, *from);
    const Json* b = unitRow(units, to);
    if (!a || !b) return price;
    const double ra = ratioOf(*a);
    const double rb = ratioOf(*b);
    // Written as a negation so that a NaN ratio is refused along with 0 and negative ones, ahead
    // of the division.
    if (!(ra > 0) || !(rb > 0)) return price;
    return price / ra * rb;
}

double convertQuantity(const std::vector<Json>& units, std::optional<long long> from, long long to, double qty)
{
    if (!from || *from == to) return qty;
    const Json* a = unitRow(units, *from);
    const Json* b = unitRow(units, to);
    if (!a || !b || categoryOf(*a) != categoryOf(*b)) return qty;
    const double ra = ratioOf(*a);
    const double rb = ratioOf(*b);
    if (!(ra > 0) || !(rb > 0)) return qty;
    // The inverse of convertPrice(), which keeps quantity × price the same: 24 pieces of ratio 1
    // at 2.5 become 24 × 1 ÷ 12 = 2 dozen at 30, which is 60 either way.
    return qty * ra / rb;
}

PickedUnit unitForItem(const std::vector<Json>& units, const ProductItem& item)
{
    const Json* row = unitRow(units, item.uomId);
    if (!row && !units.empty()) row = &units.front();
    PickedUnit picked;
    // With no rows at all the defaults of PickedUnit stand.
    if (!row) return picked;
    picked.id = JsonFields::lenientId(*row, "id").value_or(1);
    picked.name = JsonText::toText(JsonFields::valueOf(*row, "name"));
    picked.categoryId = categoryOf(*row);
    return picked;
}

void replaceProduct(SaleOrderLine& line, const ProductItem& item, const std::vector<Json>& units)
{
    const PickedUnit unit = unitForItem(units, item);
    const bool variant = item.type == QLatin1String(ProductItem::kVariant);
    line.productId = item.id;
    line.productName = item.name;
    line.variantId = variant ? std::optional<long long>(item.id) : std::nullopt;
    line.variantName = variant ? std::optional<QString>(item.name) : std::nullopt;
    line.uomId = unit.id;
    line.uomName = unit.name;
    line.uomCategoryId = unit.categoryId;
    line.priceUnit = item.listPrice;
    line.recompute();
}

SaleOrderLine lineOf(const ProductItem& item, const std::vector<Json>& units)
{
    SaleOrderLine line;
    // Set before replaceProduct(), whose recompute() multiplies by it: an item at 4.00 gives a
    // subtotal of 4.00, where the default quantity would give 0.
    line.quantity = 1;
    replaceProduct(line, item, units);
    return line;
}

void changeUnit(SaleOrderLine& line, long long unitId, const std::vector<Json>& units)
{
    // Must come before uomId is overwritten: the old unit is the one converted from, and with both
    // the same the price would stay as it was.
    line.priceUnit = convertPrice(units, line.uomId, unitId, line.priceUnit);
    const Json* row = unitRow(units, unitId);
    line.uomId = unitId;
    line.uomName = row ? JsonText::toText(JsonFields::valueOf(*row, "name")) : QStringLiteral("Unit");
    line.recompute();
}

std::optional<QString> shortOfStock(const std::vector<SaleOrderLine>& lines, const ProductItem& item,
                                    const std::vector<Json>& units)
{
    if (item.allowNegativeStock) return std::nullopt;
    double requested = 1;
    for (const SaleOrderLine& l : lines) {
        // Each line is brought to the item's unit first. With 20 on hand and the item in pieces, a
        // line of 1 dozen counts as 12, so the request is 13 and fits; a second such line makes it
        // 25 and the note is given.
        if (l.productId == item.id) requested += convertQuantity(units, l.uomId, item.uomId, l.quantity);
    }
    if (requested <= item.qtyAvailable) return std::nullopt;
    return shortOfStockNote(item.name, item.qtyAvailable, requested);
}

QString shortOfStockNote(const QString& name, double onHand, double requested)
{
    return name + QStringLiteral(" (Stock: ") + QString::number(onHand, 'f', 2) +
           QStringLiteral(", Requested Total: ") + QString::number(requested, 'f', 2) + QLatin1Char(')');
}

}  // namespace SaleOrderLines
