/*
 * Reads and changes the stored product categories as raw JSON rows. Every change runs as a
 * callback of updateTableIf that edits the loaded rows in place and returns whether it changed
 * anything.
 */
#include "core/catalog/product_category_store.h"

#include "core/catalog/product_category.h"
#include "core/data/simple_database_service.h"

#include <algorithm>

namespace {

// An id stored as text or as a real such as 3.0 does not match, so edit and remove pass over such
// a row.
bool hasCategoryId(const Json& row, long long id)
{
    const auto it = row.find("id");
    return it != row.end() && it->is_number_integer() && it->get<long long>() == id;
}

}  // namespace

std::vector<Json> ProductCategoryStore::all() { return store_.readTable(ProductCategory::kTable); }

Json ProductCategoryStore::add(const QString& name, std::optional<long long> printerId)
{
    Json added;
    store_.updateTableIf(ProductCategory::kTable, [&](std::vector<Json>& rows) {
        // The id comes from the same rows the record joins; one taken from an earlier read could
        // repeat an id stored meanwhile.
        added = ProductCategory::newRecord(ProductCategory::nextId(rows), name, printerId);
        rows.push_back(added);
        return true;
    });
    return added;
}

bool ProductCategoryStore::edit(long long id, const QString& name, std::optional<long long> printerId)
{
    return store_.updateTableIf(ProductCategory::kTable, [&](std::vector<Json>& rows) {
        const auto row = std::find_if(rows.begin(), rows.end(), [id](const Json& r) { return hasCategoryId(r, id); });
        if (row == rows.end()) return false;
        ProductCategory::applyEdit(*row, name, printerId);
        return true;
    });
}

bool ProductCategoryStore::remove(long long id)
{
    return store_.updateTableIf(ProductCategory::kTable, [&](std::vector<Json>& rows) {
        return std::erase_if(rows, [id](const Json& r) { return hasCategoryId(r, id); }) > 0;
    });
}
