#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>
#include <vector>

// A product category is a plain JSON row of the table "product_categories":
// id, name (trimmed, never blank), printer_id (the kitchen printer, or null),
// active (a JSON boolean), created_at and updated_at (local ISO-8601).
// Templates name it by categ_id and keep a copy of its name; renaming or
// deleting a category changes no template.
namespace ProductCategory {

inline constexpr const char* kTable = "product_categories";

// The id of a new category: the largest id plus one, 1 in an empty table.
// Throws a FormatError when a row's id is not an integer.
long long nextId(const std::vector<Json>& rows);

// A new category row, active and stamped now. Throws PosError
// "Please enter a category name" when the name is blank.
Json newRecord(long long id, const QString& name, std::optional<long long> printerId);

// Gives the row this name (trimmed) and printer and stamps updated_at; the
// row's other keys stay. Throws as newRecord does for a blank name.
void applyEdit(Json& row, const QString& name, std::optional<long long> printerId);

}  // namespace ProductCategory
