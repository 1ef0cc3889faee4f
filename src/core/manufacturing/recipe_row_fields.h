#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// The fields the recipes read of product and variant rows, which many
// writers fill: a value of another kind reads as missing, never as a failure.
namespace RecipeRowFields {

// Text, or none when missing or not text.
std::optional<QString> text(const Json& row, const char* key);
// An integer, or none when missing or not an integer.
std::optional<long long> whole(const Json& row, const char* key);
// A product's category: "category_id" and "category" where the row carries
// them, else the catalogue's own "categ_id" and "categ_name".
std::optional<long long> categoryId(const Json& product);
std::optional<QString> categoryName(const Json& product);

}  // namespace RecipeRowFields
