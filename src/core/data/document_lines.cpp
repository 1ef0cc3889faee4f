/*
 * Repairs the lines of stored documents once per table and hands out ids for new lines.
 * repairTable reads a table, lets giveIds fill in missing ids and run the table's own step, then
 * sets a migration state that makes later calls return early. mayNeedRepair recognises records
 * that call for another pass. Ids come from two sources: giveIds counts on from the ids already in
 * the table, while takeLineIdBase uses the clock and a counter shared by the whole process.
 */
#include "core/data/document_lines.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/record_tables.h"

#include <algorithm>
#include <atomic>

namespace {

// The last document line id handed out in this process.
std::atomic<long long> lastDocumentLineId{0};

}  // namespace

long long DocumentLines::takeLineIdBase(std::size_t lines)
{
    // The distance from the first id to the last: 3 lines span 2000, so a base of 5000000 covers
    // 5000000, 5001000 and 5002000. Zero is handled apart because the unsigned lines - 1 would
    // wrap.
    const long long span = lines == 0 ? 0 : static_cast<long long>(lines - 1) * kLineIdStep;
    long long last = lastDocumentLineId.load();
    long long base = 0;
    // A failed exchange loads the value another thread stored into last, so the base is worked out
    // again and two callers cannot get overlapping ranges.
    do {
        base = std::max(Clock::nowMs() * 1000, last + 1);
    } while (!lastDocumentLineId.compare_exchange_weak(last, base + span));
    return base;
}

bool DocumentLines::giveIds(std::vector<Json>& documents, const LineStep& step)
{
    // Ids are collected from all documents before one is taken; otherwise a new id could equal one
    // in a later document.
    RecordIds::NextId ids(RecordIds::Rule::integersOnly);
    for (const Json& doc : documents) {
        const Json& lines = JsonFields::valueOf(doc, "lines");
        if (lines.is_null()) continue;
        if (!lines.is_array()) throw PosError(QStringLiteral("lines is not a list"));
        for (const Json& line : lines) {
            if (line.is_object()) ids.see(JsonFields::valueOf(line, "id"));
        }
    }
    bool changed = false;
    for (Json& doc : documents) {
        auto it = doc.find("lines");
        if (it == doc.end() || it->is_null()) continue;
        if (!it->is_array()) throw PosError(QStringLiteral("lines is not a list"));
        for (Json& line : *it) {
            if (!line.is_object()) continue;
            if (JsonFields::isMissing(line, "id")) {
                line["id"] = ids.take();
                changed = true;
            }
            // Runs after the id is filled in, so a step can count on the line having one.
            if (step && step(doc, line)) changed = true;
        }
    }
    return changed;
}

bool DocumentLines::isRepairedTable(const std::string& table)
{
    return table == "pos_orders" || table == "purchase_orders" || table == "customer_invoices";
}

QString DocumentLines::checkedKey(const std::string& table)
{
    return QStringLiteral("lines_checked:") + QString::fromStdString(table);
}

bool DocumentLines::mayNeedRepair(const std::string& table, const Json& recordOrChange)
{
    if (!recordOrChange.is_object() || !isRepairedTable(table)) return false;
    const auto it = recordOrChange.find("lines");
    if (it == recordOrChange.end() || it->is_null()) return false;
    // Answered with yes although giveIds throws on it: the table then stays unchecked and the
    // failure is logged at each start.
    if (!it->is_array()) return true;
    const bool pos = table == "pos_orders";
    const bool purchase = table == "purchase_orders";
    for (const Json& line : *it) {
        if (!line.is_object()) continue;
        if (JsonFields::isMissing(line, "id")) return true;
        if (pos && JsonFields::isMissing(line, "order_id")) return true;
        if (purchase && (line.contains("unit_price") || line.contains("subtotal"))) return true;
    }
    return false;
}

bool DocumentLines::repairTable(RecordTables& tables, const std::string& table, const LineStep& step,
                                const QString& doneLine, const QString& failurePrefix)
{
    try {
        const QString checked = checkedKey(table);
        if (tables.migrationState(checked) == QStringLiteral("1")) return false;
        auto documents = tables.readTable(table);
        bool wrote = false;
        if (!documents.empty() && giveIds(documents, step)) {
            tables.writeTable(table, documents);
            Log::info(doneLine);
            wrote = true;
        }
        // Set last, and also when nothing changed. An exception before this point leaves the state
        // unset, so the next start tries again.
        tables.setMigrationState(checked, QStringLiteral("1"));
        return wrote;
    } catch (const std::exception& e) {
        Log::info(failurePrefix + QString::fromUtf8(e.what()));
        return false;
    }
}
