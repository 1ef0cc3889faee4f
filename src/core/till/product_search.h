#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct TillProduct;

// The filter of the till's product grid. Stateless; any thread.
class ProductSearch {
public:
    // Between the texts of a product's searchKey.
    static constexpr char16_t kSeparator = u'\u001F';

    // A search text made ready once for a pass over many products.
    struct Text {
        explicit Text(const QString& lowerCase);
        QString text;
        // As UTF-8: a run of whole characters is found in UTF-8 exactly where
        // it stands in the text.
        QByteArray bytes;
        bool holdsSeparator = false;
    };

    // Whether the product passes the chosen category and the search text.
    // Unless allCategories is set, the category must match: with no category
    // id, the product's category text must contain categoryName; with one,
    // one of its pos_categ_ids must be that id. Then an empty search text
    // passes, and otherwise the name, the internal reference, the barcode or
    // one of the unit barcodes must contain it (a text holding the unit
    // separator matches nothing). categoryName and searchText are given in
    // lower case.
    static bool matches(const TillProduct& product, bool allCategories, const QString& categoryName,
                        std::optional<long long> categoryId, const QString& searchText);
    static bool matches(const TillProduct& product, bool allCategories, const QString& categoryName,
                        std::optional<long long> categoryId, const Text& search);
};
