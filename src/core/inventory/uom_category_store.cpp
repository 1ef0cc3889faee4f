/*
 * Changes the category table by handing the store a function that edits the rows in memory and
 * returns whether to write them back. Finding the row, choosing the id and changing the data
 * happen inside that function, so they all work on the same rows.
 */
#include "core/inventory/uom_category_store.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/uom_conversion_service.h"

#include <algorithm>

namespace {

constexpr const char* kUnitCategories = UomConversionService::kCategoryTable;

// Compares JSON values, so an id stored as the text "5" does not match 5.
bool isCategoryWithId(const Json& row, long long id) { return JsonFields::valueOf(row, "id") == Json(id); }

}  // namespace

std::vector<Json> UomCategoryStore::all() { return store_.readTable(kUnitCategories); }

Json UomCategoryStore::add(const QString& name, const QString& nameAr, int sequence)
{
    Json added;
    store_.updateTableIf(kUnitCategories, [&](std::vector<Json>& rows) {
        const QString now = Time::nowLocalIso();
        // The id is taken from the rows read under the lock, so two adds at the same time cannot
        // pick the same one.
        added = Json{{"id", RecordIds::nextId(rows, RecordIds::Rule::largerMustBeInteger)},
                     {"name", name},
                     {"name_ar", nameAr},
                     {"sequence", sequence},
                     {"active", true},
                     {"created_at", now},
                     {"updated_at", now}};
        rows.push_back(added);
        return true;
    });
    return added;
}

bool UomCategoryStore::edit(long long id, const QString& name, const QString& nameAr, int sequence)
{
    return store_.updateTableIf(kUnitCategories, [&](std::vector<Json>& rows) {
        const auto row =
            std::find_if(rows.begin(), rows.end(), [id](const Json& r) { return isCategoryWithId(r, id); });
        if (row == rows.end()) return false;
        (*row)["name"] = name;
        (*row)["name_ar"] = nameAr;
        (*row)["sequence"] = sequence;
        (*row)["updated_at"] = Time::nowLocalIso();
        return true;
    });
}

bool UomCategoryStore::remove(long long id)
{
    return store_.updateTableIf(kUnitCategories, [&](std::vector<Json>& rows) {
        // Duplicates of an id all go, whereas edit changes only the first; the number removed
        // decides whether the table is written.
        return std::erase_if(rows, [id](const Json& r) { return isCategoryWithId(r, id); }) > 0;
    });
}
