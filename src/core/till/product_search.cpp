#include "core/till/product_search.h"

#include "core/till/till_product.h"

#include <algorithm>

namespace {

bool inPosCategory(const TillProduct& product, long long categoryId)
{
    if (!product.posCategoryKeys) return false;
    const auto& ids = *product.posCategoryKeys;
    return std::find(ids.begin(), ids.end(), categoryId) != ids.end();
}

}  // namespace

bool ProductSearch::matches(const TillProduct& product, bool allCategories, const QString& categoryName,
                            std::optional<long long> categoryId, const QString& searchText)
{
    if (!allCategories) {
        const bool inCategory =
            categoryId ? inPosCategory(product, *categoryId) : product.categoryKey.contains(categoryName);
        if (!inCategory) return false;
    }
    if (searchText.isEmpty()) return true;
    if (product.nameKey.contains(searchText)) return true;
    if (!product.defaultCodeKey.isEmpty() && product.defaultCodeKey.contains(searchText)) return true;
    if (!product.barcodeKey.isEmpty() && product.barcodeKey.contains(searchText)) return true;
    for (const QString& barcode : product.uomBarcodeKeys) {
        if (barcode.contains(searchText)) return true;
    }
    return false;
}
