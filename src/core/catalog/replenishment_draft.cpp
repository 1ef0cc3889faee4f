/*
 * Prepares a one-unit purchase line and, where past bills lead to a supplier, a draft bill around
 * it. Both prepare overloads build the line and a list of ids to look for, then hand over to
 * draftFor. That sorts the bills by date, picks one as the source and looks up its partner among
 * the suppliers. The line is set before any of this, so each early return still hands it back.
 */
#include "core/catalog/replenishment_draft.h"

#include "core/common/json_fields.h"

#include <algorithm>

namespace {

using JsonFields::valueOf;

// A date that is not text becomes an empty text, which compares lowest and puts the bill behind
// the dated ones.
QString dateOf(const Json& bill)
{
    const Json& date = valueOf(bill, "order_date");
    return date.is_string() ? QString::fromStdString(date.get<std::string>()) : QString();
}

// A line of the bill names the product (product_id) or the variant
// (variant_id; older bills put a variant's id under product_id alone).
bool mentions(const Json& bill, const ReplenishmentDraft::Bought& bought)
{
    const Json& lines = valueOf(bill, "lines");
    if (!lines.is_array()) return false;
    // Compared as doubles, so an id stored as 7.0 still matches 7; one stored as text does not.
    const auto is = [&](const Json& id) {
        return id.is_number() && id.get<double>() == static_cast<double>(bought.id);
    };
    return std::any_of(lines.begin(), lines.end(), [&](const Json& line) {
        if (!bought.variant) return is(valueOf(line, "product_id"));
        const Json& variant = valueOf(line, "variant_id");
        // product_id counts for a variant only when variant_id is null: looking for variant 12, a
        // line with product 12 and variant 15 does not match.
        return variant.is_null() ? is(valueOf(line, "product_id")) : is(variant);
    });
}

// With a quantity of 1 and no tax, unit price, subtotal and total are all the cost.
Json replenishmentLine(const Json& productId, const QString& name, const std::optional<long long>& uomPoId, double cost)
{
    return Json{{"product_id", productId}, {"product_name", name},
                {"quantity", 1.0},         {"product_uom", uomPoId ? Json(*uomPoId) : Json(nullptr)},
                {"price_unit", cost},      {"price_subtotal", cost},
                {"price_tax", 0.0},        {"price_total", cost}};
}

}  // namespace

ReplenishmentDraft ReplenishmentDraft::prepare(const ProductTemplate& product, const std::vector<Json>& bills,
                                               const std::vector<Json>& suppliers, const QString& billName,
                                               const QString& now)
{
    std::vector<Bought> bought;
    // Without an id there is nothing to look for, and draftFor falls back to the newest bill.
    if (product.id) bought.push_back(Bought{*product.id, false});
    return draftFor(replenishmentLine(product.id ? Json(*product.id) : Json(nullptr), product.name, product.uomPoId,
                                      product.standardPrice),
                    product.standardPrice, bought, bills, suppliers, billName, now);
}

ReplenishmentDraft ReplenishmentDraft::prepare(const ProductVariant& variant, const std::vector<Json>& bills,
                                               const std::vector<Json>& suppliers, const QString& billName,
                                               const QString& now)
{
    std::vector<Bought> bought;
    // The order is the priority: draftFor goes through all bills for the variant before it tries
    // the template, so an older bill with the variant beats a newer one with only the template.
    if (variant.id) bought.push_back(Bought{*variant.id, true});
    bought.push_back(Bought{variant.productTmplId, false});
    // The line names the template as its product and the variant apart.
    Json line = replenishmentLine(Json(variant.productTmplId), variant.name, variant.uomPoId, variant.standardPrice);
    line["variant_id"] = variant.id ? Json(*variant.id) : Json(nullptr);
    line["variant_name"] = variant.name;
    return draftFor(std::move(line), variant.standardPrice, bought, bills, suppliers, billName, now);
}

ReplenishmentDraft ReplenishmentDraft::draftFor(Json line, double cost, const std::vector<Bought>& bought,
                                                const std::vector<Json>& bills, const std::vector<Json>& suppliers,
                                                const QString& billName, const QString& now)
{
    ReplenishmentDraft draft;
    draft.line = std::move(line);

    // Newest first; bills of the same date keep their stored order.
    std::vector<const Json*> newest;
    for (const Json& bill : bills) newest.push_back(&bill);
    // Dates compare as text. The > must stay strict: the sort needs equal dates to come neither
    // before nor after each other.
    std::stable_sort(newest.begin(), newest.end(),
                     [](const Json* a, const Json* b) { return dateOf(*a) > dateOf(*b); });
    const Json* source = nullptr;
    for (const Bought& b : bought) {
        const auto found =
            std::find_if(newest.begin(), newest.end(), [&](const Json* bill) { return mentions(*bill, b); });
        if (found != newest.end()) {
            source = *found;
            break;
        }
    }
    if (!source && !newest.empty()) source = newest.front();
    if (!source) return draft;
    const Json& partnerId = valueOf(*source, "partner_id");
    const auto supplier = std::find_if(suppliers.begin(), suppliers.end(), [&](const Json& s) {
        // Without the null test, a bill with no partner could match a supplier row whose id is
        // null too.
        return !partnerId.is_null() && valueOf(s, "id") == partnerId;
    });
    if (supplier == suppliers.end()) return draft;

    // Id and name come from the supplier row, not from the old bill. The total is the cost because
    // this is the only line; it is a copy, so a later change to draft.line does not reach the
    // bill.
    draft.bill = Json{{"name", billName},
                      {"partner_id", valueOf(*supplier, "id")},
                      {"partner_name", valueOf(*supplier, "name")},
                      {"order_date", now},
                      {"state", "draft"},
                      {"amount_total", cost},
                      {"amount_tax", 0.0},
                      {"amount_paid", 0.0},
                      {"payment_state", "not_paid"},
                      {"lines", Json::array({draft.line})}};
    return draft;
}
