/*
 * Builds and edits category rows in memory; reading and writing the table is left to the caller.
 * Both newRecord and applyEdit pass the name through checkedName, so neither can store a blank
 * one.
 */
#include "core/catalog/product_category.h"

#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"

#include <algorithm>

namespace ProductCategory {

namespace {

QString checkedName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw PosError(QStringLiteral("Please enter a category name"));
    return trimmed;
}

}  // namespace

long long nextId(const std::vector<Json>& rows)
{
    // Starting at 0 makes the first id 1; ids 3 and 8 give 9.
    long long largest = 0;
    for (const Json& row : rows) largest = std::max(largest, JsonFields::requireWholeNumber(row, "id"));
    return RecordIds::after(largest);
}

Json newRecord(long long id, const QString& name, std::optional<long long> printerId)
{
    // The clock is read once, so both stamps of a new row are equal.
    const QString now = Time::nowLocalIso();
    return Json{
        {"id", id},       {"name", checkedName(name)}, {"printer_id", JsonFields::optionalWholeNumberJson(printerId)},
        {"active", true}, {"created_at", now},         {"updated_at", now},
    };
}

void applyEdit(Json& row, const QString& name, std::optional<long long> printerId)
{
    // The name comes first: a blank one throws before the printer or the stamp changes.
    row["name"] = checkedName(name);
    row["printer_id"] = JsonFields::optionalWholeNumberJson(printerId);
    row["updated_at"] = Time::nowLocalIso();
}

}  // namespace ProductCategory
