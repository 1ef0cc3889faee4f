/*
 * Reads and changes products, variants and attributes as JSON records. Product and variant writes
 * run in one store unit on an indexed table, through static-style helpers that take the open
 * table; attribute writes load the whole table and pass it to a callback. Ids may be stored as 7,
 * 7.0 or "7", which the index does not tell apart, so index results are filtered again before they
 * are used: by text when finding or updating, by number when removing.
 */
#include "core/catalog/catalog_accessors.h"

#include "core/catalog/catalog_tables.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"

#include <algorithm>
#include <limits>

namespace {

using CatalogTables::kProducts;
using CatalogTables::kVariants;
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

// The first of the rows the id index gives for the id whose id, as text, is
// the id's. The index gives every row whose id, as text, is the id's (a text
// id "7" is indexed as 7), and maybe more (7.0), in stored order.
std::vector<Json>::const_iterator matchOf(const std::vector<Json>& candidates, const QString& idText)
{
    return std::find_if(candidates.begin(), candidates.end(),
                        [&](const Json& row) { return JsonText::toText(valueOf(row, "id")) == idText; });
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
    // This refers into the attribute itself, so the new list is built apart and put in place only
    // after the old one was read. Null values become an empty list; anything else that is not a
    // list throws.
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

// Returns the record as stored, with its id and times. Both times are set here, replacing any the
// caller gave.
Json CatalogAccessors::insertInto(StoreTable& rows, const Json& record)
{
    if (!record.is_object()) throw PosError(QStringLiteral("A record must be a map"));
    const bool needsId = RecordIds::needsId(record);
    const Json& given = valueOf(record, "id");
    // A given id of "7" or 7.0 is refused, so inserts through here add integer ids only.
    if (!needsId && !given.is_number_integer())
        throw PosError(QStringLiteral("Id must be an integer: ") + QString::fromStdString(given.dump()));
    if (!needsId && !RecordIds::withinRange(given))
        throw PosError(QStringLiteral("Id %1 is beyond the largest id, %2")
                           .arg(QString::fromStdString(given.dump()))
                           .arg(RecordIds::kLargestId));
    Json stored = record;
    if (needsId) stored["id"] = nextIdOf(rows);
    const QString now = Time::nowLocalIso();
    stored["created_at"] = now;
    stored["updated_at"] = now;
    rows.append(stored);
    return stored;
}

long long CatalogAccessors::insertRecord(const char* table, Json& record)
{
    // The next id is worked out and the row appended in the same unit. The caller's record is
    // replaced only after the unit has returned, so a failed insert leaves it as it was.
    Json stored = store_.inUnit({table}, [&](StoreUnit& unit) { return insertInto(unit.table(table), record); });
    record = std::move(stored);
    return record["id"].get<long long>();
}

long long CatalogAccessors::largestIdOf(StoreTable& rows)
{
    // The largest id comes from the id index. A largest id stored as a
    // fraction or as text is refused, so that no id is handed out that could
    // clash with it.
    const long long largest = rows.largestId();
    if (largest > 0) {
        // With a largest id of 12 the rows from 12 to 13 are looked at, which is where a 12.5
        // would sit. At the top of the number range the upper bound stays put, as adding one would
        // overflow.
        const long long above = largest < std::numeric_limits<long long>::max() ? largest + 1 : largest;
        for (const Json& row : rows.between("id", Json(largest), Json(above))) {
            const Json& id = valueOf(row, "id");
            if (!id.is_number_integer())
                throw PosError(QStringLiteral("Stored id is not an integer: ") + QString::fromStdString(id.dump()));
        }
    }
    return largest;
}

long long CatalogAccessors::nextIdOf(StoreTable& rows) { return RecordIds::after(largestIdOf(rows)); }

// Lays the changes over the stored row: keys they name are set, other keys stay. Returns false,
// with nothing written, when no row's id has the text of the given number.
bool CatalogAccessors::updateIn(StoreTable& rows, long long id, const Json& changes, bool trace)
{
    if (!changes.is_object()) throw PosError(QStringLiteral("The changes must be a map"));
    const QString idText = QString::number(id);
    if (trace) Log::info(QStringLiteral("🟡 Loaded %1 products from database").arg(rows.count()));
    const std::vector<Json> candidates = rows.where("id", Json(id));
    const auto match = matchOf(candidates, idText);
    if (match == candidates.end()) {
        if (trace) Log::info(QStringLiteral("🟡 Product id=") + idText + QStringLiteral(" NOT FOUND in database!"));
        return false;
    }
    // The id is set after the changes are copied in, so an "id" among them cannot renumber the
    // row; the same goes for "updated_at".
    Json merged = changes;
    merged["id"] = id;
    merged["updated_at"] = Time::nowLocalIso();
    if (trace) {
        // This merged copy serves the trace line alone; the row is written further down.
        Json after = *match;
        for (const auto& [key, value] : merged.items()) after[key] = value;
        Log::info(QStringLiteral("🟡 Before merge: qty_available=") + shown(valueOf(*match, "qty_available")));
        Log::info(QStringLiteral("🟡 After merge: qty_available=") + shown(valueOf(after, "qty_available")));
        Log::info(QStringLiteral("🟡 Calling _writeTable to save %1 products...").arg(rows.count()));
    }
    // A merge by id is used only when the wanted row is the first the index gives.
    if (match == candidates.begin()) return rows.merge(id, merged);
    // An earlier row of the same number under another form (7.0) comes
    // first in the index: change the matching row in the whole table.
    std::vector<Json> all = rows.all();
    // Only the first match is changed, the same row matchOf picked, as both follow the stored
    // order.
    for (Json& row : all) {
        if (JsonText::toText(valueOf(row, "id")) != idText) continue;
        for (const auto& [key, value] : merged.items()) row[key] = value;
        break;
    }
    rows.replaceAll(all);
    return true;
}

bool CatalogAccessors::updateRecord(const char* table, long long id, const Json& changes, bool trace)
{
    // Checked here as well as in updateIn, so changes of the wrong kind throw before a unit is
    // opened.
    if (!changes.is_object()) throw PosError(QStringLiteral("The changes must be a map"));
    if (trace)
        Log::info(QStringLiteral("🟡 updateProduct called: id=") + QString::number(id) +
                  QStringLiteral(", updates=") + QString::fromStdString(changes.dump()));
    const bool written =
        store_.inUnit({table}, [&](StoreUnit& unit) { return updateIn(unit.table(table), id, changes, trace); });
    if (written && trace) Log::info(QStringLiteral("🟡 _writeTable completed successfully"));
    return written;
}

// Compares ids as numbers, unlike updateIn: 7 and 7.0 both go, "7" stays.
bool CatalogAccessors::removeFrom(StoreTable& rows, long long id)
{
    const std::vector<Json> candidates = rows.where("id", Json(id));
    const Json wanted(id);
    const auto equal = [&](const Json& row) { return valueOf(row, "id") == wanted; };
    // The quick way, when each row the index gives is to go. It is also taken when there is none,
    // and the table's own answer is returned then.
    if (std::all_of(candidates.begin(), candidates.end(), equal)) return rows.remove(id);
    // Only text ids were found, so there is nothing to remove and the table is not rewritten.
    if (std::none_of(candidates.begin(), candidates.end(), equal)) return false;
    // Rows whose id is the text of the number stay: remove in the whole table.
    std::vector<Json> all = rows.all();
    removeById(all, id);
    rows.replaceAll(all);
    return true;
}

bool CatalogAccessors::removeRecords(const char* table, long long id)
{
    return store_.inUnit({table}, [&](StoreUnit& unit) { return removeFrom(unit.table(table), id); });
}

// Narrows an index result to the template's variants, comparing the ids as text: for template 12,
// both 12 and "12" stay. Variants with a null template id are dropped.
void CatalogAccessors::keepVariantsOf(std::vector<Json>& rows, long long templateId)
{
    const QString wanted = QString::number(templateId);
    std::erase_if(rows, [&](const Json& v) {
        const Json& tmpl = valueOf(v, "product_tmpl_id");
        return tmpl.is_null() || JsonText::toText(tmpl) != wanted;
    });
}

// For callers that already hold an open table in a unit; getProductVariants answers the same
// question straight from the store.
std::vector<Json> CatalogAccessors::variantsOf(StoreTable& variants, long long templateId)
{
    std::vector<Json> rows = variants.where("product_tmpl_id", Json(templateId));
    keepVariantsOf(rows, templateId);
    return rows;
}

// Gives a copy of the first match in stored order, so changing it does not change the store.
std::optional<Json> CatalogAccessors::findRecord(const char* table, long long id)
{
    const std::vector<Json> candidates = store_.findRecords(table, "id", Json(id));
    const auto match = matchOf(candidates, QString::number(id));
    if (match == candidates.end()) return std::nullopt;
    return *match;
}

std::vector<Json> CatalogAccessors::getProducts() { return store_.readTable(kProducts); }

void CatalogAccessors::forEachProductText(const std::function<void(std::string_view text)>& fn)
{
    store_.forEachRecordText(kProducts, fn);
}

std::optional<Json> CatalogAccessors::getProductById(long long id) { return findRecord(kProducts, id); }

std::optional<Json> CatalogAccessors::getProductVariantById(long long id) { return findRecord(kVariants, id); }

std::vector<Json> CatalogAccessors::getProductVariants(std::optional<long long> templateId)
{
    // Without a template the whole table comes back, including variants that name no template.
    if (!templateId) return store_.readTable(kVariants);
    // The index gives every variant whose product_tmpl_id, as text, is the
    // id's, and maybe more (12.0).
    std::vector<Json> variants = store_.findRecords(kVariants, "product_tmpl_id", Json(*templateId));
    keepVariantsOf(variants, *templateId);
    return variants;
}

long long CatalogAccessors::insertProduct(Json& product) { return insertRecord(kProducts, product); }

// Products are the one table whose updates are traced in the log. An unknown id gives false here,
// while updateProductVariant throws for it.
bool CatalogAccessors::updateProduct(long long id, const Json& changes)
{
    return updateRecord(kProducts, id, changes, true);
}

bool CatalogAccessors::deleteProduct(long long id) { return removeRecords(kProducts, id); }

long long CatalogAccessors::insertProductVariant(Json& variant) { return insertRecord(kVariants, variant); }

long long CatalogAccessors::updateProductVariant(long long id, const Json& changes)
{
    if (!updateRecord(kVariants, id, changes, false))
        throw PosError(QStringLiteral("Variant with id %1 not found").arg(id));
    return id;
}

// The result is dropped, so deleting a variant that is not there passes silently.
void CatalogAccessors::deleteProductVariant(long long id) { removeRecords(kVariants, id); }

// The one way attributes are written. The callback gets the records with defaults filled in and
// values normalised, and returns whether it changed them; false leaves the table unwritten unless
// the defaults were just put in.
void CatalogAccessors::changeAttributes(const std::function<bool(std::vector<Json>&)>& change)
{
    store_.updateTableIf(kAttributes, [&](std::vector<Json>& records) {
        // The defaults go into a table that was never written; rows that are
        // there without a mirror (its write failed) are kept.
        const bool seed = records.empty() && !store_.hasMirror(kAttributes);
        if (seed) records = defaultAttributes();
        for (Json& attribute : records) normaliseAttribute(attribute);
        // The change is called first on purpose: with the operands swapped, a first write that
        // seeds the defaults would skip the caller's change.
        return change(records) || seed;
    });
}

std::vector<Json> CatalogAccessors::getProductAttributes()
{
    // The callback changes nothing, so this call writes only if the defaults are needed.
    if (!store_.hasMirror(kAttributes)) changeAttributes([](std::vector<Json>&) { return false; });
    std::vector<Json> attributes = store_.readTable(kAttributes);
    // Rows may have been stored in a looser form, so the copies handed out are normalised again;
    // this does not write them back.
    for (Json& attribute : attributes) normaliseAttribute(attribute);
    return attributes;
}

long long CatalogAccessors::insertProductAttribute(const Json& attribute)
{
    if (!attribute.is_object()) throw PosError(QStringLiteral("An attribute must be a map"));
    long long id = 0;
    changeAttributes([&](std::vector<Json>& records) {
        // Worked out inside the callback, after any seeding, so the ids of the defaults are
        // counted too.
        id = RecordIds::nextId(records, RecordIds::Rule::integersOnly);
        Json copy = attribute;
        copy["id"] = id;
        // Stored as given, because normalising ran before the callback; the values are put in form
        // on the next read or change.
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
            // Ids are compared as JSON values: 3 finds 3 and 3.0, but not "3".
            if (valueOf(r, "id") != id) continue;
            // Keys the caller leaves out keep their stored values.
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
    // The assignment is also the return value: the same flag decides whether the table is written
    // and what the caller is told.
    changeAttributes([&](std::vector<Json>& records) { return removed = removeById(records, id) > 0; });
    return removed;
}
