/*
 * Moves two master tables in and out as CSV. Both imports go through run, which turns the file's
 * rows into Json maps and then has applyCategories or applyUnits merge them into the stored table
 * in one store call; both stages put their refusals into the same CsvRowErrors. The merge works on
 * a list that grows row by row, with WorkingIds and placeImportedId giving out ids against it, so
 * earlier rows of a file count for later ones. The exports share exportTable, which writes chosen
 * columns as text.
 */
#include "core/inventory/master_data_csv.h"

#include "core/catalog/product_category.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/csv/csv_columns.h"
#include "core/csv/csv_import_file.h"
#include "core/csv/csv_row_errors.h"
#include "core/csv/csv_writer.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/standard_uoms.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/l10n/app_localizations.h"

#include <algorithm>

namespace {

using JsonFields::valueOf;

constexpr const char* kImportedUnits = UomConversionService::kUomTable;
constexpr const char* kImportedUnitCategories = UomConversionService::kCategoryTable;
// What a unit the file replaces keeps of the stored one.
constexpr const char* kUnitConversionKeys[] = {"category_id", "conversion_ratio", "uom_type", "rounding"};

// Each entry gives the key in the row's map, the headers it may stand under and how its cell is
// read, so a unit's category arrives as "category" from either of two headers.
CsvColumns masterColumns(bool categories)
{
    if (categories) {
        return CsvColumns({
            {"id", {"id"}, &CsvColumns::givenId},
            {"name", {"name"}, &CsvColumns::text},
            {"printer_id", {"printer_id"}, &CsvColumns::givenWholeNumber},
        });
    }
    return CsvColumns({
        {"id", {"id"}, &CsvColumns::givenId},
        {"name", {"name"}, &CsvColumns::text},
        {"category", {"category", "category_name"}, &CsvColumns::text},
    });
}

// The ids of the working list: the largest, and whether every row holds a
// whole-number id (a new id needs it; a row with an id of its own does not).
class WorkingIds {
public:
    explicit WorkingIds(const std::vector<Json>& rows)
    {
        // An unreadable id ends the scan, and its message is kept instead of thrown, because rows
        // that bring their own id can still be placed. The largest_ found so far may then be too
        // low, but next() throws before using it.
        try {
            for (const Json& row : rows) largest_ = std::max(largest_, JsonFields::requireWholeNumber(row, "id"));
        } catch (const std::exception& e) {
            unreadable_ = QString::fromUtf8(e.what());
        }
    }

    long long next()
    {
        if (unreadable_) throw PosError(*unreadable_);
        // The result becomes the new largest: with ids 1 and 5 stored, the first call gives 6 and
        // the second 7.
        return largest_ = RecordIds::after(largest_);
    }
    // Keeps new ids clear of those the file brings: if 5 was the largest, a row with id 40 makes
    // the next new id 41.
    void see(long long id) { largest_ = std::max(largest_, id); }

private:
    long long largest_ = 0;
    std::optional<QString> unreadable_;
};

// Gives the row its id: a new one, or its own, in place of every row of the
// working list that holds it.
void placeImportedId(Json& map, std::vector<Json>& working, WorkingIds& ids)
{
    if (!map.contains("id")) {
        map["id"] = ids.next();
        return;
    }
    const Json id = map["id"];
    // The working list also holds the file's earlier rows, so of two rows with id 4 the later one
    // stays. The caller appends the new row only after this, or it would be erased too.
    std::erase_if(working, [&](const Json& row) { return valueOf(row, "id") == id; });
    ids.see(id.get<long long>());
}

void stampImportedRow(Json& map, const QString& now)
{
    map["active"] = true;
    map["created_at"] = now;
    map["updated_at"] = now;
}

// Only the category's side is normalised here, so the caller must pass a name that has been
// through StandardUoms::norm. A match on either name or name_ar is enough.
bool isUnitCategory(const Json& category, const QString& normalisedName)
{
    return StandardUoms::norm(valueOf(category, "name")) == normalisedName ||
           StandardUoms::norm(valueOf(category, "name_ar")) == normalisedName;
}

}  // namespace

CsvImportResult MasterDataCsv::importCategories(const CsvFileSource& source, const CsvProgress& progress)
{
    return run(Kind::categories, source, progress);
}

CsvImportResult MasterDataCsv::importUoms(const CsvFileSource& source, const CsvProgress& progress)
{
    return run(Kind::units, source, progress);
}

CsvImportResult MasterDataCsv::run(Kind kind, const CsvFileSource& source, const CsvProgress& progress)
{
    const bool categories = kind == Kind::categories;
    try {
        auto opened = CsvImportFile::open(source);
        // The variant holds either a result that ends the import here or the opened file. The
        // reference taken next points into opened, which must stay alive to the end.
        if (const auto* stopped = std::get_if<CsvImportResult>(&opened)) return *stopped;
        const CsvImportFile& file = std::get<CsvImportFile>(opened);
        if (!file.hasColumn(QStringLiteral("name")))
            return CsvImportResult::stopped(QStringLiteral("CSV must contain at least \"name\" column"));

        CsvColumns columns = masterColumns(categories);
        columns.bind(file.headers());
        CsvRowErrors errors(source.texts());
        std::vector<Row> rows;
        // A returned reason refuses the row, nullopt accepts it. The row number is kept beside the
        // map because the apply step can still refuse the row and has to name it.
        file.forEachDataRow(
            [&](int rowNumber, const QStringList& cells) -> std::optional<CsvRowReason> {
                Json map = columns.rowMap(cells);
                const QString name = JsonFields::textOr(map, "name", QString()).trimmed();
                // The test comes after trimming, so a name of blanks alone is refused as well.
                if (name.isEmpty()) return CsvRowReason(&AppLocalizations::paymentMethodFormNameRequired);
                map["name"] = name;
                rows.push_back({rowNumber, std::move(map)});
                return std::nullopt;
            },
            errors, progress);

        const int stored = categories ? applyCategories(rows, errors) : applyUnits(rows, errors);
        if (progress) progress(file.progressTotal(), file.progressTotal());
        // Built after the apply step, so the count covers refusals of both stages: of 10 rows, one
        // without a name and two refused by applyUnits give "Imported 7 UOMs, 3 errors".
        const QString message = QStringLiteral("Imported %1 %2, %3 errors")
                                    .arg(stored)
                                    .arg(categories ? QStringLiteral("categories") : QStringLiteral("UOMs"))
                                    .arg(errors.count());
        Log::ok(QStringLiteral("CSV import: ") + message);
        return CsvImportResult::finished(stored, errors.texts(), message);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error importing CSV: ") + QString::fromUtf8(e.what()));
        return CsvImportResult::failed(e);
    }
}

int MasterDataCsv::applyCategories(std::vector<Row>& rows, CsvRowErrors& errors)
{
    int stored = 0;
    store_.updateTableIf(ProductCategory::kTable, [&](std::vector<Json>& working) {
        WorkingIds ids(working);
        const QString now = Time::nowLocalIso();
        for (Row& row : rows) {
            // Caught per row, so a refused row is reported and skipped while the rest go on.
            try {
                placeImportedId(row.map, working, ids);
            } catch (const std::exception& e) {
                errors.reject(row.rowNumber, QString::fromUtf8(e.what()));
                continue;
            }
            // Nothing is read back from a replaced category, so a row that brings no printer_id
            // ends with null whatever the stored one had.
            if (!row.map.contains("printer_id")) row.map["printer_id"] = nullptr;
            stampImportedRow(row.map, now);
            working.push_back(std::move(row.map));
            ++stored;
        }
        // Tells updateTableIf whether there is a change to write; when every row was refused there
        // is none.
        return stored > 0;
    });
    return stored;
}

int MasterDataCsv::applyUnits(std::vector<Row>& rows, CsvRowErrors& errors)
{
    // Units and their categories are taken in one unit, as a new unit may need a category made in
    // the same import. The rows are worked out on copies, and the tables are written only at the
    // end.
    return store_.inUnit({kImportedUnits, kImportedUnitCategories}, [&](StoreUnit& unit) {
        std::vector<Json> working = unit.table(kImportedUnits).all();
        std::vector<Json> categories = unit.table(kImportedUnitCategories).all();
        std::vector<Json> newCategories;
        WorkingIds ids(working);
        const QString now = Time::nowLocalIso();

        // The category a new unit names, made when missing; its id.
        const auto categoryOf = [&](const QString& name) {
            const QString normalised = StandardUoms::norm(Json(name));
            // Compares normalised names and takes the first match; a category made below keeps the
            // name as the file spells it.
            const auto found = std::find_if(categories.begin(), categories.end(),
                                            [&](const Json& c) { return isUnitCategory(c, normalised); });
            if (found != categories.end()) return JsonFields::requireWholeNumber(*found, "id");
            RecordIds::NextId next(RecordIds::Rule::largerMustBeInteger);
            for (const Json& c : categories) next.see(valueOf(c, "id"));
            Json made{{"id", next.peek()}, {"name", name}};
            stampImportedRow(made, now);
            // Added to categories so that a later row naming it finds it and the next new category
            // gets a higher id; newCategories holds just the rows to append to the table. The copy
            // must come before the move.
            categories.push_back(made);
            newCategories.push_back(std::move(made));
            return next.peek();
        };
        const auto hasReference = [&](long long categoryId) {
            return std::any_of(working.begin(), working.end(), [&](const Json& u) {
                return JsonFields::lenientId(u, "category_id") == categoryId &&
                       JsonFields::textOr(u, "uom_type", QString()) == QLatin1String("reference");
            });
        };

        int stored = 0;
        for (Row& row : rows) {
            Json& map = row.map;
            try {
                // Only an id found in the working list makes the row a replacement. A row with an
                // id no unit holds is treated as new: it keeps that id but needs a category.
                const auto replaced = map.contains("id")
                                          ? std::find_if(working.begin(), working.end(),
                                                         [&](const Json& u) { return valueOf(u, "id") == map["id"]; })
                                          : working.end();
                if (replaced != working.end()) {
                    for (const char* key : kUnitConversionKeys)
                        if (replaced->contains(key)) map[key] = (*replaced)[key];
                } else {
                    const QString category = JsonFields::textOr(map, "category", QString()).trimmed();
                    if (category.isEmpty()) throw PosError(QStringLiteral("A new unit needs a category"));
                    const long long categoryId = categoryOf(category);
                    // Units accepted earlier in the file count too. If new units Box and Crate
                    // both name a missing category, Box creates it and becomes its reference with
                    // ratio 1, and Crate is then refused.
                    if (hasReference(categoryId)) {
                        throw PosError(QStringLiteral("A new unit of \"%1\" needs its conversion ratio, which the "
                                                      "file cannot give: add it on the units screen")
                                           .arg(category));
                    }
                    map["category_id"] = categoryId;
                    map["conversion_ratio"] = 1.0;
                    map["uom_type"] = "reference";
                    map["rounding"] = 0.01;
                }
                // Must follow the copying above, as it erases the row that replaced points to.
                // Coming after the checks, it also uses up no id for a refused new unit.
                placeImportedId(map, working, ids);
            } catch (const std::exception& e) {
                errors.reject(row.rowNumber, QString::fromUtf8(e.what()));
                continue;
            }
            stampImportedRow(map, now);
            working.push_back(std::move(map));
            ++stored;
        }
        // The units are rewritten whole because replaced rows have left the list, whereas the
        // categories only gain rows and are appended to.
        if (stored > 0) unit.table(kImportedUnits).replaceAll(working);
        if (!newCategories.empty()) unit.table(kImportedUnitCategories).append(newCategories);
        return stored;
    });
}

std::optional<QString> MasterDataCsv::exportCategories()
{
    return exportTable(ProductCategory::kTable,
                       {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("printer_id")},
                       QStringLiteral("Error exporting categories: "));
}

std::optional<QString> MasterDataCsv::exportUoms()
{
    return exportTable(kImportedUnits, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("category")},
                       QStringLiteral("Error exporting UOMs: "));
}

// Both callers pass column names that masterColumns also reads, so an exported file has headers
// the import recognises.
std::optional<QString> MasterDataCsv::exportTable(const char* table, const QStringList& columns, const QString& failure)
{
    try {
        const std::vector<Json> rows = store_.readTable(table);
        if (rows.empty()) return std::nullopt;
        std::vector<QStringList> cells;
        cells.reserve(rows.size());
        for (const Json& row : rows) {
            QStringList& line = cells.emplace_back();
            // Cells follow the order of columns, the same list that gives CsvWriter::table its
            // headers, so the two stay aligned.
            for (const QString& column : columns) line << JsonText::toText(valueOf(row, column.toUtf8().constData()));
        }
        return CsvWriter::table(columns, cells);
    } catch (const std::exception& e) {
        Log::fail(failure + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}
