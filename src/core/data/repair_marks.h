#pragma once

#include "core/common/json.h"

#include <QString>
#include <set>
#include <string>
#include <vector>

// The migration_state keys by which a start-up repair remembers how far it
// has looked at the tables it repairs, and the writes that make the store
// forget them: a write that may give the repair work its key does not cover
// deletes the key in the write's own transaction, at the moment of the
// write (a key set later in the same unit stands). A repair that finds its
// key gone looks at every row again.
//
// The keys:
// - DocumentLines::checkedKey of the document tables ("1": every record seen):
//   forgotten by a record whose lines may need the line repair
//   (DocumentLines::mayNeedRepair).
// - kStockMovesChecked and kStockQuantitiesChecked: the largest move id that
//   the move repair and the quantity rebuild have looked at. Moves are only
//   ever appended with a larger id than any stored, so the next pass looks at
//   the moves above the mark alone. Both are forgotten by a move changed or
//   removed (or the whole table written) and by a variant added, replaced or
//   moved to another template (the move repair's variants); the moves mark
//   also by a template removed or the templates written whole. The
//   quantities mark is also
//   forgotten by a template added or replaced (the whole table written
//   included), by a merge that carries qty_available among other fields, and
//   by any write of the cloud figures ("product_stock"). A merge of
//   qty_available alone is the stock code's own
//   figure after a move (a sale's lowered quantity, a recalculation), which
//   the next pass recomputes from the product's new moves anyway.
//
// A restore puts other tables in place: it brings back none of these keys.
class RepairMarks {
public:
    enum class Write { append, merge, replace, remove, replaceAll };

    static constexpr const char* kStockMovesChecked = "stock_moves_checked";
    static constexpr const char* kStockQuantitiesChecked = "stock_quantities_checked";

    // Adds to keys the keys that this write of the table forgets. records are
    // the records written (a merge: its change; a removal: none).
    static void forgottenBy(const std::string& table, Write write, const std::vector<Json>& records,
                            std::set<QString>& keys);
    // Whether the key is one of these marks.
    static bool isMark(const QString& key);
};
