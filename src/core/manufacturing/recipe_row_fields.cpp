/*
 * Reads single values from loosely typed product and variant rows, checking the JSON kind before
 * each conversion so that a mismatch gives an empty optional instead of an exception.
 */
#include "core/manufacturing/recipe_row_fields.h"

#include "core/common/json_fields.h"

namespace RecipeRowFields {

std::optional<QString> text(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    if (!value.is_string()) return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

std::optional<long long> whole(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    if (!value.is_number_integer()) return std::nullopt;
    return value.get<long long>();
}

std::optional<long long> categoryId(const Json& product)
{
    // The test is on the optional, not the number: a stored 0 is returned, while null or text
    // falls through to categ_id.
    if (std::optional<long long> id = whole(product, "category_id")) return id;
    return whole(product, "categ_id");
}

std::optional<QString> categoryName(const Json& product)
{
    if (std::optional<QString> name = text(product, "category")) return name;
    return text(product, "categ_name");
}

}  // namespace RecipeRowFields
