/*
 * Turns stored product, variant and unit rows into the flat, sorted list a purchase picker offers.
 * listOf first indexes the units, the templates that have variants and the products by id, then
 * walks products and variants, drops those not on offer, builds each item with pickerItemOf and
 * settles its units. safeInt and safeDouble do the number reading throughout, so numbers stored as
 * text work as well. The indexes refer into the caller's vectors, which must not change during the
 * call.
 */
#include "core/catalog/product_item.h"

#include "core/catalog/catalog_repairs.h"
#include "core/common/json_fields.h"
#include "core/common/pos_error.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

using JsonFields::valueOf;

// The unit rows by id, for the many lookups of one load.
class PickerUnits {
public:
    // Keeps a reference to the rows, not a copy, so the vector must outlive this object.
    explicit PickerUnits(const std::vector<Json>& rows) : rows_(rows)
    {
        // try_emplace leaves an existing entry alone, so of several rows with the same id the
        // first one counts. Rows without a readable id are not indexed.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (const std::optional<long long> id = ProductItem::safeInt(valueOf(rows[i], "id")))
                first_.try_emplace(*id, i);
        if (!rows.empty()) fallback_ = ProductItem::safeInt(valueOf(rows.front(), "id")).value_or(1);
    }

    // With unit rows 5 and 8, valid(8) gives 8, while valid(3) and valid of none both give 5.
    long long valid(std::optional<long long> id) const
    {
        if (id && first_.count(*id)) return *id;
        return fallback_;
    }

    QString nameOf(long long id) const
    {
        const auto it = first_.find(id);
        if (it == first_.end()) return QStringLiteral("Unit");
        const Json& name = valueOf(rows_[it->second], "name");
        return name.is_string() ? QString::fromStdString(name.get<std::string>()) : QStringLiteral("Unit");
    }

private:
    const std::vector<Json>& rows_;
    std::unordered_map<long long, std::size_t> first_;
    long long fallback_ = 1;
};

// The order of the list is the order of preference.
std::optional<long long> firstOf(std::initializer_list<std::optional<long long>> ids)
{
    for (const std::optional<long long>& id : ids)
        if (id) return id;
    return std::nullopt;
}

// Id and name must be readable, and one bad row makes the whole listOf throw, whereas unreadable
// prices and quantities become 0. An id of 0 throws too, since safeInt reads it as none.
ProductItem pickerItemOf(const Json& row, const char* type)
{
    ProductItem item;
    const std::optional<long long> id = ProductItem::safeInt(valueOf(row, "id"));
    if (!id) throw PosError(QStringLiteral("A product has no readable id: ") + QString::fromStdString(row.dump()));
    const Json& name = valueOf(row, "name");
    if (!name.is_string())
        throw PosError(QStringLiteral("A product's name is not text: ") + QString::fromStdString(row.dump()));
    item.id = *id;
    item.name = QString::fromStdString(name.get<std::string>());
    const Json& code = valueOf(row, "default_code");
    if (code.is_string()) item.defaultCode = QString::fromStdString(code.get<std::string>());
    item.type = QString::fromLatin1(type);
    item.standardPrice = ProductItem::safeDouble(valueOf(row, "standard_price"));
    item.listPrice = ProductItem::safeDouble(valueOf(row, "list_price"));
    item.qtyAvailable = ProductItem::safeDouble(valueOf(row, "qty_available"));
    item.allowNegativeStock = ProductItem::readsAsOne(valueOf(row, "allow_negative_stock"));
    return item;
}

}  // namespace

// Uses the same two fields as operator==, because hash containers need equal items to have equal
// hashes.
std::size_t ProductItem::hash() const { return std::hash<long long>()(id) ^ qHash(type); }

std::optional<long long> ProductItem::safeInt(const Json& value)
{
    std::optional<long long> read;
    if (value.is_number_integer()) {
        // is_number_integer holds for signed and unsigned values alike, so the unsigned kind is
        // told apart and read as its own type first.
        read = value.is_number_unsigned() ? static_cast<long long>(value.get<unsigned long long>())
                                          : value.get<long long>();
    } else if (value.is_number_float()) {
        const double real = value.get<double>();
        // The limit lies just below 2^63, about 9.22e18, past which the cast would be undefined.
        // 2.9 gives 2 and -2.9 gives -2, while 0.5 is cut to 0 and so ends as none.
        if (std::isfinite(real) && std::fabs(real) < 9.2e18) read = static_cast<long long>(real);
    } else if (value.is_string()) {
        bool ok = false;
        const long long parsed = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        if (ok) read = parsed;
    }
    // An empty optional does not equal 0, so this catches real zeros only.
    if (read == 0) return std::nullopt;
    return read;
}

double ProductItem::safeDouble(const Json& value)
{
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? parsed : 0.0;
    }
    return 0.0;
}

bool ProductItem::readsAsOne(const Json& value) { return safeInt(value) == 1; }

long long ProductItem::validUomId(std::optional<long long> id, const std::vector<Json>& units)
{
    return PickerUnits(units).valid(id);
}

std::optional<QString> ProductItem::uomNameOf(std::optional<long long> id, const std::vector<Json>& units)
{
    // Without this check, none would equal the none that safeInt gives for a row with an
    // unreadable id, and that row's name would be returned.
    if (!id) return std::nullopt;
    for (const Json& row : units) {
        if (safeInt(valueOf(row, "id")) != id) continue;
        const Json& name = valueOf(row, "name");
        if (!name.is_string()) return std::nullopt;
        return QString::fromStdString(name.get<std::string>());
    }
    return std::nullopt;
}

std::vector<ProductItem> ProductItem::listOf(const std::vector<Json>& products, const std::vector<Json>& variants,
                                             const std::vector<Json>& units)
{
    const PickerUnits unitRows(units);
    // Holds templates with any variant, active or not. A product whose only variant is archived is
    // therefore missing from the list altogether: the first loop skips it and the second skips its
    // variant.
    std::unordered_set<long long> withVariants;
    for (const Json& variant : variants)
        if (const std::optional<long long> t = safeInt(valueOf(variant, "product_tmpl_id"))) withVariants.insert(*t);
    std::unordered_map<long long, const Json*> productById;
    for (const Json& product : products)
        if (const std::optional<long long> id = safeInt(valueOf(product, "id"))) productById.try_emplace(*id, &product);

    std::vector<ProductItem> items;
    for (const Json& row : products) {
        const std::optional<long long> id = safeInt(valueOf(row, "id"));
        // The skips come before pickerItemOf so that a row that is not offered cannot make the
        // call throw.
        if (id && withVariants.count(*id)) continue;
        if (!readsAsOne(valueOf(row, "can_be_purchased"))) continue;
        ProductItem item = pickerItemOf(row, kProduct);
        // The Service Item carries delivery fees; it is never picked.
        if (CatalogRepairs::isServiceItem(item.name, item.defaultCode)) continue;
        const std::optional<long long> uom = safeInt(valueOf(row, "uom_id"));
        item.uomId = unitRows.valid(uom);
        item.uomName = unitRows.nameOf(item.uomId);
        // The sale unit steps in only when no purchase unit is readable. A readable one that names
        // no unit row becomes the fallback unit instead: uom_po_id 99 without such a row does not
        // turn into uom_id.
        item.uomPoId = unitRows.valid(firstOf({safeInt(valueOf(row, "uom_po_id")), uom}));
        items.push_back(std::move(item));
    }
    for (const Json& row : variants) {
        if (!readsAsOne(valueOf(row, "active"))) continue;
        const std::optional<long long> tmpl = safeInt(valueOf(row, "product_tmpl_id"));
        const auto owner = tmpl ? productById.find(*tmpl) : productById.end();
        // Drops a variant whose template id is unreadable or names no stored product.
        if (owner == productById.end()) continue;
        const Json& product = *owner->second;
        if (!readsAsOne(valueOf(product, "can_be_purchased"))) continue;
        ProductItem item = pickerItemOf(row, kVariant);
        item.productTmplId = tmpl;
        const std::optional<long long> uom =
            firstOf({safeInt(valueOf(row, "uom_id")), safeInt(valueOf(product, "uom_id"))});
        item.uomId = unitRows.valid(uom);
        item.uomName = unitRows.nameOf(item.uomId);
        // The variant's own purchase unit comes first, then the template's, then the sale unit
        // found above.
        item.uomPoId =
            unitRows.valid(firstOf({safeInt(valueOf(row, "uom_po_id")), safeInt(valueOf(product, "uom_po_id")), uom}));
        items.push_back(std::move(item));
    }
    // Stable, so items of the same name keep their order: products before variants, each in stored
    // order.
    std::stable_sort(items.begin(), items.end(),
                     [](const ProductItem& a, const ProductItem& b) { return a.name < b.name; });
    return items;
}
