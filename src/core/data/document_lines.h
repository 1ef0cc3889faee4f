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
    // and nothing is written.
    static void repairTable(RecordTables& tables, const std::string& table, const LineStep& step,
                            const QString& doneLine, const QString& failurePrefix);

private:
    // Gives every line without an id (absent or null) the largest integer
    // line id of the whole table plus one, so that line ids are unique across
    // the table, and applies the step to every line that is a map. True when
    // anything changed. Throws when a document's lines are not a list.
    static bool giveIds(std::vector<Json>& documents, const LineStep& step = {});
};
