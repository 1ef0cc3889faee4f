/*
 * Appends stock moves and brings the qty_available of products and variants in line with them. A
 * new move is checked, converted to the product's unit and written in one unit; after that its
 * variant and then its template are recalculated. The rebuilds do the same for many rows: they
 * first decide the changes against a threshold, then merge them. The repair of moves that name a
 * variant as their product shares with the rebuilds the idea of a pass, which stores a mark under
 * its own key so that a later pass can start above it. Figures that come from the cloud take
 * precedence over move sums in the rebuilds.
 */
#include "core/inventory/product_move_service.h"

#include "core/catalog/catalog_tables.h"
#include "core/catalog/product_fields.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/record_ids.h"
#include "core/data/repair_marks.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/move_figures.h"
#include "core/inventory/uom_category_error.h"
#include "core/inventory/uom_conversion_service.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <thread>

namespace {

using CatalogTables::kProducts;
using CatalogTables::kVariants;
// A stored quantity that differs from the moves by no more than this is left alone.
constexpr double kThreshold = 0.001;

using JsonFields::valueOf;
using ProductFields::shown;

QString shownId(const std::optional<long long>& id) { return ProductFields::shown(id); }

QString shownValue(const Json& value) { return JsonText::toText(value, QStringLiteral("null")); }

// The name of a row as the rebuild's log lines show it, between double quotes.
QString quotedName(const Json& row) { return QLatin1Char('"') + shownValue(valueOf(row, "name")) + QLatin1Char('"'); }

// Expects a magnitude of 0 or more: a quantity of -2 with a magnitude of 24 gives -24.
double withSignOf(double quantity, double magnitude) { return quantity < 0 ? -magnitude : magnitude; }

// The rows of one table whose qty_available the rebuild changes.
struct Change {
    long long id;
    // The new quantity itself, not the difference to the stored one.
    double target;
};

// Notes the row's change when its stored quantity is more than the threshold
// away from the target, with the rebuild's log line.
void decideQuantity(const Json& row, long long id, double target, const char* kind, std::vector<Change>& changes)
{
    // A row without a quantity counts as 0, so it is left untouched when its target is 0 too. With
    // a target of 5, a stored 5.0005 stays and a stored 5.002 is rewritten.
    const double current = JsonFields::realOr(row, "qty_available", 0.0);
    if (std::abs(current - target) <= kThreshold) return;
    Log::info(QStringLiteral("🔧 %1 %2 (%3): %4 -> %5")
                  .arg(QLatin1String(kind))
                  .arg(id)
                  .arg(quotedName(row), shown(current), shown(target)));
    changes.push_back({id, target});
}

// Merges the new quantities into the rows; only qty_available changes.
void mergeQuantities(StoreTable& rows, const std::vector<Change>& changes)
{
    for (const Change& change : changes) rows.merge(change.id, Json{{"qty_available", change.target}});
}

// A pass of a start-up repair over the moves, and the mark it leaves: the
// largest move id it looked at. The pass first puts a token of its own under
// the key; a write meanwhile that forgets the key removes the token, and the
// pass then leaves no mark, so the next one looks at every move again.
class MovePass {
public:
    MovePass(SimpleDatabaseService& store, const char* key) : key_(QString::fromLatin1(key))
    {
        // The counter keeps the tokens of two passes apart when both begin in the same millisecond
        // of this process.
        static std::atomic<long long> passes{0};
        const std::optional<QString> stored = store.migrationState(key_);
        bool whole = false;
        const long long mark = stored ? stored->toLongLong(&whole) : 0;
        // Only a number of 0 or more is taken as a mark. A token left behind by a pass that did
        // not finish is not a number, so since_ stays empty and the next pass looks at the whole
        // table.
        if (whole && mark >= 0) since_ = mark;
        token_ = QStringLiteral("looking %1.%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(++passes);
        // From here until leaveMark the old mark is gone. A pass that throws on the way therefore
        // costs the next one a full look, but cannot leave moves unexamined.
        store.setMigrationState(key_, token_);
    }

    // The mark of the last pass; none when every move is to be looked at.
    const std::optional<long long>& since() const { return since_; }
    // Notes a move the pass looks at.
    void see(const Json& move)
    {
        const Json& id = JsonFields::valueOf(move, "id");
        // An id that is not stored as an integer does not move the mark.
        if (id.is_number_integer()) largest_ = std::max(largest_, id.get<long long>());
    }
    // Inside the unit that writes the pass's results, before its writes:
    // whether no write has forgotten the key since the pass began.
    bool stillOurs(StoreUnit& unit) const { return unit.migrationState(key_) == token_; }
    // After the unit's writes.
    void leaveMark(StoreUnit& unit) const
    {
        // A pass that found nothing new keeps the old mark: from 120, moves 121 to 125 give 125
        // and no moves give 120 again. A first pass over an empty table leaves 0, which is a valid
        // mark.
        unit.setMigrationState(key_, QString::number(std::max(largest_, since_.value_or(0))));
    }

private:
    QString key_;
    QString token_;
    std::optional<long long> since_;
    long long largest_ = 0;
};

// The moves above the pass's mark, through the id index.
std::vector<Json> movesAbove(StoreTable& moves, long long mark)
{
    // The range starts one past the mark, as the move at the mark was already looked at: a mark of
    // 120 reads from 121 on.
    return moves.between("id", Json(mark + 1), Json(std::numeric_limits<long long>::max()));
}

// The move repair of one move: a product_id that names a variant instead of a
// template becomes the variant's template, with the variant as variant_id.
// True when the move changed.
bool repairVariantMove(Json& row, const std::function<bool(long long)>& isTemplate,
                       const std::function<const Json*(long long)>& variantOf)
{
    JsonFields::requireObject(row);
    const long long productId = JsonFields::requireWholeNumber(row, "product_id");
    // Templates are asked first, so an id that belongs to both a template and a variant is taken
    // as the template's and the move stays as it is.
    if (isTemplate(productId)) return false;
    const QString moveId = shownValue(valueOf(row, "id"));
    const Json* variant = variantOf(productId);
    if (!variant) {
        Log::warn(QStringLiteral("Move %1 points to unknown productId %2 (not a product, not a variant)")
                      .arg(moveId)
                      .arg(productId));
        return false;
    }
    // Without a template id there is nothing to point the move at, so it is logged and left
    // unchanged; it does not count as fixed.
    const std::optional<long long> templateId = JsonFields::lenientId(*variant, "product_tmpl_id");
    if (!templateId) {
        Log::warn(QStringLiteral("Move %1 points to known variant %2, but variant has no template ID!")
                      .arg(moveId)
                      .arg(productId));
        return false;
    }
    Log::info(QStringLiteral("🔧 Fixing Move %1: productId %2 -> %3 (Variant is %4)")
                  .arg(moveId)
                  .arg(productId)
                  .arg(*templateId)
                  .arg(shownValue(valueOf(*variant, "name"))));
    // Example: a move with product_id 42, where 42 is a variant of template 7, ends up with
    // product_id 7 and variant_id 42. The old id was read into productId beforehand, so
    // overwriting the field here loses nothing. Once 7 is a stored template, running the repair
    // again changes nothing.
    row["product_id"] = *templateId;
    row["variant_id"] = productId;
    // A variant name the move already carries is kept, even where it differs from the variant's
    // present name.
    if (JsonFields::isMissing(row, "variant_name")) row["variant_name"] = valueOf(*variant, "name");
    return true;
}

void logSanitized(int fixed)
{
    if (fixed > 0)
        Log::ok(QStringLiteral("sanitizeMoves: Fixed %1 malformed moves").arg(fixed));
    else
        Log::ok(QStringLiteral("sanitizeMoves: No malformed moves found"));
}

void logRebuilt(const ProductMoveService::RebuildResult& result)
{
    Log::ok(QStringLiteral("Recalculation complete. Products updated: %1, Variants updated: %2")
                .arg(result.productsUpdated)
                .arg(result.variantsUpdated));
}

}  // namespace

ProductMoveService& ProductMoveService::instance() { return SharedInstance<ProductMoveService>::get(); }

// Blocks the calling thread for the whole pause.
void ProductMoveService::sleepFor(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

ProductMoveService::ProductMoveService(SimpleDatabaseService& store, UomConversionService& uoms, Wait wait)
    : store_(store),
      uoms_(uoms),
      catalog_(store),
      workingStock_(store),
      wait_(std::move(wait))
{}

// The productId must be the template's, also for a move of a variant, which is named in the
// options.
long long ProductMoveService::createMove(const QString& moveType, const std::optional<QString>& notes,
                                         long long productId, const QString& productName, double quantity,
                                         const MoveOptions& options)
{
    // Variant check and unit conversion come before the unit is opened, so a move they reject is
    // not written.
    const ProductMove move = checkMove(moveType, notes, productId, productName, quantity, options);
    const long long id = store_.inUnit({kTable}, [&](StoreUnit& unit) { return writeMove(unit, move); });
    // Runs after the unit that wrote the move. An exception from here reaches the caller although
    // the move is already stored, so calling createMove again would add a second move.
    recalculateInventory(productId, options.variantId);
    return id;
}

// Builds the move without writing it, so that a caller can check first and pass the result to
// writeMove or writeMoves in a unit of its own. The variant must exist; the product's existence
// and the move type are not checked here.
ProductMove ProductMoveService::checkMove(const QString& moveType, const std::optional<QString>& notes,
                                          long long productId, const QString& productName, double quantity,
                                          const MoveOptions& options)
{
    if (options.variantId && !catalog_.getProductVariantById(*options.variantId))
        throw PosError(QStringLiteral("Variant with id %1 not found").arg(*options.variantId));
    ProductMove move;
    move.productId = productId;
    move.productName = productName;
    move.variantId = options.variantId;
    move.variantName = options.variantName;
    // Without a unit in the options the quantity is taken to be in the product's unit already.
    move.quantity = options.uomId ? quantityInProductUnit(productId, quantity, *options.uomId) : quantity;
    move.moveType = moveType;
    move.referenceId = options.referenceId;
    move.referenceName = options.referenceName;
    move.notes = notes;
    // An invalid date stands for "now".
    move.moveDate = options.moveDate.isValid() ? options.moveDate : Clock::now();
    return move;
}

long long ProductMoveService::writeMove(StoreUnit& unit, const ProductMove& move)
{
    // One move in gives exactly one id out, so front() has an element to return.
    return writeMoves(unit, {move}).front();
}

std::vector<long long> ProductMoveService::writeMoves(StoreUnit& unit, const std::vector<ProductMove>& moves)
{
    return appendMoves(unit.table(kTable), moves);
}

// Numbers the moves itself: the table's largest id is read once and then counted on in memory, and
// the ids come back in the order of the moves. An id already set on a move is overwritten. The
// table must belong to the unit that does the writing, since the numbers hold only as long as
// nobody else appends between the read and the append.
std::vector<long long> ProductMoveService::appendMoves(StoreTable& table, const std::vector<ProductMove>& moves)
{
    long long largest = table.largestId();
    std::vector<long long> ids;
    std::vector<Json> rows;
    ids.reserve(moves.size());
    rows.reserve(moves.size());
    for (const ProductMove& move : moves) {
        Json row = move.toMap();
        row["id"] = largest = RecordIds::after(largest);
        ids.push_back(largest);
        rows.push_back(std::move(row));
    }
    table.append(rows);
    return ids;
}

// Converts a signed quantity from the given unit to the product's. The unit to convert to comes
// from productUnitFor; when that finds none, the given unit's own ratio is used instead.
double ProductMoveService::quantityInProductUnit(long long productId, double quantity, long long uomId)
{
    try {
        const std::optional<Json> unit = uoms_.getUomById(uomId);
        // An unknown unit leaves the quantity as it was entered.
        if (!unit) return quantity;
        const std::optional<long long> target = productUnitFor(productId, *unit);
        // With no target unit the magnitude is multiplied by the ratio, or by 1 when the unit has
        // none: -2 of a unit with ratio 12 becomes -24.
        if (!target)
            return withSignOf(quantity, std::abs(quantity) * JsonFields::realOr(*unit, "conversion_ratio", 1.0));
        if (*target == uomId || quantity == 0) return quantity;
        // The conversion is given the magnitude, and the sign, which tells stock going out from
        // stock coming in, is put back afterwards.
        return withSignOf(quantity, uoms_.convertQty(uomId, *target, std::abs(quantity)));
    } catch (const UomCategoryError&) {
        // A quantity of another category says nothing about the product's stock.
        throw;
    } catch (const std::exception& e) {
        // Other failures do not stop the move: they are logged and the quantity goes on
        // unconverted.
        Log::fail(QStringLiteral("UOM CONVERSION ERROR: ") + QString::fromUtf8(e.what()));
        return quantity;
    }
}

// Finds the unit a product's stock is counted in: its own uom_id if it has one, otherwise the
// reference unit of the category the given unit belongs to. None means that the caller has to fall
// back on the ratio.
std::optional<long long> ProductMoveService::productUnitFor(long long productId, const Json& unit)
{
    try {
        // A product that is not found becomes an empty object, so it takes the same way through
        // the category as a product without a unit.
        const Json product = catalog_.getProductById(productId).value_or(Json::object());
        if (const std::optional<long long> own = JsonFields::lenientId(product, "uom_id")) return own;
        const std::optional<long long> category = JsonFields::lenientId(unit, "category_id");
        if (!category) return std::nullopt;
        for (const Json& candidate : uoms_.getUomsInCategory(*category)) {
            const Json& ratio = valueOf(candidate, "conversion_ratio");
            // Either sign is enough: the type "reference" or a ratio of exactly 1. The first such
            // unit with a usable id wins, in the order the category lists them.
            const bool reference = valueOf(candidate, "uom_type") == Json("reference") ||
                                   (ratio.is_number() && ratio.get<double>() == 1.0);
            if (reference) {
                if (const std::optional<long long> id = JsonFields::lenientId(candidate, "id")) return id;
            }
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Failed to find product %1 for UOM check: %2").arg(productId).arg(e.what()));
        // To the caller a failed lookup looks the same as a product without a unit, so the ratio
        // is used then as well.
        return std::nullopt;
    }
}

void ProductMoveService::recalculateInventory(long long productId, std::optional<long long> variantId)
{
    Log::info(QStringLiteral("🔵 _recalculateInventory called: productId=%1, variantId=%2")
                  .arg(productId)
                  .arg(shownId(variantId)));
    // The variant has to be done first, because the template's total is added up from the stored
    // quantities of its variants. Example: the variant's moves of 5 and -2 store 3 on it; with a
    // sibling holding 4, the template then gets 7.
    if (variantId) {
        recalculateSingleVariant(*variantId);
        wait_(kTemplatePause);
    }
    recalculateSingleTemplate(productId);
}

// Whether the variant's template has a figure from the cloud. An unknown variant, one without a
// template and a failed lookup all answer false, which sends the variant on to be calculated from
// its moves.
bool ProductMoveService::isCloudManagedVariant(long long variantId)
{
    try {
        const std::optional<Json> variant = catalog_.getProductVariantById(variantId);
        if (!variant) return false;
        const std::optional<long long> templateId = JsonFields::lenientId(*variant, "product_tmpl_id");
        if (!templateId) return false;
        return workingStock_.hasCloudFigure(*templateId);
    } catch (const std::exception&) {
        return false;
    }
}

void ProductMoveService::recalculateSingleVariant(long long variantId)
{
    // The synced quantity must not be replaced by a sum of moves, so the variant is left before
    // anything is read or written.
    if (isCloudManagedVariant(variantId)) {
        Log::info(QStringLiteral("🔵 Variant %1 is cloud-managed — keeping the synced qty").arg(variantId));
        return;
    }
    Log::info(QStringLiteral("🔵 Recalculating variant %1 from moves...").arg(variantId));
    double total = 0.0;
    for (const Json& row : store_.findRecords(kTable, "variant_id", Json(variantId))) {
        // A malformed row throws here, before the update below, so the stored quantity stays as it
        // was.
        const ProductMove move = ProductMove::fromMap(row);
        // The parsed id is compared once more, so a row the search returned counts only when its
        // variant_id really is this one.
        if (move.variantId == variantId) total += move.quantity;
    }
    Log::info(QStringLiteral("🔵 Calculated total qty for variant %1: %2").arg(variantId).arg(shown(total)));
    // Written whatever the difference; the threshold applies to the rebuilds only.
    catalog_.updateProductVariant(variantId, Json{{"qty_available", total}});
}

// Takes the total from the first source that applies: the sum of the variants' stored quantities,
// then the figure of WorkingStock, then the template's own moves. A template with variants thus
// depends on their rows being up to date, which is why recalculateInventory does the variant
// before it.
void ProductMoveService::recalculateSingleTemplate(long long templateId)
{
    const std::vector<Json> variants = catalog_.getProductVariants(templateId);
    double total = 0.0;
    if (!variants.empty()) {
        for (const Json& variant : variants) total += JsonFields::realOr(variant, "qty_available", 0.0);
    } else if (const std::optional<double> working = workingStock_.computeFor(templateId)) {
        // Reached only by a template without variants.
        total = *working;
    } else {
        for (const Json& row : store_.findRecords(kTable, "product_id", Json(templateId))) {
            const ProductMove move = ProductMove::fromMap(row);
            if (move.productId == templateId) total += move.quantity;
        }
    }
    catalog_.updateProduct(templateId, Json{{"qty_available", total}});
}

std::vector<ProductMove> ProductMoveService::getProductMoves(const std::optional<QString>& moveType)
{
    std::vector<ProductMove> moves = JsonFields::readEach<ProductMove>(
        moveType ? store_.findRecords(kTable, "move_type", Json(*moveType)) : store_.readTable(kTable));
    // Checks the type again on the parsed moves, so the result holds exactly the type asked for.
    if (moveType) std::erase_if(moves, [&](const ProductMove& m) { return m.moveType != *moveType; });
    // Newest first; being stable, the sort leaves moves of the same date in the order they were
    // read.
    std::stable_sort(moves.begin(), moves.end(),
                     [](const ProductMove& a, const ProductMove& b) { return a.moveDate > b.moveDate; });
    return moves;
}

ProductMoveService::MoveStatistics ProductMoveService::getMoveStatistics()
{
    MoveStatistics stats;
    store_.withDatabase([&](AppDatabase& db) {
        const MoveFigures::Totals totals = MoveFigures::totals(db);
        stats.totalMoves = static_cast<int>(totals.moves);
        stats.totalIn = totals.in;
        // The sign is turned so that stock going out is reported as a positive number: sums of 10
        // in and -4 out give a totalOut of 4 and, below, a netChange of 6.
        stats.totalOut = -totals.out;
        stats.purchaseCount = static_cast<int>(totals.purchases);
        stats.saleCount = static_cast<int>(totals.sales);
        stats.adjustmentCount = static_cast<int>(totals.adjustments);
    });
    stats.netChange = stats.totalIn - stats.totalOut;
    return stats;
}

// Returns one page of the history by move date, together with the cursor for the page that
// follows; the caller passes that cursor back as after. An empty search sets no text condition,
// and no moveType sets no condition on the type.
ProductMoveService::MovePage ProductMoveService::historyPage(const std::optional<QString>& moveType,
                                                             const QString& search,
                                                             const std::optional<RecordPageCursor>& after,
                                                             std::size_t limit)
{
    RecordPageQuery query;
    query.orderBy = "move_date";
    query.limit = limit;
    query.after = after;
    if (moveType) query.where.push_back({"move_type", RecordCondition::Op::Equal, Json(*moveType)});
    if (!search.isEmpty())
        query.searches.push_back({{"product_name", "reference_name", "notes"}, search.toStdString()});
    RecordPage page = store_.findPage(kTable, query);
    return MovePage{JsonFields::readEach<ProductMove>(page.records), page.next};
}

// Rebuilds the quantities of the whole catalogue from the whole move table. A template's sum comes
// from the moves that carry its id, those of its variants included, and not from the variants'
// rows.
ProductMoveService::RebuildResult ProductMoveService::recomputeProductQuantities()
{
    Log::info(QStringLiteral("🔧 recomputeProductQuantities: Starting full inventory recalculation..."));
    // The pass has to begin before the moves are read. A write that forgets the key after the read
    // then removes the token, and the mark is not left for sums that may miss that write.
    MovePass pass(store_, RepairMarks::kStockQuantitiesChecked);
    const std::vector<Json> rows = store_.readTable(kTable);
    Log::info(QStringLiteral("🔧 Found %1 total moves").arg(rows.size()));
    std::map<long long, double> byProduct;
    std::map<long long, double> byVariant;
    for (const Json& row : rows) {
        pass.see(row);
        // One malformed move ends the rebuild here, before any quantity is changed; the token
        // stays under the key, so the next pass is a full one again.
        const ProductMove move = ProductMove::fromMap(row);
        // Example: a move of +10 on template 5 and one of -3 on its variant 9 give 7 for the
        // template and -3 for the variant.
        byProduct[move.productId] += move.quantity;
        if (move.variantId) byVariant[*move.variantId] += move.quantity;
    }
    // Worked out from the same rows as the sums above, so both describe the same state of the
    // moves.
    const std::map<long long, double> working = workingStock_.computeAll(rows);

    RebuildResult result;
    store_.inUnit({kProducts, kVariants}, [&](StoreUnit& unit) {
        const bool ours = pass.stillOurs(unit);
        StoreTable& products = unit.table(kProducts);
        StoreTable& variants = unit.table(kVariants);
        // Everything is read and decided before the first change.
        std::vector<Change> productChanges;
        std::vector<Change> variantChanges;
        for (const Json& row : products.all()) {
            const long long id = JsonFields::requireWholeNumber(row, "id");
            const auto cloud = working.find(id);
            const auto moved = byProduct.find(id);
            // The cloud's figure comes before the moves. A product with neither goes to 0,
            // whatever its row holds now.
            const double target =
                cloud != working.end() ? cloud->second : (moved != byProduct.end() ? moved->second : 0.0);
            decideQuantity(row, id, target, "Product", productChanges);
        }
        for (const Json& row : variants.all()) {
            const long long id = JsonFields::requireWholeNumber(row, "id");
            const std::optional<long long> templateId = JsonFields::lenientId(row, "product_tmpl_id");
            // A variant of a template with a cloud figure keeps its quantity, and its moves are
            // ignored.
            if (templateId && working.contains(*templateId)) continue;
            const auto moved = byVariant.find(id);
            decideQuantity(row, id, moved != byVariant.end() ? moved->second : 0.0, "Variant", variantChanges);
        }
        mergeQuantities(products, productChanges);
        mergeQuantities(variants, variantChanges);
        result = {static_cast<int>(productChanges.size()), static_cast<int>(variantChanges.size())};
        // When a write has forgotten the key meanwhile, the new quantities are still stored but no
        // mark is left.
        if (ours) pass.leaveMark(unit);
    });
    logRebuilt(result);
    return result;
}

// The short form of the rebuild: the moves above the mark tell which templates and variants to
// look at, and those are then summed anew over all their moves.
ProductMoveService::RebuildResult ProductMoveService::recomputeQuantitiesSinceLastPass()
{
    MovePass pass(store_, RepairMarks::kStockQuantitiesChecked);
    // The full rebuild begins a pass of its own, whose token replaces the one just written, and
    // leaves the mark itself.
    if (!pass.since()) return recomputeProductQuantities();
    std::set<long long> templateIds;
    std::set<long long> variantIds;
    RebuildResult result;
    // The unit names the move table too, as the new moves are read inside it and the mark must
    // match what was read.
    store_.inUnit({kProducts, kVariants, kTable}, [&](StoreUnit& unit) {
        const bool ours = pass.stillOurs(unit);
        const std::vector<Json> moves = movesAbove(unit.table(kTable), *pass.since());
        for (const Json& row : moves) {
            pass.see(row);
            const ProductMove move = ProductMove::fromMap(row);
            // Only the ids are gathered, not the quantities. If template 5 had moves of 10 in all
            // and a new one takes 2 out, its target is the full sum of 8, not the stored quantity
            // less 2, so a stored figure that had drifted is put right as well.
            templateIds.insert(move.productId);
            if (move.variantId) variantIds.insert(*move.variantId);
        }
        Log::info(QStringLiteral("🔧 recomputeProductQuantities: %1 moves since move %2")
                      .arg(moves.size())
                      .arg(*pass.since()));
        result = recomputeIn(unit, templateIds, variantIds);
        if (ours) pass.leaveMark(unit);
    });
    logRebuilt(result);
    return result;
}

// For callers that know which rows are affected. It begins no pass and leaves no mark, and two
// empty sets return zero counts without opening a unit.
ProductMoveService::RebuildResult ProductMoveService::recomputeQuantitiesOf(const std::set<long long>& templateIds,
                                                                            const std::set<long long>& variantIds)
{
    RebuildResult result;
    if (templateIds.empty() && variantIds.empty()) return result;
    store_.inUnit({kProducts, kVariants},
                  [&](StoreUnit& unit) { result = recomputeIn(unit, templateIds, variantIds); });
    return result;
}

// The shared core of the partial rebuilds. The given unit must hold the product and variant
// tables; the counts returned are of rows changed, not of ids looked at.
ProductMoveService::RebuildResult ProductMoveService::recomputeIn(StoreUnit& unit,
                                                                  const std::set<long long>& templateIds,
                                                                  const std::set<long long>& variantIds)
{
    RebuildResult result;
    {
        std::vector<Change> productChanges;
        std::vector<Change> variantChanges;
        for (const long long id : templateIds) {
            const std::optional<Json> row = unit.table(kProducts).find(id);
            // Moves may name a product that has no row; there is nothing to update then.
            if (!row) continue;
            const std::optional<double> working = workingStock_.computeFor(id);
            // Sums the moves in the database instead of loading them, which suits a handful of
            // ids; the full rebuild reads the table once.
            const double target = working ? *working : store_.sumRecords(kTable, "product_id", Json(id), "quantity");
            decideQuantity(*row, id, target, "Product", productChanges);
        }
        for (const long long id : variantIds) {
            const std::optional<Json> row = unit.table(kVariants).find(id);
            if (!row) continue;
            // The variants of a template whose stock comes from the cloud keep the pulled figure.
            const std::optional<long long> templateId = JsonFields::lenientId(*row, "product_tmpl_id");
            if (templateId && workingStock_.computeFor(*templateId)) continue;
            decideQuantity(*row, id, store_.sumRecords(kTable, "variant_id", Json(id), "quantity"), "Variant",
                           variantChanges);
        }
        // Merged after both loops, so that all decisions rest on the rows as they stood before the
        // first change.
        mergeQuantities(unit.table(kProducts), productChanges);
        mergeQuantities(unit.table(kVariants), variantChanges);
        result = {static_cast<int>(productChanges.size()), static_cast<int>(variantChanges.size())};
    }
    return result;
}

// Checks the whole move table. The catalogue is loaded into memory first, so that each move costs
// two lookups at most and no query.
int ProductMoveService::sanitizeMoves()
{
    Log::info(QStringLiteral("🔧 sanitizeMoves: Checking for malformed moves..."));
    MovePass pass(store_, RepairMarks::kStockMovesChecked);
    QSet<long long> templateIds;
    for (const Json& product : catalog_.getProducts())
        templateIds.insert(JsonFields::requireWholeNumber(product, "id"));
    std::map<long long, Json> variantsById;
    // Moving the row in the same call as reading its id is fine, as std::move is only a cast and
    // try_emplace moves the value when it inserts. With two variants of the same id the first one
    // stays.
    for (Json& variant : catalog_.getProductVariants())
        variantsById.try_emplace(JsonFields::requireWholeNumber(variant, "id"), std::move(variant));
    const auto isTemplate = [&](long long id) { return templateIds.contains(id); };
    const auto variantOf = [&](long long id) -> const Json* {
        const auto it = variantsById.find(id);
        return it == variantsById.end() ? nullptr : &it->second;
    };

    int fixed = 0;
    store_.inUnit({kTable}, [&](StoreUnit& unit) {
        const bool ours = pass.stillOurs(unit);
        StoreTable& moves = unit.table(kTable);
        std::vector<Json> rows = moves.all();
        // Set back here so that the count belongs to this run of the lambda alone.
        fixed = 0;
        for (Json& row : rows) {
            pass.see(row);
            if (repairVariantMove(row, isTemplate, variantOf)) ++fixed;
        }
        // The table is written only when something was fixed, and then as a whole, with the
        // unchanged rows included.
        if (fixed > 0) moves.replaceAll(rows);
        if (ours) pass.leaveMark(unit);
    });
    logSanitized(fixed);
    return fixed;
}

// Does the same repair for the moves above the mark, but queries the catalogue for the ids they
// name instead of loading it, and merges the fixed rows one by one instead of replacing the table.
int ProductMoveService::sanitizeMovesSinceLastPass()
{
    MovePass pass(store_, RepairMarks::kStockMovesChecked);
    // Without a mark the full repair takes over, with a pass and a token of its own.
    if (!pass.since()) return sanitizeMoves();
    // The products the new moves name, each looked up once by its id.
    std::map<long long, bool> templates;
    std::map<long long, std::optional<Json>> variants;
    // Picks from the rows found the one whose id is stored as a number and equals the one sought.
    // The rows are taken by value, so the match can be moved out.
    const auto wholeIdRow = [](std::vector<Json> rows, long long id) -> std::optional<Json> {
        for (Json& row : rows) {
            const Json& stored = valueOf(row, "id");
            if (stored.is_number() && JsonFields::requireWholeNumber(row, "id") == id) return std::move(row);
        }
        return std::nullopt;
    };
    const auto isTemplate = [&](long long id) {
        // An id that was not found is remembered too, as false, so it is not queried again for the
        // next move that names it.
        auto [it, added] = templates.try_emplace(id, false);
        if (added) it->second = wholeIdRow(store_.findRecords(kProducts, "id", Json(id)), id).has_value();
        return it->second;
    };
    const auto variantOf = [&](long long id) -> const Json* {
        auto [it, added] = variants.try_emplace(id);
        if (added) it->second = wholeIdRow(store_.findRecords(kVariants, "id", Json(id)), id);
        // The pointer leads into the map's own node, which stays in place when later ids are
        // added.
        return it->second ? &*it->second : nullptr;
    };

    int fixed = 0;
    store_.inUnit({kTable}, [&](StoreUnit& unit) {
        const bool ours = pass.stillOurs(unit);
        StoreTable& moves = unit.table(kTable);
        fixed = 0;
        for (Json& row : movesAbove(moves, *pass.since())) {
            pass.see(row);
            if (!repairVariantMove(row, isTemplate, variantOf)) continue;
            // Merges just the three fields the repair touches, leaving the others as stored. The
            // name is there by now: either the move had one or the repair took the variant's.
            moves.merge(JsonFields::requireWholeNumber(row, "id"), Json{{"product_id", row["product_id"]},
                                                                        {"variant_id", row["variant_id"]},
                                                                        {"variant_name", row["variant_name"]}});
            ++fixed;
        }
        if (ours) pass.leaveMark(unit);
    });
    logSanitized(fixed);
    return fixed;
}
