/*
 * Narrows raw tax rows to usable percentage sale taxes and adds them up per product. ratesFrom
 * builds the id index once through saleTaxesById, which takes its rows from saleTaxesFrom, then
 * hands that index to rateOf for each product. Tax and product ids go through the same truncation,
 * so an id stored as 7.0 meets one stored as 7. A missing or null id merely skips its row or
 * element, while one of the wrong kind throws and ends the whole call.
 */
#include "core/checkout/product_tax_rates.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

[[noreturn]] void notANumber(const char* key)
{
    throw FormatError(QStringLiteral("Invalid field '%1': expected a number").arg(QString::fromUtf8(key)));
}

// A number truncated to a whole one; none for null.
std::optional<long long> truncatedNumber(const Json& value, const char* key)
{
    if (value.is_null()) return std::nullopt;
    if (!value.is_number()) notANumber(key);
    if (value.is_number_integer()) return value.get<long long>();
    const double whole = std::trunc(value.get<double>());
    // The range a long long holds exactly at both ends.
    if (!std::isfinite(whole) || whole < -9.2e18 || whole > 9.2e18) notANumber(key);
    return static_cast<long long>(whole);
}

std::optional<long long> truncatedField(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it == row.end() ? std::nullopt : truncatedNumber(*it, key);
}

// The field's text; none when missing.
std::optional<QString> textOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    if (it == row.end() || it->is_null()) return std::nullopt;
    return JsonText::toText(*it);
}

}  // namespace

std::vector<SaleTax> ProductTaxRates::saleTaxesFrom(const std::vector<Json>& taxes)
{
    std::vector<SaleTax> out;
    for (const Json& row : taxes) {
        JsonFields::requireObject(row);
        const auto id = truncatedField(row, "id");
        if (!id) continue;
        const auto amountType = textOf(row, "amount_type");
        // A missing type counts as a percentage, but a type that is present and empty drops the
        // row, unlike the use below.
        if (amountType && *amountType != QLatin1String("percent")) continue;
        const auto use = textOf(row, "type_tax_use");
        if (use && !use->isEmpty() && *use != QLatin1String("sale")) continue;
        const auto amount = JsonFields::optionalReal(row, "amount");
        // Since taxes of 0 are dropped here, they can't turn a product's taxIncluded to false in
        // rateOf.
        if (!amount || *amount == 0) continue;
        out.push_back(SaleTax{*id, textOf(row, "name").value_or(QString()), *amount,
                              JsonFields::isBooleanTrue(row, "price_include")});
    }
    std::stable_sort(out.begin(), out.end(), [](const SaleTax& a, const SaleTax& b) { return a.rate > b.rate; });
    return out;
}

std::map<long long, SaleTax> ProductTaxRates::saleTaxesById(const std::vector<Json>& taxes)
{
    std::map<long long, SaleTax> byId;
    // The list comes highest rate first, so for a repeated id the lowest rate is the one left: id
    // 5 with 20 and then 10 ends as 10.
    for (const auto& tax : saleTaxesFrom(taxes)) byId[tax.id] = tax;
    return byId;
}

std::optional<std::pair<long long, ProductTax>> ProductTaxRates::rateOf(const Json* id, const Json* taxIds,
                                                                        const std::map<long long, SaleTax>& byId)
{
    // Read before the tax ids, so a malformed product id throws even when the product has no
    // taxes.
    const auto pid = id ? truncatedNumber(*id, "id") : std::nullopt;
    if (!pid) return std::nullopt;
    if (!taxIds || !taxIds->is_array() || taxIds->empty()) return std::nullopt;
    double sum = 0;
    bool included = true;
    for (const Json& element : *taxIds) {
        const auto taxId = truncatedNumber(element, "tax_odoo_ids");
        if (!taxId) continue;
        const auto tax = byId.find(*taxId);
        if (tax == byId.end()) continue;
        sum += tax->second.rate;
        if (!tax->second.priceInclude) included = false;
    }
    // Reached with 0 when no id matched or when rates cancel out, such as 10 and -10. With no
    // match, included is still true, so returning none avoids reporting an included tax that
    // doesn't exist.
    if (sum == 0) return std::nullopt;
    return std::make_pair(*pid, ProductTax{sum, included});
}

std::map<long long, ProductTax> ProductTaxRates::ratesFrom(const std::vector<Json>& products,
                                                           const std::vector<Json>& taxes)
{
    const std::map<long long, SaleTax> byId = saleTaxesById(taxes);
    std::map<long long, ProductTax> rates;
    for (const Json& product : products) {
        JsonFields::requireObject(product);
        const auto id = product.find("id");
        const auto ids = product.find("tax_odoo_ids");
        const auto rate = rateOf(id == product.end() ? nullptr : &*id, ids == product.end() ? nullptr : &*ids, byId);
        // For a repeated product id the last row with a rate wins; a later row without one leaves
        // the earlier entry in place.
        if (rate) rates[rate->first] = rate->second;
    }
    return rates;
}
