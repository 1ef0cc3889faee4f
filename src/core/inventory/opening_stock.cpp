/*
 * Turns stock figures that came with imported rows into adjustment moves. One path takes ready
 * entries, fills a move from each and hands them in batches to ProductMoveService::appendMoves.
 * The other works the entries out first: it sums the stored moves by template and by variant,
 * compares the sums with qty_available and sends the differences down the first path within the
 * same unit. Variants have to come before templates, because a variant's entry also raises its
 * template's sum.
 */
#include "core/inventory/opening_stock.h"

#include "core/catalog/catalog_tables.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/json_to_sqlite_migrator.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/working_stock.h"

#include <cmath>
#include <map>

namespace {

// Moves appended per call.
constexpr std::size_t kOpeningMovesPerWrite = 1000;
// A stored quantity this close to its moves needs no opening move.
constexpr double kOpeningThreshold = 0.001;

QString nameOf(const Json& row) { return JsonText::toText(JsonFields::valueOf(row, "name")); }

}  // namespace

void OpeningStock::record(StoreUnit& unit, const std::vector<Entry>& entries, const QString& notes,
                          const QDateTime& date)
{
    StoreTable& table = unit.table(ProductMoveService::kTable);
    std::vector<ProductMove> moves;
    moves.reserve(std::min(entries.size(), kOpeningMovesPerWrite));
    for (const Entry& entry : entries) {
        ProductMove& move = moves.emplace_back();
        move.productId = entry.productId;
        move.productName = entry.productName;
        move.variantId = entry.variantId;
        move.variantName = entry.variantName;
        move.quantity = entry.quantity;
        move.moveType = QStringLiteral("adjustment");
        move.notes = notes;
        move.moveDate = date;
        // A full batch is written and the vector emptied for the next one: 2500 entries go out as
        // 1000, 1000 and, after the loop, 500. appendMoves asks the table for its largest id on
        // each call, so a later batch numbers on from the earlier one.
        if (moves.size() == kOpeningMovesPerWrite) {
            ProductMoveService::appendMoves(table, moves);
            moves.clear();
        }
    }
    if (!moves.empty()) ProductMoveService::appendMoves(table, moves);
}

int OpeningStock::recordLegacyImport(SimpleDatabaseService& store)
{
    const QString key = QString::fromLatin1(JsonToSqliteMigrator::kOpeningStockKey);
    const QString pending = QString::fromLatin1(JsonToSqliteMigrator::kOpeningStockPending);
    try {
        if (store.migrationState(key) != pending) return 0;
        std::vector<Entry> entries;
        store.inUnit(
            {CatalogTables::kProducts, CatalogTables::kVariants, ProductMoveService::kTable}, [&](StoreUnit& unit) {
                const std::vector<Json> moves = unit.table(ProductMoveService::kTable).all();
                std::map<long long, double> byProduct;
                std::map<long long, double> byVariant;
                for (const Json& move : moves) {
                    const double quantity = JsonFields::realOr(move, "quantity", 0.0);
                    // A variant's move carries both ids and so counts in both sums.
                    if (const auto id = JsonFields::lenientId(move, "product_id")) byProduct[*id] += quantity;
                    if (const auto id = JsonFields::lenientId(move, "variant_id")) byVariant[*id] += quantity;
                }
                const std::map<long long, double> cloud = WorkingStock(store).computeAll(moves);
                const std::vector<Json> templates = unit.table(CatalogTables::kProducts).all();
                std::map<long long, QString> templateNames;
                for (const Json& row : templates) {
                    if (const auto id = JsonFields::lenientId(row, "id")) templateNames.emplace(*id, nameOf(row));
                }
                // Example: template 5 holds 10, its variant 7 holds 4, and there are no moves. The
                // variant gets an entry of 4, which lifts the template's sum to 4, so the template
                // loop adds an entry of 6. The moves then give 4 for the variant and 10 for the
                // template.
                for (const Json& row : unit.table(CatalogTables::kVariants).all()) {
                    const auto id = JsonFields::lenientId(row, "id");
                    const auto templateId = JsonFields::lenientId(row, "product_tmpl_id");
                    if (!id || !templateId || cloud.contains(*templateId)) continue;
                    // The difference can be negative, when the moves give more than the row holds;
                    // the opening move then takes stock out.
                    const double missing = JsonFields::realOr(row, "qty_available", 0.0) - byVariant[*id];
                    if (std::abs(missing) <= kOpeningThreshold) continue;
                    const auto owner = templateNames.find(*templateId);
                    const QString name = nameOf(row);
                    // A variant whose template has no row is still recorded, with its own name
                    // standing in as the product name.
                    entries.push_back(
                        {*templateId, owner != templateNames.end() ? owner->second : name, *id, name, missing});
                    byProduct[*templateId] += missing;
                }
                for (const Json& row : templates) {
                    const auto id = JsonFields::lenientId(row, "id");
                    if (!id || cloud.contains(*id)) continue;
                    const double missing = JsonFields::realOr(row, "qty_available", 0.0) - byProduct[*id];
                    if (std::abs(missing) <= kOpeningThreshold) continue;
                    entries.push_back({*id, nameOf(row), std::nullopt, std::nullopt, missing});
                }
                record(unit, entries, QString::fromLatin1(kLegacyNotes), Clock::now());
                unit.setMigrationState(key, QStringLiteral("recorded"));
            });
        if (!entries.empty())
            Log::ok(QStringLiteral("Imported tables: recorded %1 opening stock moves").arg(entries.size()));
        return static_cast<int>(entries.size());
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("The opening stock of the imported tables was not recorded: ") +
                  QString::fromUtf8(e.what()));
        // A failure returns the same 0 as an import with nothing to record; the log line is what
        // tells them apart.
        return 0;
    }
}
