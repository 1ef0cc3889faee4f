#pragma once

#include <QString>
#include <optional>

struct TillProduct;

// The filter of the till's product grid. Stateless; any thread.
class ProductSearch {
public:
    // Whether the product passes the chosen category and the search text.
    // Unless allCategories is set, the category must match: with no category
    // id, the product's category text must contain categoryName; with one,
    // one of its pos_categ_ids must be that id. Then an empty search text
    // passes, and otherwise the name, the internal reference, the barcode or
    // one of the unit barcodes must contain it. categoryName and searchText
    // are given in lower case.
    static bool matches(const TillProduct& product, bool allCategories, const QString& categoryName,
                        std::optional<long long> categoryId, const QString& searchText);
};
