/*
 * Reads and changes the unit table for the units screen and finds out which products and variants
 * use a unit. The writing methods edit the rows inside a callback given to the store, and take new
 * ids from the rows read there, so two additions cannot pick the same id. Usage is counted by one
 * function that receives its lookups as parameters: usage() passes the store's own searches,
 * remove() those of its locked store unit. The count shown and the refusal to delete therefore
 * follow the same rules.
 */
#include "core/inventory/uom_store.h"

#include "core/catalog/catalog_tables.h"
#include "core/common/json_fields.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/inventory/uom_rules.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace {

using JsonFields::valueOf;

constexpr const char* kUnits = UomConversionService::kUomTable;

// Strict JSON equality: a row whose id is the text "7" is not unit 7. Fields that refer to a unit
// are read through JsonFields::lenientId instead.
bool isUnitWithId(const Json& row, long long id) { return valueOf(row, "id") == Json(id); }

// The ids after the largest one of the units (a missing id counts as 0).
RecordIds::NextId unitIdsOf(const std::vector<Json>& rows)
{
    RecordIds::NextId ids(RecordIds::Rule::largerMustBeInteger);
    for (const Json& row : rows) ids.see(valueOf(row, "id"));
    return ids;
}

// Shared by add() and edit() so that both write the same keys. Assigning key by key leaves active,
// created_at and other keys of an edited row alone, but a different stored rounding is replaced by
// 0.01.
void writeUnitFields(Json& row, const UomStore::Fields& fields, const QString& now)
{
    row["name"] = fields.name;
    row["category_id"] = fields.categoryId;
    row["conversion_ratio"] = fields.ratio;
    row["uom_type"] = fields.type;
    row["rounding"] = 0.01;
    row["updated_at"] = now;
}

bool namesUnitIn(const Json& record, const char* key, long long id) { return JsonFields::lenientId(record, key) == id; }

// Whether one of the product's unit barcodes is for the unit.
bool hasUnitBarcode(const Json& product, long long id)
{
    // A product without a barcode list, or with something other than an array there, has no unit
    // barcode; entries that are not objects are passed over.
    const Json& barcodes = valueOf(product, "uom_barcodes");
    if (!barcodes.is_array()) return false;
    return std::any_of(barcodes.begin(), barcodes.end(),
                       [id](const Json& item) { return item.is_object() && namesUnitIn(item, "uomId", id); });
}

// The records found through an indexed column, and through a listed one.
using FindWhere = std::function<std::vector<Json>(const char* table, const char* column, const Json& value)>;
using FindListed = std::function<std::vector<Json>(const char* table, const char* listed, const Json& value)>;

// Counts each product and variant that names the unit once, whichever of
// its fields names it; the index only narrows the search, each record found
// is checked itself.
UomStore::Usage usageOf(long long id, const FindWhere& where, const FindListed& listed)
{
    // Collects record ids in a set, because the searches overlap: a product with unit 5 as both
    // uom_id and uom_po_id is found twice but counts once. dump() keeps the id's JSON type in the
    // key, so 7 and "7" remain two records.
    const auto distinct = [id](std::vector<std::vector<Json>> found, const auto& names) {
        std::set<std::string> ids;
        for (const std::vector<Json>& records : found)
            for (const Json& record : records)
                if (names(record, id)) ids.insert(valueOf(record, "id").dump());
        return static_cast<int>(ids.size());
    };
    // Tests all three places whichever search found the product, so a record that an index returns
    // without really naming the unit drops out.
    const auto productNames = [](const Json& p, long long unit) {
        return namesUnitIn(p, "uom_id", unit) || namesUnitIn(p, "uom_po_id", unit) || hasUnitBarcode(p, unit);
    };
    const auto variantNames = [](const Json& v, long long unit) {
        return namesUnitIn(v, "uom_id", unit) || namesUnitIn(v, "uom_po_id", unit);
    };
    using CatalogTables::kProducts;
    using CatalogTables::kVariants;
    UomStore::Usage usage;
    // The two id columns are searched with the number, the barcode listing with the id as text: 5
    // and "5" for unit 5.
    usage.products = distinct({where(kProducts, "uom_id", Json(id)), where(kProducts, "uom_po_id", Json(id)),
                               listed(kProducts, "uom_barcode_unit", Json(QString::number(id)))},
                              productNames);
    usage.variants =
        distinct({where(kVariants, "uom_id", Json(id)), where(kVariants, "uom_po_id", Json(id))}, variantNames);
    return usage;
}

}  // namespace

std::vector<Json> UomStore::units() { return store_.readTable(kUnits); }

std::vector<Json> UomStore::categories() { return store_.readTable(UomConversionService::kCategoryTable); }

Json UomStore::add(const Fields& fields)
{
    Json added;
    store_.updateTableIf(kUnits, [&](std::vector<Json>& rows) {
        const QString now = Time::nowLocalIso();
        // peek() is enough because only one row is added from this counter. With a largest id of 7
        // the new unit gets 8.
        added = Json{{"id", unitIdsOf(rows).peek()}};
        writeUnitFields(added, fields, now);
        added["active"] = true;
        added["created_at"] = now;
        rows.push_back(added);
        return true;
    });
    return added;
}

bool UomStore::edit(long long id, const Fields& fields)
{
    return store_.updateTableIf(kUnits, [&](std::vector<Json>& rows) {
        // Changes the first row of this id only, whereas remove() erases all rows that have it.
        const auto row = std::find_if(rows.begin(), rows.end(), [id](const Json& r) { return isUnitWithId(r, id); });
        if (row == rows.end()) return false;
        writeUnitFields(*row, fields, Time::nowLocalIso());
        return true;
    });
}

int UomStore::addStandardNames()
{
    int added = 0;
    store_.updateTableIf(kUnits, [&](std::vector<Json>& rows) {
        // Reset inside the callback so that the count belongs to the rows this run reads.
        added = 0;
        // One counter serves the whole loop, and take() moves it on: after a largest id of 7 the
        // new units get 8, 9 and so on.
        RecordIds::NextId ids = unitIdsOf(rows);
        const QString now = Time::nowLocalIso();
        for (const QString& name : UomRules::standardUnitNames()) {
            // Exactly: case and blanks count, so "Piece" alone is another name.
            const bool present = std::any_of(rows.begin(), rows.end(), [&](const Json& row) {
                const Json& stored = valueOf(row, "name");
                return stored.is_string() && JsonText::toText(stored) == name;
            });
            if (present) continue;
            // These rows carry no category_id, ratio or type. UomInitialization::initialize later
            // treats them as units without a category and fills those keys in.
            rows.push_back(
                Json{{"id", ids.take()}, {"name", name}, {"active", true}, {"created_at", now}, {"updated_at", now}});
            ++added;
        }
        // With every name already present the callback returns false, and there is nothing to
        // write.
        return added > 0;
    });
    return added;
}

UomStore::Usage UomStore::usage(long long id)
{
    // The searches are separate store calls with no lock held across them, so the result can be
    // out of date once it is shown. remove() does not rely on it and counts again.
    return usageOf(
        id,
        [this](const char* table, const char* column, const Json& value) {
            return store_.findRecords(table, column, value);
        },
        [this](const char* table, const char* listed, const Json& value) {
            return store_.findListedRecords(table, listed, value);
        });
}

UomStore::Removal UomStore::remove(long long id, Usage* usage)
{
    // Products and variants are part of the store unit although only the unit table is written:
    // otherwise one of them could start to name the unit between the count and the deletion.
    return store_.inUnit({kUnits, CatalogTables::kProducts, CatalogTables::kVariants}, [&](StoreUnit& unit) {
        StoreTable& units = unit.table(kUnits);
        std::vector<Json> rows = units.all();
        if (std::none_of(rows.begin(), rows.end(), [id](const Json& r) { return isUnitWithId(r, id); }))
            return Removal::missing;
        const Usage found = usageOf(
            id,
            [&unit](const char* table, const char* column, const Json& value) {
                return unit.table(table).where(column, value);
            },
            [&unit](const char* table, const char* listed, const Json& value) {
                return unit.table(table).whereListed(listed, value);
            });
        // Filled in before the decision, so the caller can tell what names the unit when the
        // answer is inUse. When the unit is missing, the method has already returned and the
        // caller's value is untouched.
        if (usage) *usage = found;
        if (found.total() > 0) return Removal::inUse;
        std::erase_if(rows, [id](const Json& r) { return isUnitWithId(r, id); });
        // rows is a local copy, so the erased units leave the table only with this call; the
        // returns above change nothing.
        units.replaceAll(rows);
        return Removal::removed;
    });
}
