/*
 * Decides which repair keys a table write makes out of date. forgottenBy sends a document table to
 * the record test of DocumentLines and any other table to forgetStock, which goes by table name,
 * kind of write and, for merges, the fields in the change. Keys are only added to the caller's
 * set, so several writes can gather theirs in one set before it is deleted from the store.
 */
#include "core/data/repair_marks.h"

#include "core/data/document_lines.h"

#include <algorithm>

namespace {

using Write = RepairMarks::Write;

const QString kMovesMark = QString::fromLatin1(RepairMarks::kStockMovesChecked);
const QString kQuantitiesMark = QString::fromLatin1(RepairMarks::kStockQuantitiesChecked);

// A change that sets qty_available together with other fields than the ones
// every catalogue update stamps (id, updated_at).
bool carriesOtherQuantity(const Json& change)
{
    // A change of qty_available and updated_at alone gives false; add a name to it and the result
    // is true. Without qty_available it is false whatever else is set.
    if (!change.is_object() || !change.contains("qty_available")) return false;
    return std::any_of(change.items().begin(), change.items().end(), [](const auto& item) {
        return item.key() != "qty_available" && item.key() != "id" && item.key() != "updated_at";
    });
}

bool anyOf(const std::vector<Json>& records, bool (*test)(const Json&))
{
    return std::any_of(records.begin(), records.end(), test);
}

// The presence of the field counts, not its value: a merge that writes the same template again
// still forgets both marks.
bool namesTemplate(const Json& change) { return change.is_object() && change.contains("product_tmpl_id"); }

void forgetStock(const std::string& table, Write write, const std::vector<Json>& records, std::set<QString>& keys)
{
    if (table == "product_moves") {
        if (write != Write::append) keys.insert({kMovesMark, kQuantitiesMark});
    } else if (table == "products") {
        if (write == Write::remove || write == Write::replaceAll) keys.insert(kMovesMark);
        if (write == Write::append || write == Write::replace || write == Write::replaceAll)
            keys.insert(kQuantitiesMark);
        if (write == Write::merge && anyOf(records, carriesOtherQuantity)) keys.insert(kQuantitiesMark);
    } else if (table == "product_variants") {
        const bool links = write == Write::append || write == Write::replace || write == Write::replaceAll ||
                           (write == Write::merge && anyOf(records, namesTemplate));
        if (links) keys.insert({kMovesMark, kQuantitiesMark});
        if (write == Write::merge && anyOf(records, carriesOtherQuantity)) keys.insert(kQuantitiesMark);
    } else if (table == "product_stock") {
        keys.insert(kQuantitiesMark);
    }
}

}  // namespace

void RepairMarks::forgottenBy(const std::string& table, Write write, const std::vector<Json>& records,
                              std::set<QString>& keys)
{
    if (DocumentLines::isRepairedTable(table)) {
        const QString checked = DocumentLines::checkedKey(table);
        // A key already in the set spares the scan of the records, and a write without records
        // adds nothing here.
        if (!keys.contains(checked) && std::any_of(records.begin(), records.end(), [&](const Json& r) {
                return DocumentLines::mayNeedRepair(table, r);
            }))
            keys.insert(checked);
        return;
    }
    forgetStock(table, write, records, keys);
}

bool RepairMarks::isMark(const QString& key)
{
    // An empty table name leaves just the part that the document tables' keys begin with, so one
    // test covers them all.
    return key == kMovesMark || key == kQuantitiesMark || key.startsWith(DocumentLines::checkedKey(std::string()));
}
