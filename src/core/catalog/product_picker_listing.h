#pragma once

#include "core/catalog/product_item.h"

#include <QString>
#include <unordered_set>
#include <vector>

// What the product picker holds without its widgets: the items, their
// lower-cased search keys (name and internal reference, built once per
// load), the search, the items shown, and the ticked items in the order
// they were ticked. Ticks survive a reload: an item equal by id and type
// stays ticked.
//
// Threads: one thread (the UI thread); build items anywhere.
class ProductPickerListing {
public:
    void setItems(std::vector<ProductItem> items);
    // Filters the items: the name or the internal reference, in lower case,
    // holds the query in lower case (blanks kept); an empty query shows all.
    void setQuery(const QString& query);

    const std::vector<ProductItem>& items() const { return items_; }
    const QString& query() const { return query_; }
    // Indexes into items(), in list order.
    const std::vector<std::size_t>& shown() const { return shown_; }
    const ProductItem& shownItem(std::size_t row) const { return items_[shown_[row]]; }

    bool isTicked(const ProductItem& item) const { return tickedSet_.count(item) > 0; }
    // Ticks an unticked item, unticks a ticked one.
    void toggle(const ProductItem& item);
    // In ticking order.
    const std::vector<ProductItem>& ticked() const { return ticked_; }

private:
    void filter();

    std::vector<ProductItem> items_;
    std::vector<QString> names_;  // lower case, per item
    std::vector<QString> codes_;
    QString query_;
    std::vector<std::size_t> shown_;
    std::vector<ProductItem> ticked_;
    std::unordered_set<ProductItem> tickedSet_;
};
