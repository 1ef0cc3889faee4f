/*
 * Converts a stock adjustment report to and from its stored JSON map. headerFromMap reads the
 * report's own fields, fromMap builds on it and adds the lines, and toMap writes the same keys
 * back.
 */
#include "core/inventory/stock_adjustment_report.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"
#include "core/common/time.h"

using namespace JsonFields;

namespace {

const Json& reportLines(const Json& map)
{
    const Json& lines = valueOf(map, "lines");
    if (!lines.is_array()) throw FormatError(QStringLiteral("Invalid field 'lines': expected a list"));
    return lines;
}

}  // namespace

// Checks that "lines" is a list but leaves report.lines empty, so passing the result to toMap
// would write a report without its lines.
StockAdjustmentReport StockAdjustmentReport::headerFromMap(const Json& map)
{
    requireObject(map);
    StockAdjustmentReport report;
    report.id = optionalWholeNumber(map, "id");
    report.name = requireText(map, "name");
    report.adjustmentDate = requireDate(map, "adjustment_date");
    (void)reportLines(map);
    report.totalValueDifference = requireReal(map, "total_value_difference");
    report.notes = optionalText(map, "notes");
    report.createdAt = dateOr(map, "created_at", QDateTime());
    return report;
}

StockAdjustmentReport StockAdjustmentReport::fromMap(const Json& map)
{
    StockAdjustmentReport report = headerFromMap(map);
    const Json& lines = reportLines(map);
    report.lines.reserve(lines.size());
    // One line that fails to parse fails the whole report; no partial report is returned.
    for (const Json& line : lines) report.lines.push_back(AdjustmentLine::fromMap(line));
    return report;
}

Json StockAdjustmentReport::toMap() const
{
    // Starts as an array so that a report without lines writes [], which reportLines accepts; a
    // default Json is null and would be refused on reading.
    Json lineMaps = Json::array();
    for (const AdjustmentLine& line : lines) lineMaps.push_back(line.toMap());
    return Json{{"id", optionalWholeNumberJson(id)},
                {"name", name},
                {"adjustment_date", Time::toLocalIso(adjustmentDate)},
                {"lines", std::move(lineMaps)},
                {"total_value_difference", totalValueDifference},
                {"notes", optionalTextJson(notes)},
                {"created_at", localStampOrNow(createdAt)}};
}

StockAdjustmentReport StockAdjustmentReport::copyWith(std::optional<long long> newId) const
{
    StockAdjustmentReport copy = *this;
    // An empty newId clears the copy's id; it does not keep the old one.
    copy.id = newId;
    return copy;
}
