#pragma once

#include "core/common/json.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class RecordTables;

// The lines of stored documents (orders, bills, invoices): a list of line
// maps under each document's "lines".
class DocumentLines {
public:
    // A table's own change of one line of a document; true when it changed.
    using LineStep = std::function<bool(Json& document, Json& line)>;

    // The start-up repair of one document table: reads it (an empty table is
    // left alone), runs giveIds and, when anything changed, writes it and logs
    // doneLine. Any failure is logged as failurePrefix followed by the error,
    // and nothing is written. A table that the repair has seen whole, and
    // that no write has since given a record that may need it, is not read.
    // True when the table was written.
    static bool repairTable(RecordTables& tables, const std::string& table, const LineStep& step,
                            const QString& doneLine, const QString& failurePrefix);

    // Whether a record written to the table, or a change merged into one,
    // holds lines that the table's start-up repair may change: lines that are
    // not a list, a line without an id, and the table's own legacy forms (a
    // point-of-sale line without order_id, a purchase line with unit_price or
    // subtotal). The store asks this of every record it writes to the three
    // document tables, and forgets checkedKey when the answer is yes, in the
    // same transaction. It must flag whatever the repairs' steps change.
    static bool mayNeedRepair(const std::string& table, const Json& recordOrChange);
    // Whether the table's records are asked about at all.
    static bool isRepairedTable(const std::string& table);
    // The migration_state key, set to "1" by the repair, that says every
    // record of the table has been seen or written without needing it since.
    static QString checkedKey(const std::string& table);

    // The first id of `lines` new lines of one document, the others following
    // it kLineIdStep apart: the time in microseconds, or one above the last id
    // handed out in this process when that is larger, so that the ids stay
    // unique over a table however fast documents are stored.
    static constexpr long long kLineIdStep = 1000;
    static long long takeLineIdBase(std::size_t lines);

private:
    // Gives every line without an id (absent or null) the largest integer
    // line id of the whole table plus one, so that line ids are unique across
    // the table, and applies the step to every line that is a map. True when
    // anything changed. Throws when a document's lines are not a list.
    static bool giveIds(std::vector<Json>& documents, const LineStep& step = {});
};
