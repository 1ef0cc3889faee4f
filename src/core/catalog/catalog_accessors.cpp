#include "core/catalog/catalog_accessors.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"

#include <algorithm>

namespace {

constexpr const char* kProducts = "products";
constexpr const char* kVariants = "product_variants";
constexpr const char* kAttributes = "product_attributes";

using JsonFields::valueOf;

// A value as the trace lines and attribute values show it: null as "null".
QString shown(const Json& value) { return JsonText::toText(value, QStringLiteral("null")); }

// Removes the records whose id equals the id as a number (7 and 7.0, not "7").
std::size_t removeById(std::vector<Json>& records, long long id)
{
    const Json wanted(id);
    return std::erase_if(records, [&](const Json& r) { return valueOf(r, "id") == wanted; });
}

std::vector<Json> defaultAttributes()
{
    const auto attribute = [](int id, const char* name, const char* type, std::initializer_list<const char*> values,
                              bool required) {
        Json list = Json::array();
        for (const char* v : values) list.push_back(v);
        return Json{{"id", id}, {"name", name}, {"type", type}, {"values", list}, {"required", required}};
    };
    return {attribute(1, "Size", "select", {"Small", "Medium", "Large", "Extra Large"}, true),
            attribute(2, "Color", "color", {"Red", "Blue", "Green", "Black", "White", "Yellow"}, false),
            attribute(3, "Material", "select", {"Cotton", "Polyester", "Wool", "Silk", "Leather"}, false),
            attribute(4, "Style", "select", {"Classic", "Modern", "Vintage", "Sport"}, false)};
}

// values as a list of texts, required as true only when it is the boolean true.
void normaliseAttribute(Json& attribute)
{
    const Json& values = valueOf(attribute, "values");
    Json texts = Json::array();
    if (!values.is_null()) {
        if (!values.is_array())
            throw PosError(QStringLiteral("Attribute values are not a list: ") + QString::fromStdString(values.dump()));
        for (const Json& v : values) texts.push_back(shown(v));
    }
    const bool required = valueOf(attribute, "required") == Json(true);
    attribute["values"] = std::move(texts);
    attribute["required"] = required;
}

}  // namespace

long long CatalogAccessors::insertRecord(const char* table, Json& record)
{
    if (!record.is_object()) throw PosError(QStringLiteral("A record must be a map"));
    const bool needsId = RecordIds::needsId(record);
    const Json& given = valueOf(record, "id");
    if (!needsId && !given.is_number_integer())
        throw PosError(QStringLiteral("Id must be an integer: ") + QString::fromStdString(given.dump()));

    Json stored = record;
    store_.inUnit({table}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(table);
        if (needsId) {
            // The largest stored id through the id column's index; it must be
            // an integer (a text sorts above every number).
            const Json largest = rows.largestStoredId();
            if (!largest.is_null() && !largest.is_number_integer())
                throw PosError(QStringLiteral("Stored id is not an integer: ") +
                               QString::fromStdString(largest.dump()));
            stored["id"] = largest.is_null() ? 1 : largest.get<long long>() + 1;
        }
        const QString now = Time::nowLocalIso();
        stored["created_at"] = now;
        stored["updated_at"] = now;
        rows.append(stored);
    });
    record = std::move(stored);
    return record["id"].get<long long>();
}

bool CatalogAccessors::updateRecord(const char* table, long long id, const Json& changes, bool trace)
{
    if (!changes.is_object()) throw PosError(QStringLiteral("The changes must be a map"));
    const QString idText = QString::number(id);
    if (trace)
        Log::info(QStringLiteral("🟡 updateProduct called: id=") + idText + QStringLiteral(", updates=") +
                  QString::fromStdString(changes.dump()));
    const bool written = store_.inUnit({table}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(table);
        const std::size_t count = trace ? rows.count() : 0;
        if (trace) Log::info(QStringLiteral("🟡 Loaded %1 products from database").arg(count));
        // The id column holds every id whose text is the id's (a text "7"
        // is stored there as 7), among others such as 7.0.
        const std::vector<Json> candidates = rows.where("id", id);
        const auto matches = [&](const Json& r) { return JsonText::toText(valueOf(r, "id")) == idText; };
        const auto found = std::find_if(candidates.begin(), candidates.end(), matches);
        if (found == candidates.end()) {
            if (trace)
                Log::info(QStringLiteral("🟡 Product id=") + idText + QStringLiteral(" NOT FOUND in database!"));
            return false;
        }
        Json change = changes;
        change["updated_at"] = Time::nowLocalIso();
        if (trace) {
            Json merged = *found;
            for (const auto& [key, value] : change.items()) merged[key] = value;
            Log::info(QStringLiteral("🟡 Before merge: qty_available=") + shown(valueOf(*found, "qty_available")));
            Log::info(QStringLiteral("🟡 After merge: qty_available=") + shown(valueOf(merged, "qty_available")));
            Log::info(QStringLiteral("🟡 Calling _writeTable to save %1 products...").arg(count));
        }
        if (found == candidates.begin()) return rows.merge(id, change);
        // An earlier record of the same number whose id is no such text
        // (7.0): the whole table is changed instead.
        std::vector<Json> all = rows.all();
        Json& record = *std::find_if(all.begin(), all.end(), matches);
        for (const auto& [key, value] : change.items()) record[key] = value;
        record["id"] = id;
        rows.replaceAll(all);
        return true;
    });
    if (written && trace) Log::info(QStringLiteral("🟡 _writeTable completed successfully"));
    return written;
}

std::size_t CatalogAccessors::removeRecords(const char* table, long long id, bool writeAlways)
{
    return store_.inUnit({table}, [&](StoreUnit& unit) -> std::size_t {
        StoreTable& rows = unit.table(table);
        // The id column holds every id equal to the id, and texts such as "7"
        // that are not.
        const std::vector<Json> candidates = rows.where("id", id);
        const Json wanted(id);
        const auto removed = static_cast<std::size_t>(std::count_if(
            candidates.begin(), candidates.end(), [&](const Json& r) { return valueOf(r, "id") == wanted; }));
        if (removed == candidates.size() && removed > 0) {
            rows.remove(id);
        } else if (removed > 0 || writeAlways) {
            std::vector<Json> all = rows.all();
            removeById(all, id);
            rows.replaceAll(all);
        }
        return removed;
    });
}

std::vector<Json> CatalogAccessors::getProducts() { return store_.readTable(kProducts); }

std::vector<Json> CatalogAccessors::getProductVariants(std::optional<long long> templateId)
{
    std::vector<Json> variants = store_.readTable(kVariants);
    if (!templateId) return variants;
    const QString wanted = QString::number(*templateId);
    std::erase_if(variants, [&](const Json& v) {
        const Json& tmpl = valueOf(v, "product_tmpl_id");
        return tmpl.is_null() || JsonText::toText(tmpl) != wanted;
    });
    return variants;
}

long long CatalogAccessors::insertProduct(Json& product) { return insertRecord(kProducts, product); }

bool CatalogAccessors::updateProduct(long long id, const Json& changes)
{
    return updateRecord(kProducts, id, changes, true);
}

bool CatalogAccessors::deleteProduct(long long id) { return removeRecords(kProducts, id, false) > 0; }

long long CatalogAccessors::insertProductVariant(Json& variant) { return insertRecord(kVariants, variant); }

long long CatalogAccessors::updateProductVariant(long long id, const Json& changes)
{
    if (!updateRecord(kVariants, id, changes, false))
        throw PosError(QStringLiteral("Variant with id %1 not found").arg(id));
    return id;
}

void CatalogAccessors::deleteProductVariant(long long id) { removeRecords(kVariants, id, true); }

void CatalogAccessors::changeAttributes(const std::function<bool(std::vector<Json>&)>& change)
{
    store_.updateTableIf(kAttributes, [&](std::vector<Json>& records) {
        // The defaults go into a table that was never written; rows that are
        // there without a mirror (its write failed) are kept.
        const bool seed = records.empty() && !store_.hasMirror(kAttributes);
        if (seed) records = defaultAttributes();
        for (Json& attribute : records) normaliseAttribute(attribute);
        return change(records) || seed;
    });
}

std::vector<Json> CatalogAccessors::getProductAttributes()
{
    if (!store_.hasMirror(kAttributes)) changeAttributes([](std::vector<Json>&) { return false; });
    std::vector<Json> attributes = store_.readTable(kAttributes);
    for (Json& attribute : attributes) normaliseAttribute(attribute);
    return attributes;
}

long long CatalogAccessors::insertProductAttribute(const Json& attribute)
{
    if (!attribute.is_object()) throw PosError(QStringLiteral("An attribute must be a map"));
    long long id = 0;
    changeAttributes([&](std::vector<Json>& records) {
        id = RecordIds::nextId(records, RecordIds::Rule::integersOnly);
        Json copy = attribute;
        copy["id"] = id;
        records.push_back(std::move(copy));
        return true;
    });
    return id;
}

bool CatalogAccessors::updateProductAttribute(const Json& attribute)
{
    if (!attribute.is_object()) throw PosError(QStringLiteral("An attribute must be a map"));
    const Json& id = valueOf(attribute, "id");
    bool found = false;
    changeAttributes([&](std::vector<Json>& records) {
        for (Json& r : records) {
            if (valueOf(r, "id") != id) continue;
            for (const auto& [key, value] : attribute.items()) r[key] = value;
            found = true;
            break;
        }
        return found;
    });
    return found;
}

bool CatalogAccessors::deleteProductAttribute(long long id)
{
    bool removed = false;
    changeAttributes([&](std::vector<Json>& records) { return removed = removeById(records, id) > 0; });
    return removed;
}
