#pragma once

#include <QString>
#include <optional>

// One choice of the recipe pickers: a product offered itself (it has no
// variants) or one variant of a product.
struct RecipeItem {
    bool variant = false;
    long long id = 0;
    // The row's name, empty when it has none.
    QString displayName;
    // A variant's product: its name (empty when it has none) and id.
    QString templateName;
    std::optional<long long> templateId;
    std::optional<QString> code;
    std::optional<QString> barcode;
    // The price of one unit as an ingredient: standard_price, else
    // list_price, else 0 (a standard_price of 0 is a price).
    double price = 0.0;
    std::optional<long long> uomId;
    std::optional<QString> uomName;
    // Of a product row (the recipe takes its product's category).
    std::optional<long long> categoryId;
    std::optional<QString> categoryName;
    // Name, code and barcode in lower case, apart by a character no query holds.
    QString searchKey;
};
