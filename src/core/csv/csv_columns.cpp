#include "core/csv/csv_columns.h"

#include "core/csv/csv_formula_guard.h"
#include "core/csv/csv_values.h"

void CsvColumns::bind(const QStringList& headers)
{
    columnAt_.assign(static_cast<std::size_t>(headers.size()), -1);
    for (qsizetype position = 0; position < headers.size(); ++position) {
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (columns_[c].names.contains(headers[position])) {
                columnAt_[static_cast<std::size_t>(position)] = static_cast<int>(c);
                break;
            }
        }
    }
}

Json CsvColumns::rowMap(const QStringList& cells) const
{
    Json row = Json::object();
    const std::size_t paired = std::min(columnAt_.size(), static_cast<std::size_t>(cells.size()));
    for (std::size_t position = 0; position < paired; ++position) {
        const int c = columnAt_[position];
        if (c < 0) continue;
        const Column& column = columns_[static_cast<std::size_t>(c)];
        Json value = column.convert(CsvFormulaGuard::unguard(cells[static_cast<qsizetype>(position)]));
        if (!value.is_discarded()) row[column.field] = std::move(value);
    }
    return row;
}

Json CsvColumns::text(const QString& cell) { return cell; }

Json CsvColumns::real(const QString& cell) { return CsvValues::parseDouble(cell); }

Json CsvColumns::wholeNumber(const QString& cell) { return CsvValues::parseInt(cell); }

Json CsvColumns::givenWholeNumber(const QString& cell)
{
    if (CsvValues::trimmed(cell).isEmpty()) return Json(Json::value_t::discarded);
    return CsvValues::parseInt(cell);
}

Json CsvColumns::flag(const QString& cell) { return CsvValues::parseBool(cell) ? 1 : 0; }

Json CsvColumns::nothing(const QString&) { return Json(Json::value_t::discarded); }
