/*
 * Turns a catalogue CSV into stored products or variants in two passes. The first reads and checks
 * each data row and collects the accepted ones as records; the second writes those in one store
 * unit, giving them ids, categories and stock moves. Both passes reject rows into the same
 * CsvRowErrors, so the result's counts and message are made after the second. A variant import
 * then recalculates the templates it brought stock for, outside the unit. Categories, units and
 * stock count sheets are passed on to MasterDataCsv and StockCountCsv.
 */
#include "core/inventory/csv_import_service.h"

#include "core/catalog/catalog_accessors.h"
#include "core/catalog/catalog_barcodes.h"
#include "core/catalog/catalog_tables.h"
#include "core/catalog/product_category.h"
#include "core/catalog/product_template.h"
#include "core/catalog/product_variant.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/csv/csv_columns.h"
#include "core/csv/csv_import_file.h"
#include "core/csv/csv_row_errors.h"
#include "core/csv/csv_values.h"
#include "core/data/image_storage_service.h"
#include "core/data/product_picture_source.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/inventory/master_data_csv.h"
#include "core/inventory/product_move.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/stock_count_csv.h"
#include "core/l10n/app_localizations.h"

#include <map>
#include <set>

namespace {

using CatalogTables::kProducts;
using CatalogTables::kVariants;

using Column = CsvColumns::Column;

// The rows a store call writes at a time, so that a large file is never held
// as rows all at once.
constexpr std::size_t kRowsPerWrite = 1000;

// Each entry gives the key in the row map, the header names accepted for it and the function that
// converts its cell: a column headed "sku" fills default_code, one headed "cost" fills
// standard_price. The keys are the ones accept and store look up, so renaming one here means
// changing it there too.
CsvColumns templateColumns()
{
    return CsvColumns({
        {"id", {"id"}, &CsvColumns::givenId},
        {"name", {"name"}, &CsvColumns::text},
        {"default_code", {"default_code", "code", "sku"}, &CsvColumns::text},
        {"barcode", {"barcode"}, &CsvColumns::text},
        {"list_price", {"list_price", "price", "sale_price"}, &CsvColumns::real},
        {"standard_price", {"standard_price", "cost", "cost_price"}, &CsvColumns::real},
        {"categ_name", {"categ_name", "category"}, &CsvColumns::text},
        {"type", {"type", "product_type"}, &CsvColumns::text},
        {"description", {"description"}, &CsvColumns::text},
        {"can_be_sold", {"can_be_sold", "sale_ok"}, &CsvColumns::flag},
        {"can_be_purchased", {"can_be_purchased", "purchase_ok"}, &CsvColumns::flag},
        {"qty_available", {"qty_available", "quantity", "stock"}, &CsvColumns::real},
        {"image_1920", {"image_1920", "image", "image_url"}, &CsvColumns::text},
        {"uom_name", {"uom_name", "uom", "unit", "unit_of_measure"}, &CsvColumns::text},
        {"min_sale_price", {"minimal_price", "min_price", "minimum_price"}, &CsvColumns::real},
    });
}

// Accepts fewer names than the template columns do: sale_price and cost_price are not taken for a
// variant's prices. The attribute cell goes through parseAttributes, so the row map already holds
// it in its stored form.
CsvColumns variantColumns()
{
    return CsvColumns({
        {"id", {"id"}, &CsvColumns::givenId},
        {"product_tmpl_id", {"product_tmpl_id", "template_id"}, &CsvColumns::wholeNumber},
        {"name", {"name"}, &CsvColumns::text},
        {"default_code", {"default_code", "code", "sku"}, &CsvColumns::text},
        {"barcode", {"barcode"}, &CsvColumns::text},
        {"list_price", {"list_price", "price"}, &CsvColumns::real},
        {"standard_price", {"standard_price", "cost"}, &CsvColumns::real},
        {"qty_available", {"qty_available", "quantity", "stock"}, &CsvColumns::real},
        {"attribute_values", {"attribute_values", "attributes"}, &CsvImportService::parseAttributes},
        {"image_1920", {"image_1920", "image", "image_url"}, &CsvColumns::text},
        {"min_sale_price", {"minimal_price", "min_price", "minimum_price"}, &CsvColumns::real},
        // A variant has no unit name of its own: the unit columns store nothing.
        {nullptr, {"uom_name", "uom", "unit", "unit_of_measure"}, &CsvColumns::nothing},
    });
}

// Only an absent key is filled. A key that is present keeps its value, even a null.
void setIfMissing(Json& map, const char* key, const Json& value)
{
    if (!map.contains(key)) map[key] = value;
}

bool nameMissing(const Json& map)
{
    const auto it = map.find("name");
    return it == map.end() || *it == Json("");
}

QString text(const Json& row, const char* key) { return JsonText::toText(JsonFields::valueOf(row, key)); }

// The categories the imported products name, found by name (letter case
// aside) among the stored ones or made in the import's unit as the category
// import makes them, so that the product form offers the category a product
// holds. The table is read once, when a row first names a category.
class NamedCategories {
public:
    explicit NamedCategories(StoreTable& table) : table_(table) {}

    // The id and stored name of the category of that name (trimmed).
    std::pair<long long, QString> of(const QString& name)
    {
        // Every stored id is shown to ids_ before the first take(), so that a new category gets an
        // id no stored one holds.
        if (!loaded_) {
            rows_ = table_.all();
            for (const Json& row : rows_) ids_.see(JsonFields::valueOf(row, "id"));
            loaded_ = true;
        }
        const QString wanted = name.trimmed();
        for (const Json& row : rows_) {
            const QString stored = JsonFields::textOr(row, "name", QString());
            // A row without a usable id is passed over, since a product could not refer to it.
            // When several names match, the first in table order wins, and its name is returned as
            // stored, not as the file spells it.
            const std::optional<long long> id = JsonFields::lenientId(row, "id");
            if (id && stored.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return {*id, stored};
        }
        Json made = ProductCategory::newRecord(ids_.take(), wanted, std::nullopt);
        table_.append(made);
        // The new category joins the cached rows as well as the table. With "Drinks" in one row
        // and "drinks" in a later one, the second finds the category made for the first instead of
        // making another.
        rows_.push_back(made);
        Log::info(QStringLiteral("CSV import: category \"%1\" made").arg(wanted));
        return {made["id"].get<long long>(), wanted};
    }

private:
    // A table of the open unit, so this object is made inside the unit's function and ends with
    // it.
    StoreTable& table_;
    bool loaded_ = false;
    std::vector<Json> rows_;
    RecordIds::NextId ids_{RecordIds::Rule::largerMustBeInteger};
};

}  // namespace

// The three services are held by reference and have to outlive this object.
CsvImportService::CsvImportService(SimpleDatabaseService& store, ImageStorageService& images, ProductMoveService& moves)
    : store_(store),
      images_(images),
      moves_(moves)
{}

CsvImportResult CsvImportService::importProductTemplates(const CsvFileSource& source, const CsvProgress& progress)
{
    return run(Kind::templates, source, progress);
}

CsvImportResult CsvImportService::importProductVariants(const CsvFileSource& source, const CsvProgress& progress)
{
    return run(Kind::variants, source, progress);
}

CsvImportResult CsvImportService::importCategories(const CsvFileSource& source, const CsvProgress& progress)
{
    return MasterDataCsv(store_).importCategories(source, progress);
}

CsvImportResult CsvImportService::importUoms(const CsvFileSource& source, const CsvProgress& progress)
{
    return MasterDataCsv(store_).importUoms(source, progress);
}

std::optional<QString> CsvImportService::exportCategories() { return MasterDataCsv(store_).exportCategories(); }

std::optional<QString> CsvImportService::exportUoms() { return MasterDataCsv(store_).exportUoms(); }

std::optional<QString> CsvImportService::exportStockAdjustment(const std::vector<StockCountLine>& lines)
{
    return StockCountCsv::exportStockAdjustment(lines);
}

// Runs one import from file to result. An exception derived from std::exception in any step, the
// store unit included, is logged and becomes a failed result rather than reaching the caller.
CsvImportResult CsvImportService::run(Kind kind, const CsvFileSource& source, const CsvProgress& progress)
{
    try {
        auto opened = CsvImportFile::open(source);
        // open gives either the file or a result that already ends the import; that result is
        // returned unchanged.
        if (const auto* stopped = std::get_if<CsvImportResult>(&opened)) return *stopped;
        const CsvImportFile& file = std::get<CsvImportFile>(opened);
        Log::info(QStringLiteral("CSV import: file ") + file.path());
        Log::info(QStringLiteral("CSV import: headers ") + file.headers().join(QStringLiteral(", ")));

        const bool templates = kind == Kind::templates;
        // The required columns are checked before any row is read, so a file lacking one ends here
        // with nothing stored.
        if (templates && (!file.hasColumn(QStringLiteral("name")) || !file.hasColumn(QStringLiteral("list_price")))) {
            return CsvImportResult::stopped(
                QStringLiteral("CSV must contain at least \"name\" and \"list_price\" columns. Found: ") +
                file.headers().join(QStringLiteral(", ")));
        }
        if (!templates &&
            (!file.hasColumn(QStringLiteral("product_tmpl_id")) || !file.hasColumn(QStringLiteral("name")))) {
            return CsvImportResult::stopped(
                QStringLiteral("CSV must contain at least \"product_tmpl_id\" and \"name\" columns"));
        }

        CsvColumns columns = templates ? templateColumns() : variantColumns();
        // rowMap is given only the cells, so the columns must first learn from the headers which
        // cell belongs to which key.
        columns.bind(file.headers());
        CsvRowErrors errors(source.texts(), true);
        std::vector<Accepted> accepted;
        // Nothing is stored while the file is read. A reason returned by accept rejects the row;
        // nullopt means the row is now in accepted.
        file.forEachDataRow(
            [&](int rowNumber, const QStringList& cells) {
                Json map = columns.rowMap(cells);
                Log::info(QStringLiteral("CSV import: row %1 ").arg(rowNumber) + QString::fromStdString(map.dump()));
                return accept(kind, rowNumber, std::move(map), accepted);
            },
            errors, progress);

        // store can reject further rows, for a used id or barcode for instance, so the errors and
        // warnings are counted only after it returns.
        const int stored = store(kind, accepted, errors);
        // The callback may be empty, as it is by default. The full total is told once the rows are
        // stored.
        if (progress) progress(file.progressTotal(), file.progressTotal());
        const int rejected = errors.count();
        const QStringList warnings = errors.warnings();
        // With 8 rows stored and 2 rejected the message is "Imported 8 products, 2 errors". The
        // text about an empty file needs both counts to be 0, so a file whose 3 rows were all
        // rejected still reports "Imported 0 products, 3 errors".
        QString message;
        if (templates) {
            message = stored > 0 || rejected > 0
                          ? QStringLiteral("Imported %1 products, %2 errors").arg(stored).arg(rejected)
                          : QStringLiteral("No products imported. CSV file may only contain headers or empty rows.");
        } else {
            message = QStringLiteral("Imported %1 variants, %2 errors").arg(stored).arg(rejected);
        }
        if (!warnings.isEmpty()) message += QStringLiteral(", %1 warnings").arg(warnings.size());
        Log::ok(QStringLiteral("CSV import: ") + message);
        return CsvImportResult::finished(stored, errors.texts(), message, warnings);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error importing CSV: ") + QString::fromUtf8(e.what()));
        return CsvImportResult::failed(e);
    }
}

// The first failed check decides the reason: a variant row lacking both its template id and its
// name is told about the template id. A row that fails adds nothing to accepted.
std::optional<CsvRowReason> CsvImportService::accept(Kind kind, int rowNumber, Json map,
                                                     std::vector<Accepted>& accepted)
{
    if (kind == Kind::variants && !map.contains("product_tmpl_id"))
        return CsvRowReason(&AppLocalizations::csvTemplateIdRequired);
    if (nameMissing(map)) return CsvRowReason(&AppLocalizations::paymentMethodFormNameRequired);
    // The product is taken; a file elsewhere on the computer is not.
    std::optional<QString> pictureLeftOut;
    // The reference is taken out before the record is built, so it cannot reach the stored row.
    // Its text is kept for the warning that store gives.
    if (!acceptablePicture(map)) {
        pictureLeftOut = text(map, "image_1920");
        map.erase("image_1920");
    }

    setIfMissing(map, "list_price", 0.0);
    setIfMissing(map, "standard_price", 0.0);
    // Set whatever the map holds: neither import has a column for it, so every imported row starts
    // active.
    map["active"] = 1;
    // A row without a quantity counts as 0, for which store records no move.
    setIfMissing(map, "qty_available", 0.0);
    if (kind == Kind::templates) {
        setIfMissing(map, "type", "consu");
        setIfMissing(map, "can_be_sold", 1);
        setIfMissing(map, "can_be_purchased", 0);
        accepted.push_back({rowNumber, ProductTemplate::fromMap(map), pictureLeftOut});
    } else {
        accepted.push_back({rowNumber, ProductVariant::fromMap(map), pictureLeftOut});
    }
    return std::nullopt;
}

// Any kind but refused passes, and a row that names no picture passes without being asked about.
bool CsvImportService::acceptablePicture(const Json& map)
{
    const auto it = map.find("image_1920");
    if (it == map.end()) return true;
    const QString reference = JsonText::toText(*it);
    return ProductPictureSource(images_).kindOf(reference) != ProductPictureSource::Kind::refused;
}

// Works through the accepted rows in file order. Each row passes the barcode check, gets its id
// and then its category; a failure at any of these rejects that row and moves on to the next. An
// exception that leaves the unit's function ends the whole import instead.
int CsvImportService::store(Kind kind, std::vector<Accepted>& accepted, CsvRowErrors& errors)
{
    const bool templates = kind == Kind::templates;
    const char* table = templates ? kProducts : kVariants;
    // Filled inside the unit but declared outside it, because recalculateTemplates needs it after
    // the unit has ended.
    std::vector<ImportedStock> stock;
    // Products and variants are both in the unit whichever of them is imported, because the
    // barcode check searches across the catalogue. The moves are written in the same unit as the
    // rows.
    std::vector<std::string> tables{kProducts, kVariants, ProductMoveService::kTable};
    if (templates) tables.push_back(ProductCategory::kTable);
    const int count = store_.inUnit(tables, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(table);
        std::optional<NamedCategories> categories;
        if (templates) categories.emplace(unit.table(ProductCategory::kTable));
        long long largest = CatalogAccessors::largestIdOf(rows);
        // These two collections cover rows still waiting in the batch, which a search of the
        // tables cannot find until appendBatch has written them.
        std::set<long long> taken;           // the ids this import handed out or was given
        std::map<QString, int> barcodeRows;  // the barcodes of the rows stored so far, with their row
        const QString now = Time::nowLocalIso();
        int storedCount = 0;
        std::vector<Json> batch;
        const auto appendBatch = [&] {
            rows.append(batch);
            storedCount += static_cast<int>(batch.size());
            batch.clear();
        };
        for (Accepted& a : accepted) {
            Json row = std::visit([](const auto& record) { return record.toMap(); }, a.record);
            a.record = ProductTemplate();  // what it held is not needed any more
            const QString barcode = text(row, "barcode");
            if (!barcode.isEmpty()) {
                // Rows of this file are checked before the stored ones, so the message can name
                // the earlier row. An empty barcode is not checked at all, and many rows may have
                // none.
                if (const auto earlier = barcodeRows.find(barcode); earlier != barcodeRows.end()) {
                    errors.reject(a.rowNumber,
                                  CsvRowReason([barcode, row = earlier->second](const AppLocalizations& texts) {
                                      return texts.csvBarcodeUsedByRow(barcode, row);
                                  }));
                    continue;
                }
                const std::vector<CatalogBarcodes::Holder> holders = CatalogBarcodes::holders(unit, barcode);
                if (!holders.empty()) {
                    errors.reject(a.rowNumber, CatalogBarcodes::takenMessage(barcode, holders.front()));
                    continue;
                }
            }
            long long id = 0;
            // An absent id and an id of 0 both mean that the row has none and is given one below.
            if (row["id"].is_number_integer() && row["id"].get<long long>() != 0) {
                id = row["id"].get<long long>();
                if (taken.contains(id) || rows.count("id", Json(id)) > 0) {
                    errors.reject(a.rowNumber, CsvRowReason([id, templates](const AppLocalizations& texts) {
                                      return templates ? texts.csvIdUsedByAnotherProduct(id)
                                                       : texts.csvIdUsedByAnotherVariant(id);
                                  }));
                    continue;
                }
                // Raising largest keeps later ids clear of given ones. If the largest stored id is
                // 10, a row without an id gets 11; a row bringing 40 keeps it, and the next row
                // without an id gets 41. Ids handed out therefore need no check against taken.
                largest = std::max(largest, id);
            } else {
                try {
                    // When after throws, largest stays as it was and only this row is rejected.
                    id = largest = RecordIds::after(largest);
                } catch (const PosError& e) {
                    errors.reject(a.rowNumber, QString::fromUtf8(e.what()));
                    continue;
                }
            }
            // Comes after the barcode and id checks because it may write a new category: a row
            // those checks reject leaves no category behind. This is the last step that can reject
            // a row.
            if (categories && !text(row, "categ_name").trimmed().isEmpty()) {
                try {
                    const auto [categoryId, categoryName] = categories->of(text(row, "categ_name"));
                    row["categ_id"] = categoryId;
                    row["categ_name"] = categoryName;
                } catch (const PosError& e) {
                    errors.reject(a.rowNumber, QString::fromUtf8(e.what()));
                    continue;
                }
            }
            // The id and barcode are noted only now, when the row is sure to be stored. If row 5
            // is rejected for its id, row 9 may still use the barcode that row 5 named.
            taken.insert(id);
            if (!barcode.isEmpty()) barcodeRows.emplace(barcode, a.rowNumber);
            row["id"] = id;
            row["created_at"] = now;
            row["updated_at"] = now;
            const double quantity = row["qty_available"].get<double>();
            // A negative quantity is recorded too; only 0 brings no move.
            if (quantity != 0.0) {
                // A template entry carries its own id and name. A variant entry carries its
                // template's id and leaves the product name empty for recordImportedStock: variant
                // 52 "Large" of template 7 with 4 on hand becomes 7, no name, 52, "Large", 4. This
                // has to be read before the row is moved into the batch.
                if (templates)
                    stock.push_back({id, text(row, "name"), std::nullopt, std::nullopt, quantity});
                else
                    stock.push_back(
                        {row["product_tmpl_id"].get<long long>(), QString(), id, text(row, "name"), quantity});
            }
            batch.push_back(std::move(row));
            // Told only for a row that is stored, so a rejected row does not also get a picture
            // warning.
            if (a.pictureLeftOut) {
                errors.warn(a.rowNumber, CsvRowReason([picture = *a.pictureLeftOut](const AppLocalizations& texts) {
                                return texts.csvImportedWithoutPicture(picture);
                            }));
            }
            if (batch.size() == kRowsPerWrite) appendBatch();
        }
        // Writes what is left over: 2500 stored rows go in as 1000, 1000 and 500. It must come
        // before storedCount is returned, as these rows are counted here.
        appendBatch();
        recordImportedStock(unit, stock);
        return storedCount;
    });
    // Reached only when the unit ended without an exception.
    if (!templates) recalculateTemplates(stock);
    return count;
}

void CsvImportService::recordImportedStock(StoreUnit& unit, const std::vector<ImportedStock>& stock)
{
    CatalogAccessors catalog(store_);
    std::map<long long, QString> templateNames;  // of the variants' templates, read once each
    // Works on a copy, since the caller still needs its list for the recalculation.
    std::vector<ImportedStock> entries = stock;
    for (ImportedStock& s : entries) {
        if (!s.variantId) continue;
        // try_emplace reports added only the first time a template id is met, so ten variants of
        // one template cause a single lookup. A template that is not found is remembered as an
        // empty name and not looked up again.
        auto [name, added] = templateNames.try_emplace(s.productId);
        if (added) {
            const std::optional<Json> owner = catalog.getProductById(s.productId);
            name->second = owner ? text(*owner, "name") : QString();
        }
        // A template that is missing or has no name leaves the move with the variant's own name as
        // its product name.
        s.productName = name->second.isEmpty() ? s.variantName.value_or(QString()) : name->second;
    }
    OpeningStock::record(unit, entries, QStringLiteral("CSV import"), Clock::now());
}

void CsvImportService::recalculateTemplates(const std::vector<ImportedStock>& stock)
{
    // The set leaves each template once: three variants of template 7 with stock lead to one
    // recalculation.
    std::set<long long> templates;
    for (const ImportedStock& s : stock) templates.insert(s.productId);
    for (const long long templateId : templates) {
        // Caught for each template separately, so that one failure does not keep the others from
        // being recalculated.
        try {
            moves_.recalculateInventory(templateId, std::nullopt);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("CSV import: the stock of template %1 was not recalculated: ").arg(templateId) +
                      QString::fromUtf8(e.what()));
        }
    }
}

Json CsvImportService::parseAttributes(const QString& cell)
{
    if (cell.isEmpty()) return nullptr;
    // JSON is tried before the pairs, so a cell such as 5, a valid JSON number, gives null and is
    // never split. An object keeps the cell's text exactly as written, spacing included.
    const Json parsed = JsonText::parseOrDiscarded(cell);
    if (!parsed.is_discarded()) return parsed.is_object() ? Json(cell) : Json(nullptr);
    Json pairs = Json::object();
    for (const QString& piece : cell.split(QLatin1Char(','))) {
        const QStringList parts = piece.split(QLatin1Char(':'));
        // "Color: Red, Size:L, new" gives {"Color":"Red","Size":"L"}: the last piece has no colon
        // and is skipped. A piece such as "Size:L:XL" splits into three parts and is skipped as
        // well.
        if (parts.size() != 2) continue;
        pairs[CsvValues::trimmed(parts[0]).toStdString()] = CsvValues::trimmed(parts[1]).toStdString();
    }
    if (pairs.empty()) return nullptr;
    return QString::fromStdString(pairs.dump());
}
