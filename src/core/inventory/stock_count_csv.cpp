/*
 * Reads a counted sheet into one stock count and writes count lines out as such a sheet. An import
 * runs in two stages: the file's rows are first parsed into memory, then apply matches them to
 * stored products and variants and passes all matched lines to the adjustment service in one call.
 * Rows rejected in either stage land in the same error list and do not stop the others, while an
 * exception outside the handling of a single row ends the import as failed.
 */
#include "core/inventory/stock_count_csv.h"

#include "core/catalog/catalog_tables.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/csv/csv_columns.h"
#include "core/csv/csv_import_file.h"
#include "core/csv/csv_row_errors.h"
#include "core/csv/csv_writer.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/stock_adjustment_service.h"
#include "core/l10n/app_localizations.h"

#include <QHash>
#include <cmath>
#include <map>
#include <unordered_map>

namespace {

using CatalogTables::kProducts;
using CatalogTables::kVariants;
using JsonFields::valueOf;

// Used both for the check of the headers and for binding the column, so a name added here is
// accepted by both.
const QStringList kQuantityColumns = {QStringLiteral("new_quantity"), QStringLiteral("count"),
                                      QStringLiteral("quantity"), QStringLiteral("onhand_qty")};

CsvColumns countColumns()
{
    return CsvColumns({
        {"product_id", {"product_id"}, &CsvColumns::givenWholeNumber},
        {"variant_id", {"variant_id"}, &CsvColumns::givenWholeNumber},
        {"code", {"default_code", "code", "sku"}, &CsvColumns::givenText},
        {"quantity", kQuantityColumns, &CsvColumns::real},
    });
}

// The rows of one product table by id and by internal reference, the first
// in stored order for each.
struct ItemIndex {
    // Both maps point into the vector given to the constructor. That vector must outlive the index
    // and must not grow or be reordered meanwhile; apply keeps its two tables as const locals for
    // this.
    std::unordered_map<long long, const Json*> byId;
    QHash<QString, const Json*> byCode;

    explicit ItemIndex(const std::vector<Json>& rows)
    {
        byId.reserve(rows.size());
        byCode.reserve(static_cast<qsizetype>(rows.size()));
        for (const Json& row : rows) {
            if (const Json& id = valueOf(row, "id"); id.is_number_integer())
                byId.try_emplace(id.get<long long>(), &row);
            if (const Json& code = valueOf(row, "default_code"); code.is_string() && !code.empty()) {
                const QString text = JsonText::toText(code);
                // QHash::insert would replace an earlier entry, so the check is what lets the
                // first row with a code win, as try_emplace does for the ids.
                if (!byCode.contains(text)) byCode.insert(text, &row);
            }
        }
    }

    const Json* find(long long id) const
    {
        const auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }
    const Json* find(const QString& code) const { return byCode.value(code, nullptr); }
};

QString countedIdText(const std::optional<long long>& value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

QString twoDecimals(double value)
{
    // One such number makes the export give no sheet at all, since the exception is caught around
    // the whole table.
    if (!std::isfinite(value)) throw PosError(QStringLiteral("a quantity or cost is not a number"));
    const QString text = QString::number(value, 'f', 2);
    // A small negative such as -0.004 is formatted as "-0.00"; the sign is removed so that a
    // rounded zero always reads the same.
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

}  // namespace

CsvImportResult StockCountCsv::importStockAdjustment(const CsvFileSource& source, const CsvProgress& progress)
{
    try {
        auto opened = CsvImportFile::open(source);
        // Opening gives either a file to read or a ready result, which is passed on unchanged.
        if (const auto* stopped = std::get_if<CsvImportResult>(&opened)) return *stopped;
        const CsvImportFile& file = std::get<CsvImportFile>(opened);
        Log::info(QStringLiteral("Stock count import: file ") + file.path());
        // Checked once on the headers, so a sheet without such a column gets a single message
        // instead of one error for every row.
        if (std::none_of(kQuantityColumns.begin(), kQuantityColumns.end(),
                         [&](const QString& column) { return file.hasColumn(column); })) {
            return CsvImportResult::stopped(
                QStringLiteral("CSV must contain \"new_quantity\", \"count\", \"quantity\", or \"onhand_qty\" column"));
        }
        CsvColumns columns = countColumns();
        columns.bind(file.headers());
        CsvRowErrors errors(source.texts(), true);
        std::vector<Counted> rows;
        // Only gathers rows: returning a reason rejects the row, returning none accepts it.
        // Nothing is written to the store until apply has seen the whole file.
        file.forEachDataRow(
            [&](int rowNumber, const QStringList& cells) -> std::optional<CsvRowReason> {
                const Json map = columns.rowMap(cells);
                // Comes before the row is added, so a rejected row leaves nothing behind in rows.
                // It also guards the lookup of "quantity" below, which needs the key to exist in a
                // const map.
                if (!map.contains("quantity")) return CsvRowReason(&AppLocalizations::csvNewQuantityRequired);
                Counted& row = rows.emplace_back();
                // Kept because apply can still reject the row later and must name its place in the
                // file.
                row.rowNumber = rowNumber;
                row.productId = JsonFields::optionalWholeNumber(map, "product_id");
                row.variantId = JsonFields::optionalWholeNumber(map, "variant_id");
                row.code = JsonFields::optionalText(map, "code");
                row.quantity = map["quantity"].get<double>();
                return std::nullopt;
            },
            errors, progress);

        const int updated = apply(rows, errors);
        // Reports the full total once apply is through, so the display ends at its maximum.
        if (progress) progress(file.progressTotal(), file.progressTotal());
        const QString message = QStringLiteral("Updated %1 items, %2 errors").arg(updated).arg(errors.count());
        Log::ok(QStringLiteral("Stock count import: ") + message);
        return CsvImportResult::finished(updated, errors.texts(), message);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error importing CSV: ") + QString::fromUtf8(e.what()));
        return CsvImportResult::failed(e);
    }
}

int StockCountCsv::apply(const std::vector<Counted>& rows, CsvRowErrors& errors)
{
    const std::vector<Json> products = store_.readTable(kProducts);
    const std::vector<Json> variants = store_.readTable(kVariants);
    const ItemIndex templates(products);
    const ItemIndex variantIndex(variants);
    // The count of each item, in the order items first appear: (is a variant, id) -> its line.
    std::map<std::pair<bool, long long>, std::size_t> counted;
    std::vector<StockCountLine> lines;
    // Counts matched rows, not distinct items or changed ones: two rows for the same product add
    // 2.
    int found = 0;
    for (const Counted& row : rows) {
        const Json* item = nullptr;
        bool isVariant = false;
        // The first identifier given decides alone. A row whose variant id is unknown is rejected
        // even if its product id or code would have matched something.
        if (row.variantId) {
            item = variantIndex.find(*row.variantId);
            isVariant = true;
        } else if (row.productId) {
            item = templates.find(*row.productId);
        } else if (row.code) {
            item = variantIndex.find(*row.code);
            // Here the kind depends on the hit, since a code not found among the variants is
            // looked up among the templates next.
            isVariant = item != nullptr;
            if (!item) item = templates.find(*row.code);
        }
        if (!item) {
            const QString id = countedIdText(row.productId);
            const QString variant = countedIdText(row.variantId);
            const QString code = row.code.value_or(QStringLiteral("null"));
            // The three texts are captured by copy because they end with this pass of the loop,
            // while the reason is handed over to the error list.
            errors.reject(row.rowNumber, CsvRowReason([id, variant, code](const AppLocalizations& texts) {
                              return texts.csvProductOrVariantNotFound(id, variant, code);
                          }));
            continue;
        }
        try {
            StockCountLine line;
            line.kind = isVariant ? StockCountLine::Kind::variant : StockCountLine::Kind::product;
            line.id = JsonFields::requireWholeNumber(*item, "id");
            // A variant without a usable template id fails here as one bad row. Left to process,
            // it would throw and fail the whole import.
            if (isVariant) line.productTmplId = JsonFields::requireWholeNumber(*item, "product_tmpl_id");
            line.name = JsonFields::textOr(*item, "name", QString());
            line.code = JsonFields::textOr(*item, "default_code", QString());
            // Taken from the stored item even when the sheet has an onhand_qty column, so the
            // difference is measured against the stored quantity.
            line.onhandQty = JsonFields::realOr(*item, "qty_available", 0.0);
            line.cost = JsonFields::realOr(*item, "standard_price", 0.0);
            line.count = row.quantity;
            // The size is read before the push, so it is the index the new line will get. For
            // items A, B, A counted 5, 3 and 8, A keeps index 0 and its count becomes 8, while B
            // stays at 3. The flag in the key keeps a product and a variant with the same id
            // apart.
            const auto [earlier, first] = counted.try_emplace({isVariant, line.id}, lines.size());
            if (first)
                lines.push_back(std::move(line));
            else
                lines[earlier->second].count = row.quantity;
            ++found;
        } catch (const std::exception& e) {
            errors.reject(row.rowNumber, QString::fromUtf8(e.what()));
        }
    }
    // Calls process and not processAdjustment, so a failure reaches importStockAdjustment as an
    // exception and becomes a failed result. Its answer is not needed: none only means that no
    // count differed.
    counts_.process(lines, QStringLiteral("Stock count import ") + Time::toLocalIso(Clock::now()));
    return found;
}

std::optional<QString> StockCountCsv::exportStockAdjustment(const std::vector<StockCountLine>& lines)
{
    if (lines.empty()) return std::nullopt;
    try {
        std::vector<QStringList> cells;
        cells.reserve(lines.size());
        for (const StockCountLine& line : lines) {
            const bool variant = line.kind == StockCountLine::Kind::variant;
            const double onHand = line.onhandQty.value_or(0.0);
            const double count = line.count.value_or(0.0);
            const double cost = line.cost.value_or(0.0);
            // Only one of the two id columns is filled, so an import of this sheet looks the item
            // up as the same kind. With 10 on hand, 7 counted and a cost of 2.5, the row shows a
            // difference of -3.00 and a total of 17.50.
            cells.push_back({
                variant ? QString() : QString::number(line.id),
                variant ? QString::number(line.id) : QString(),
                line.code.value_or(QString()),
                line.name.value_or(QString()),
                twoDecimals(onHand),
                twoDecimals(count),
                twoDecimals(count - onHand),
                twoDecimals(cost),
                twoDecimals(count * cost),
            });
        }
        // The headers must keep the order of the cells above. new_quantity also has to stay to the
        // right of onhand_qty: the import accepts both as the quantity and takes the one further
        // right.
        return CsvWriter::table(
            {QStringLiteral("product_id"), QStringLiteral("variant_id"), QStringLiteral("default_code"),
             QStringLiteral("name"), QStringLiteral("onhand_qty"), QStringLiteral("new_quantity"),
             QStringLiteral("difference"), QStringLiteral("cost"), QStringLiteral("total_cost")},
            cells);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error exporting stock adjustment: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}
