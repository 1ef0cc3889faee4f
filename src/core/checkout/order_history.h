#pragma once

#include "core/checkout/pos_order.h"
#include "core/data/record_page.h"

#include <QDate>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// What the order history lists: the orders of one partner or of every one,
// narrowed by a product category, a state, a range of days and a search in
// one of five modes.
struct OrderHistoryFilter {
    std::optional<long long> partnerId;
    std::optional<long long> categoryId;
    // "all", "draft", "paid" or "done"; any other state is listed only under "all".
    QString state = QStringLiteral("all");
    // From 00:00 of the start day; before 00:00 of the day after the end day.
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;
    // Tested as it stands (not trimmed), letter case aside.
    QString searchText;
    // "all" (number, customer, barcode or a line's product), "customer",
    // "receipt", "product" or "barcode".
    QString searchMode = QStringLiteral("all");
};

// The order history's reads over pos_orders, newest date_order first, a page
// at a time through the store's indexed columns (partner, state, date, and
// the lines' products and categories kept beside each order): the cost of a
// page follows the rows it passes over, never the size of the table. A row
// that cannot be read as an order is left out with a warning.
//
// Threads: any thread, as the store. No state of its own.
class OrderHistory {
public:
    static constexpr std::size_t kPageSize = 40;

    struct Page {
        std::vector<PosOrder> orders;
        // Where the next page starts; none after the last page.
        std::optional<RecordPageCursor> next;
    };
    // The order rows of the scope (one partner's, or all) in each state chip:
    // "all" every row, a row that cannot be read as an order too; the others
    // the rows whose state is exactly the chip's.
    struct StateCounts {
        std::size_t all = 0;
        std::size_t draft = 0;
        std::size_t paid = 0;
        std::size_t done = 0;
    };
    struct Category {
        long long id = 0;
        QString name;
    };

    explicit OrderHistory(SimpleDatabaseService& store);

    Page page(const OrderHistoryFilter& filter, std::optional<RecordPageCursor> after = std::nullopt,
              std::size_t count = kPageSize);
    // All orders' from the counts kept beside them (OrderChipsIndex), one
    // partner's through the partner's index: neither reads more than the
    // scope's own rows.
    StateCounts stateCounts(std::optional<long long> partnerId);
    // Whether any order at all is stored: one row looked for, none counted.
    bool hasOrders();
    // The product categories that some stored line names and that still
    // exist, by name in any letter case.
    std::vector<Category> usedCategories();

    // The store's query of a filter.
    static RecordPageQuery queryOf(const OrderHistoryFilter& filter);

private:
    SimpleDatabaseService& store_;
};
