#pragma once

#include "core/common/json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SimpleDatabaseService;

// Whole-table edits of the user and role stores.
namespace TableRows {

// The integer id of a row, or none when it has no integer id.
std::optional<int> idOf(const Json& row);
// One more than the largest id among the rows that have one, counting from 0.
int nextId(const std::vector<Json>& rows);
// Index of the first row whose id equals id.
std::optional<std::size_t> indexOfId(const std::vector<Json>& rows, int id);

// Reads, changes and writes the table under its write lock, so that two
// edits never lose each other's change. The change returns false to leave
// the table as it was (nothing is written); a change that throws writes
// nothing either. Returns whether the table was written.
bool edit(SimpleDatabaseService& store, const std::string& table,
          const std::function<bool(std::vector<Json>&)>& change);

}  // namespace TableRows
