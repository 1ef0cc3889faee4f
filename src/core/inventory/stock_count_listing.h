#pragma once

#include "core/common/json.h"
#include "core/inventory/stock_count_line.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// The goods of the stock count screen and what it shows of them: every good
// (a template of type "product" without variants, else each of its
// variants) with its quantity on hand, the count typed for it and its cost;
// the items a search shows; the summary over them.
//
// A load reads each product table once (for one template or one variant,
// only its rows, by id and through the product_tmpl_id index) and groups the
// variants by template, so its cost follows the goods. The search keys
// (name and code, lower-cased) are built once per load.
//
// Threads: load on any thread; the listing itself belongs to one thread.
class StockCountListing {
public:
    // One good with the stamp of its last reset after a save (0: none yet).
    struct Item {
        StockCountLine line;
        long long resetStamp = 0;
    };
    struct Loaded {
        std::vector<Item> items;
        std::vector<QString> keys;  // per item: "name\ncode", lower-cased
        int skipped = 0;            // templates that are not goods
    };
    // The goods of the tables' rows, in table order: for productId only that
    // template's, for variantId only that variant.
    static Loaded fromRows(const std::vector<Json>& templates, const std::vector<Json>& variants,
                           std::optional<long long> productId, std::optional<long long> variantId);
    // Reads the rows fromRows needs and builds the goods.
    static Loaded load(SimpleDatabaseService& store, std::optional<long long> productId,
                       std::optional<long long> variantId);

    void setLoaded(Loaded loaded);
    // The search text; the shown items are recomputed.
    void setQuery(const QString& query);
    const QString& query() const { return query_; }

    const std::vector<Item>& items() const { return items_; }
    // Indexes into items(), in load order.
    const std::vector<std::size_t>& shown() const { return shown_; }
    const Item& shownItem(std::size_t row) const { return items_.at(shown_.at(row)); }

    // The count of the shown row; false when the row is out of range.
    bool setCount(std::size_t row, double count);
    // The items whose count differs from their on hand (a count's input).
    std::vector<StockCountLine> lines() const;
    // The shown items' lines (the sheet an export writes).
    std::vector<StockCountLine> shownLines() const;
    // Sum over the shown items of count times cost.
    double shownValue() const;

    // After a save: each adjusted item (kind and id) takes its quantity on
    // hand now as its on hand and its count, and the stamp; the others keep
    // their counts. Quantities of items not found leave them as they were.
    struct Refreshed {
        StockCountLine::Kind kind;
        long long id;
        std::optional<double> onHand;
    };
    void refreshAdjusted(const std::vector<Refreshed>& adjusted, long long stamp);
    // The stored quantities on hand of these lines' templates and variants,
    // each read by its id.
    static std::vector<Refreshed> readOnHand(SimpleDatabaseService& store, const std::vector<StockCountLine>& lines);

private:
    void filter();

    std::vector<Item> items_;
    std::vector<QString> keys_;
    std::vector<std::size_t> shown_;
    QString query_;
};
