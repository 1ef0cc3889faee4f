/*
 * Gives the stored units a category to belong to, creating the standard categories first where
 * they are missing. Both steps run inside one store unit over the two tables: the category pass
 * matches each standard category with a stored row or appends a new one, and the unit pass then
 * writes the first standard category's id into the units that have none. The local list of ids,
 * kept parallel to the standard list, carries the result from one pass to the other, so the
 * category pass has to finish first.
 */
#include "core/inventory/uom_initialization.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/standard_uoms.h"
#include "core/inventory/uom_conversion_service.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using JsonFields::valueOf;

constexpr const char* kSetUpCategories = UomConversionService::kCategoryTable;
constexpr const char* kSetUpUnits = UomConversionService::kUomTable;

// Compares JSON values, so an id stored as the text "3" does not hold the number 3.
bool holdsCategoryId(const std::vector<Json>& rows, long long id)
{
    return std::any_of(rows.begin(), rows.end(), [id](const Json& r) { return valueOf(r, "id") == Json(id); });
}

}  // namespace

int UomInitialization::categoryCount() { return static_cast<int>(store_.readTable(kSetUpCategories).size()); }

UomInitialization::Outcome UomInitialization::initialize()
{
    return store_.inUnit({kSetUpCategories, kSetUpUnits}, [&](StoreUnit& unit) {
        Outcome outcome;
        StoreTable& categoryTable = unit.table(kSetUpCategories);
        std::vector<Json> categories = categoryTable.all();
        const std::vector<StandardUoms::Category>& standards = StandardUoms::categories();

        // The stored category each standard one is, or none for those to add.
        std::vector<std::optional<Json>> ids(standards.size());
        for (std::size_t i = 0; i < standards.size(); ++i) {
            const auto found = std::find_if(categories.begin(), categories.end(), [&](const Json& row) {
                return StandardUoms::matchesCategory(row, standards[i]);
            });
            // The first match in table order wins. A filled optional means the category exists,
            // and the passes below test only that.
            if (found != categories.end()) ids[i] = valueOf(*found, "id");
        }
        // Fixed ids first, so that one taken by a user's category moves only
        // its own standard category to a new id.
        std::vector<Json> added(standards.size());
        for (std::size_t i = 0; i < standards.size(); ++i) {
            const long long fixed = standards[i].sequence;
            if (!ids[i] && !holdsCategoryId(categories, fixed)) added[i] = fixed;
        }
        // Stored ids and the fixed ids just given out must all be seen before the first take(), or
        // a new id could repeat one. With a single foreign category of id 3, the standard ones
        // take 1, 2, 4 and 5, and the third gets 6.
        RecordIds::NextId next(RecordIds::Rule::largerMustBeInteger);
        for (const Json& row : categories) next.see(valueOf(row, "id"));
        for (const Json& id : added)
            if (!id.is_null()) next.see(id);
        const QString now = Time::nowLocalIso();
        std::vector<Json> newRows;
        for (std::size_t i = 0; i < standards.size(); ++i) {
            if (ids[i]) continue;
            const Json id = added[i].is_null() ? Json(next.take()) : added[i];
            // Recorded for new categories too: the unit pass dereferences the first entry, which
            // would be empty if that category had only just been added.
            ids[i] = id;
            newRows.push_back(Json{{"id", id},
                                   {"name", standards[i].name},
                                   {"name_ar", standards[i].nameAr},
                                   {"sequence", standards[i].sequence},
                                   {"active", true},
                                   {"created_at", now},
                                   {"updated_at", now}});
        }
        if (!newRows.empty()) categoryTable.append(newRows);
        outcome.addedCategories = static_cast<int>(newRows.size());

        // The standard set's first category is Unit.
        const Json unitCategory = *ids.front();
        StoreTable& unitTable = unit.table(kSetUpUnits);
        std::vector<Json> units = unitTable.all();
        for (Json& row : units) {
            // Only a missing or null category_id is filled. A unit that points at an id no
            // category has keeps it, along with its ratio.
            if (!row.is_object() || !valueOf(row, "category_id").is_null()) continue;
            row["category_id"] = unitCategory;
            // Any ratio the unit had is overwritten, since a reference unit counts as exactly one
            // of itself.
            row["conversion_ratio"] = 1.0;
            row["uom_type"] = "reference";
            row["rounding"] = 0.01;
            row["updated_at"] = now;
            ++outcome.linkedUnits;
        }
        if (outcome.linkedUnits > 0) unitTable.replaceAll(units);
        return outcome;
    });
}
