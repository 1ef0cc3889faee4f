#pragma once

#include "core/common/json.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A condition on one indexed column of a table. Values are bound, never
// written into the query; a column the table does not index is refused. A
// listed column of the table (see ListedColumn) may be tested for Equal: a
// record meets it when one of its list items holds the value.
struct RecordCondition {
    enum class Op { Equal, NotEqual, Less, AtMost, Greater, AtLeast, OneOf, IsNull, NotNull };
    std::string column;
    Op op = Op::Equal;
    Json value = nullptr;  // OneOf: an array of values (an empty one matches nothing)
    // A page walks the index of its order column and tests the conditions on
    // the way, which suits conditions that most records meet (a state, a type).
    // Set this for one that few records meet (one partner, one shift): the page
    // then finds them through this column's index and sorts just those.
    // Conditions set so on columns that one index holds together (see
    // IndexedTogether) go through that index: a page whose order column ends
    // it walks it without sorting, and a count reads it alone.
    bool narrow = false;
};

// A text that one of the columns must contain, letter case aside (the case
// folding is Qt's, so Arabic and accented Latin fold as the screens do).
struct RecordSearch {
    // Indexed or listed columns; a record matches when any of them (any item,
    // for a listed one) contains the text.
    std::vector<std::string> columns;
    std::string text;  // UTF-8; an empty text matches every record
};

// Where a page ended: the next page starts after this row.
struct RecordPageCursor {
    Json value = nullptr;  // the order column's value in the last row
    long long pk = 0;      // the storage position of that row, which breaks ties
};

// One page of a table in the order of an indexed column (ties in storage
// order), filtered by conditions that must all hold and searches that must
// all match.
struct RecordPageQuery {
    std::string orderBy = "id";
    bool descending = true;  // newest first
    std::vector<RecordCondition> where = {};
    std::vector<RecordSearch> searches = {};
    std::size_t limit = 50;
    std::optional<RecordPageCursor> after = std::nullopt;  // none: the first page
};

struct RecordPage {
    std::vector<Json> records;
    // Set when more records may follow; pass it as the next query's `after`.
    std::optional<RecordPageCursor> next;
};

// Totals over the items of a list field (the lines of orders or bills) of the
// records that meet the conditions, gathered by one member of each item: for
// each group the sum of the quantity member and of the quantity times the
// price member, the largest quantities first (ties by the group's text).
// Members are keys of letters, digits and "_"; an item that is not an object
// adds nothing, a missing member counts as null (the group "") or adds 0.
struct ListedTotalsQuery {
    std::vector<RecordCondition> where = {};
    std::string list = "lines";
    std::string groupBy;   // "product_name"
    std::string quantity;  // "qty"
    std::string price;     // "price_unit"
    std::size_t limit = 5;
};

// The records that meet some conditions, counted by the value of one indexed
// column in one grouped read: every record under all, whatever its value
// (none, a number, a row that cannot be read as its record), and under each
// text the records whose column holds exactly that text.
struct ColumnCounts {
    std::size_t all = 0;
    std::map<std::string, std::size_t> texts;

    std::size_t of(const std::string& text) const
    {
        const auto it = texts.find(text);
        return it == texts.end() ? 0 : it->second;
    }
};

struct ListedTotal {
    std::string group;  // UTF-8
    double quantity = 0.0;
    double amount = 0.0;  // the sum of quantity × price
};
