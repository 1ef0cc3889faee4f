#pragma once

#include "core/common/json.h"
#include "core/manufacturing/recipe_item.h"

#include <QString>
#include <memory>
#include <vector>

// What a recipe picker lists and shows, without its widgets. The items are
// built once (off the UI thread, for a whole catalogue) and shared by the
// pickers opened after; a listing filters them.
//
// Threads: build anywhere; a listing lives on one thread.
class RecipeItemListing {
public:
    using Items = std::shared_ptr<const std::vector<RecipeItem>>;

    // The product rows in their order: a product without variants once, a
    // product with variants as each of its variants in variant order (the
    // product itself is not offered). A variant without product_tmpl_id, or
    // whose product is not among the rows, is not offered.
    static Items build(const std::vector<Json>& productRows, const std::vector<Json>& variantRows);

    explicit RecipeItemListing(Items items);

    // Shows the items whose name, internal code or barcode, in lower case,
    // holds the query in lower case (not trimmed); an empty query shows all.
    void setQuery(const QString& query);

    const QString& query() const { return query_; }
    std::size_t shownCount() const { return shown_.size(); }
    const RecipeItem& shownItem(std::size_t row) const { return (*items_)[shown_[row]]; }

private:
    Items items_;
    QString query_;
    std::vector<std::size_t> shown_;
};
