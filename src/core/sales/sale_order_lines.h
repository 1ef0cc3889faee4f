#pragma once

#include "core/catalog/product_item.h"
#include "core/common/json.h"
#include "core/payments/payment_method.h"
#include "core/sales/sale_order_line.h"

#include <QString>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// What the sale order form and details do to their lines, over the unit
// rows of "product_uom" (id, name, category_id, conversion_ratio) and the
// tax rows of "taxes" they read when they open.
namespace SaleOrderLines {

// What the form and the details offer, read when they open.
struct Choices {
    std::vector<Json> units;                    // the unit table, or fallbackUnits() when it is empty or cannot be read
    std::vector<double> taxRates;               // taxRates() of the tax table; none when it cannot be read
    std::vector<PaymentMethod> paymentMethods;  // the shop's active payment methods, in stored order
};
// Reads them; the payment methods only when asked for. A failing read of
// the methods leaves none.
Choices readChoices(SimpleDatabaseService& store, bool withPaymentMethods);

// The units offered when the unit table is empty or cannot be read: Unit
// (id 1) and kg (id 2), both of category 1, without a ratio.
std::vector<Json> fallbackUnits();
// The first unit row of that id, else none.
const Json* unitRow(const std::vector<Json>& units, long long id);
// The unit rows the line offers: those of its category (all without one).
std::vector<Json> unitsOfLine(const std::vector<Json>& units, const SaleOrderLine& line);

// The rates the tax menu offers after 0: the percentage sale taxes entered
// on top of the price (a tax included in the price is not), in table order,
// each once. Rows that cannot be read are left out.
std::vector<double> taxRates(const std::vector<Json>& taxes);
// A rate as the menu writes it: no decimals and "%" (15 → "15%").
QString rateText(double rate);

// A unit price for one unit made a price for another: price ÷ the first
// ratio × the target's. Unchanged when there is no first unit, both are
// one, either is not among the rows, or a ratio is not above 0; a missing
// ratio counts as 1. Unrounded (2.5 a piece is 30 a dozen of ratio 12).
double convertPrice(const std::vector<Json>& units, std::optional<long long> from, long long to, double price);
// A quantity of the first unit in the second, for units of one category
// with ratios above 0; else the quantity as it is.
double convertQuantity(const std::vector<Json>& units, std::optional<long long> from, long long to, double qty);

// The item's unit among the rows, else the first row, else Unit (id 1,
// category 1): its id, name and category.
struct PickedUnit {
    long long id = 1;
    QString name = QStringLiteral("Unit");
    std::optional<long long> categoryId = 1;
};
PickedUnit unitForItem(const std::vector<Json>& units, const ProductItem& item);

// A new line of the item: quantity 1 in its unit, its sale price, no tax.
SaleOrderLine lineOf(const ProductItem& item, const std::vector<Json>& units);
// Puts the item on the line (product, variant, unit and sale price); the
// quantity and the tax rate stay; the amounts follow.
void replaceProduct(SaleOrderLine& line, const ProductItem& item, const std::vector<Json>& units);
// Moves the line to the unit, its price converted; the quantity, the tax
// rate and the line's category stay; the amounts follow.
void changeUnit(SaleOrderLine& line, long long unitId, const std::vector<Json>& units);

// Why one more of the item cannot be added: unless it may go below zero,
// the quantities of the lines of the same item, each in the item's own unit,
// plus 1 must not pass what is on hand. The note names the item, its stock
// and the total asked; none when it fits.
std::optional<QString> shortOfStock(const std::vector<SaleOrderLine>& lines, const ProductItem& item,
                                    const std::vector<Json>& units);
// The note of an item skipped for its stock, as the sales forms list it:
// "Tea (Stock: 10.00, Requested Total: 11.00)".
QString shortOfStockNote(const QString& name, double onHand, double requested);

}  // namespace SaleOrderLines
