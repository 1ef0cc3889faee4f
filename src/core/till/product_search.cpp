/*
 * Decides whether one product passes the till grid's category and search filter. The overload
 * taking a QString wraps it in a Text and hands over to the other one, which a pass over many
 * products can call directly with one prepared Text. The category is tested first, then the text
 * against the product's searchKey.
 */
#include "core/till/product_search.h"

#include "core/till/till_product.h"

#include <algorithm>
#include <string_view>

namespace {

bool inPosCategory(const TillProduct& product, long long categoryId)
{
    // Without a key list the product is in no category; an empty list gives the same answer.
    if (!product.posCategoryKeys) return false;
    const auto& ids = *product.posCategoryKeys;
    return std::find(ids.begin(), ids.end(), categoryId) != ids.end();
}

}  // namespace

ProductSearch::Text::Text(const QString& lowerCase)
    : text(lowerCase),
      bytes(lowerCase.toUtf8()),
      holdsSeparator(lowerCase.contains(QChar(kSeparator)))
{}

bool ProductSearch::matches(const TillProduct& product, bool allCategories, const QString& categoryName,
                            std::optional<long long> categoryId, const QString& searchText)
{
    return matches(product, allCategories, categoryName, categoryId, Text(searchText));
}

bool ProductSearch::matches(const TillProduct& product, bool allCategories, const QString& categoryName,
                            std::optional<long long> categoryId, const Text& search)
{
    if (!allCategories) {
        const bool inCategory =
            categoryId ? inPosCategory(product, *categoryId) : product.categoryKey.contains(categoryName);
        if (!inCategory) return false;
    }
    if (search.text.isEmpty()) return true;
    // The key joins several texts with the separator, so such a search could otherwise match
    // across the end of one and the start of the next.
    if (search.holdsSeparator) return false;
    // A view on the key's bytes, so nothing is copied per product.
    const std::string_view key(product.searchKey.constData(), static_cast<std::size_t>(product.searchKey.size()));
    return key.find(std::string_view(search.bytes.constData(), static_cast<std::size_t>(search.bytes.size()))) !=
           std::string_view::npos;
}
