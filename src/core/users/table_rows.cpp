/*
 * Finds ids in raw JSON rows and wraps the store's table update so that a change can decline to
 * write. Rows without a readable id are passed over, not treated as errors.
 */
#include "core/users/table_rows.h"

#include "core/common/json_fields.h"
#include "core/data/simple_database_service.h"

namespace TableRows {

std::optional<int> idOf(const Json& row)
{
    if (!row.is_object()) return std::nullopt;
    try {
        return JsonFields::optionalInt(row, "id");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int nextId(const std::vector<Json>& rows)
{
    // Starting at 0 gives 1 for an empty table; ids 3 and 7 give 8, so gaps are not filled.
    int largest = 0;
    for (const auto& row : rows) {
        if (const auto id = idOf(row); id && *id > largest) largest = *id;
    }
    return largest + 1;
}

std::optional<std::size_t> indexOfId(const std::vector<Json>& rows, int id)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (idOf(rows[i]) == id) return i;
    }
    return std::nullopt;
}

namespace {
struct LeaveUnchanged {};
}  // namespace

bool edit(SimpleDatabaseService& store, const std::string& table, const std::function<bool(std::vector<Json>&)>& change)
{
    try {
        store.updateTable(table, [&](std::vector<Json> rows) {
            // The store's callback has to return a table, so declining leaves it by this private
            // exception, caught below as false. Other exceptions pass through to the caller.
            if (!change(rows)) throw LeaveUnchanged{};
            return rows;
        });
    } catch (const LeaveUnchanged&) {
        return false;
    }
    return true;
}

}  // namespace TableRows
