/*
 * Turns the cells of a data row into a JSON object, using a header-to-column table that bind()
 * works out once per file. rowMap() then walks cells and table side by side and calls each
 * column's conversion. The conversions share one convention: a discarded value means "store no
 * field", and Unreadable means the row fails, which rowMap() rethrows with the header and cell
 * added.
 */
#include "core/csv/csv_columns.h"

#include "core/csv/csv_formula_guard.h"
#include "core/csv/csv_values.h"

namespace {

// A cell as an error names it: quoted, and cut short when long.
QString quotedCell(const QString& cell)
{
    constexpr qsizetype kShown = 40;
    const QString shown = cell.size() > kShown ? cell.left(kShown) + QStringLiteral("…") : cell;
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

}  // namespace

void CsvColumns::bind(const QStringList& headers)
{
    headers_ = headers;
    // Starting every position at -1 clears any earlier binding and marks headers that no column
    // claims.
    columnAt_.assign(static_cast<std::size_t>(headers.size()), -1);
    for (qsizetype position = 0; position < headers.size(); ++position) {
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            // If two columns list the same name, the earlier one in columns_ takes the header.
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
    // With five headers and three cells only three pairs are read, so the fields of the last two
    // stay absent rather than becoming 0.
    const std::size_t paired = std::min(columnAt_.size(), static_cast<std::size_t>(cells.size()));
    for (std::size_t position = 0; position < paired; ++position) {
        const int c = columnAt_[position];
        if (c < 0) continue;
        const Column& column = columns_[static_cast<std::size_t>(c)];
        // Unguarded before conversion, so both the stored value and the error text show the cell
        // without its export apostrophe.
        const QString cell = CsvFormulaGuard::unguard(cells[static_cast<qsizetype>(position)]);
        Json value;
        try {
            value = column.convert(cell);
        } catch (const Unreadable& e) {
            throw PosError(
                QStringLiteral("Column %1: %2 %3")
                    .arg(headers_[static_cast<qsizetype>(position)], quotedCell(cell), QString::fromUtf8(e.what())));
        }
        // A discarded value leaves alone what a column further left stored in the same field.
        if (!value.is_discarded()) row[column.field] = std::move(value);
    }
    return row;
}

Json CsvColumns::text(const QString& cell) { return cell; }

Json CsvColumns::real(const QString& cell)
{
    if (CsvValues::isBlank(cell)) return 0.0;
    const std::optional<double> value = CsvValues::readDouble(cell);
    if (!value) throw Unreadable(QStringLiteral("is not a number"));
    return *value;
}

Json CsvColumns::wholeNumber(const QString& cell)
{
    if (CsvValues::isBlank(cell)) return 0;
    const std::optional<long long> value = CsvValues::readInt(cell);
    if (!value) throw Unreadable(QStringLiteral("is not a whole number"));
    return *value;
}

Json CsvColumns::givenId(const QString& cell)
{
    if (CsvValues::isBlank(cell)) return Json(Json::value_t::discarded);
    // This test keeps two failures apart: "abc" becomes 0, while digits too many for readInt pass
    // it and are refused below.
    if (!CsvValues::spellsWholeNumber(cell)) return 0;
    const std::optional<long long> id = CsvValues::readInt(cell);
    if (!id || *id > JsonText::kLargestExactInteger || *id < -JsonText::kLargestExactInteger)
        throw Unreadable(QStringLiteral("is beyond the largest id, %1").arg(JsonText::kLargestExactInteger));
    return *id;
}

Json CsvColumns::givenWholeNumber(const QString& cell)
{
    return CsvValues::isBlank(cell) ? Json(Json::value_t::discarded) : wholeNumber(cell);
}

Json CsvColumns::givenText(const QString& cell)
{
    return CsvValues::isBlank(cell) ? Json(Json::value_t::discarded) : Json(cell);
}

Json CsvColumns::flag(const QString& cell) { return CsvValues::parseBool(cell) ? 1 : 0; }

Json CsvColumns::nothing(const QString&) { return Json(Json::value_t::discarded); }
