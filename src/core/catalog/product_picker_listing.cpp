/*
 * Keeps the picker's items, their search keys, the search result and the ticks in step. The keys
 * run parallel to the items, and setItems and setQuery both end in filter, which rebuilds the
 * shown indexes.
 */
#include "core/catalog/product_picker_listing.h"

#include <algorithm>

void ProductPickerListing::setItems(std::vector<ProductItem> items)
{
    items_ = std::move(items);
    names_.clear();
    codes_.clear();
    names_.reserve(items_.size());
    codes_.reserve(items_.size());
    for (const ProductItem& item : items_) {
        names_.push_back(item.name.toLower());
        codes_.push_back(item.defaultCode.toLower());
    }
    // A reloaded item takes the place of its old copy among the ticks.
    for (ProductItem& tick : ticked_) {
        const auto fresh = std::find(items_.begin(), items_.end(), tick);
        // A tick whose item is gone keeps its old copy. tickedSet_ needs no update, since equality
        // and hash rest on id and type, which the fresh copy shares.
        if (fresh != items_.end()) tick = *fresh;
    }
    filter();
}

void ProductPickerListing::setQuery(const QString& query)
{
    query_ = query;
    filter();
}

void ProductPickerListing::filter()
{
    const QString query = query_.toLower();
    shown_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (query.isEmpty() || names_[i].contains(query) || codes_[i].contains(query)) shown_.push_back(i);
}

void ProductPickerListing::toggle(const ProductItem& item)
{
    if (tickedSet_.erase(item)) {
        std::erase(ticked_, item);
        return;
    }
    tickedSet_.insert(item);
    ticked_.push_back(item);
}
