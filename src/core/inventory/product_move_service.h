#pragma once

#include "core/catalog/catalog_accessors.h"
#include "core/common/json.h"
#include "core/data/record_page.h"
#include "core/inventory/product_move.h"
#include "core/inventory/working_stock.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class SimpleDatabaseService;
class StoreTable;
class StoreUnit;
class UomConversionService;

// The stock moves (table "product_moves") and the on-hand quantities derived
// from them: qty_available of the variant and template rows ("products",
// "product_variants"). The one writer of new moves.
//
// A move is checked before anything is written: a unit of another category
// than the product's, or a variant id that names no variant, refuses the
// move. A move is appended through the store's row-level calls, its id the
// largest stored id plus one handed out under the table's write lock; the
// quantities after it come from the moves of the one variant or template,
// read through their indexed columns (variant_id, product_id). The rebuild
// and the move repair read every move; their start-up forms read only the
// moves appended since their last pass while its mark stands (RepairMarks).
//
// A template whose stock comes from the cloud (it has a "product_stock" row)
// and that has no variants takes the working-stock figure after a move as in
// the rebuild; a variant of such a template keeps the quantity pulled from
// the cloud.
//
// Threads: any thread, as the store; recalculateInventory and createMove
// wait 100 ms between the variant and the template (through the injected
// wait), so the till runs them off the UI thread or after its sale's unit.
class ProductMoveService {
public:
    static constexpr const char* kTable = "product_moves";
    // Between the variant's and the template's recalculation.
    static constexpr std::chrono::milliseconds kTemplatePause{100};

    using Wait = std::function<void(std::chrono::milliseconds)>;

    // The named arguments of a move.
    struct MoveOptions {
        std::optional<long long> variantId;
        std::optional<QString> variantName;
        std::optional<long long> referenceId;
        std::optional<QString> referenceName;
        QDateTime moveDate;              // now when invalid
        std::optional<long long> uomId;  // the unit the quantity is given in; the product's when none
    };

    struct MoveStatistics {
        int totalMoves = 0;
        double totalIn = 0.0;   // sum of the positive quantities
        double totalOut = 0.0;  // sum of the magnitudes of the others
        double netChange = 0.0;
        int purchaseCount = 0;
        int saleCount = 0;
        int adjustmentCount = 0;
    };

    // One page of the move history.
    struct MovePage {
        std::vector<ProductMove> moves;
        // Set when more moves may follow: the next page starts after it.
        std::optional<RecordPageCursor> next;
    };
    static constexpr std::size_t kHistoryPageSize = 50;

    // The numbers of template and variant rows whose qty_available the
    // rebuild changed.
    struct RebuildResult {
        int productsUpdated = 0;
        int variantsUpdated = 0;
    };

    // The graph's (see SharedInstance), for the registrations of the areas.
    static ProductMoveService& instance();
    // The real pause: the calling thread sleeps.
    static void sleepFor(std::chrono::milliseconds pause);

    ProductMoveService(SimpleDatabaseService& store, UomConversionService& uoms, Wait wait = &sleepFor);

    // Checks the move, stores it, recalculates the on-hand quantities it
    // touches and returns its id. quantity is signed (+ into stock, - out),
    // in options.uomId's unit when one is given. Throws, with nothing
    // written, what checkMove throws; a failure of the recalculation reaches
    // the caller after the move is stored.
    long long createMove(const QString& moveType, const std::optional<QString>& notes, long long productId,
                         const QString& productName, double quantity, const MoveOptions& options = {});

    // The three steps of createMove, for a caller that writes a move among
    // other records in a store unit of its own: check every move first, write
    // them inside the unit, recalculate after it committed.
    //
    // The move as it will be stored (without id), its quantity in the
    // product's unit. Writes nothing. Throws UomCategoryError when the unit
    // and the product's unit are of different categories, and PosError
    // "Variant with id <id> not found" when no variant has options.variantId.
    // A unit id that names no unit leaves the quantity as given; another
    // failure of the conversion is logged and leaves it as given too.
    ProductMove checkMove(const QString& moveType, const std::optional<QString>& notes, long long productId,
                          const QString& productName, double quantity, const MoveOptions& options = {});
    // Appends a checked move to the unit's "product_moves" (which the unit
    // must hold) with the next id, and returns that id.
    long long writeMove(StoreUnit& unit, const ProductMove& move);
    // The same for many moves at once (an import): ids in their order, one append.
    std::vector<long long> writeMoves(StoreUnit& unit, const std::vector<ProductMove>& moves);
    // The same on the moves table of a unit, for writers without a service.
    static std::vector<long long> appendMoves(StoreTable& table, const std::vector<ProductMove>& moves);
    // The variant's quantity (when a variant is given) from its moves, the
    // pause, then the template's: the sum of its variants' quantities, else
    // its working-stock figure when it is cloud-managed, else the sum of its
    // moves. A template that does not exist is left alone; a variant that does
    // not exist throws "Variant with id <id> not found".
    void recalculateInventory(long long productId, std::optional<long long> variantId);

    // Every move, newest move_date first (equal dates in no set order); only
    // moves of that type when one is given. A row that cannot be read fails
    // the call.
    std::vector<ProductMove> getProductMoves(const std::optional<QString>& moveType = std::nullopt);
    // The figures of every move, summed and counted by SQL over the indexed
    // quantity and move_type: the cost does not follow the number of moves
    // decoded, for none is.
    MoveStatistics getMoveStatistics();
    // A page of the move history, through the indexed columns: newest
    // move_date first (equal dates newest stored first), only moves of the
    // type when one is given, and only those whose product name, reference
    // name or notes hold the search text in any letter case (the variant name
    // is not searched; an empty text keeps every move). The page after
    // `after` (none: the first). Only the page's rows are decoded; one that
    // cannot be read fails the call.
    MovePage historyPage(const std::optional<QString>& moveType, const QString& search,
                         const std::optional<RecordPageCursor>& after = std::nullopt,
                         std::size_t limit = kHistoryPageSize);

    // Rebuilds qty_available of every template and variant from every move:
    // a template takes its working-stock figure when it has a cloud figure,
    // else the sum of the moves with its product_id (its variants' moves
    // included), else 0; a variant the sum of the moves with its variant_id,
    // else 0, except the variants of a template with a cloud figure, which are
    // left alone. Only rows that differ by more than 0.001 change, and only
    // their qty_available, merged under the two tables' locks in one unit
    // (updated_at and every other key, changed meanwhile or not, stay). A row
    // that cannot be read fails the call before anything is written.
    RebuildResult recomputeProductQuantities();
    // The same rule for the given templates and variants alone (a sale's),
    // each from its own moves: a sum through the product_id or variant_id
    // index, so the cost follows their moves, not the size of the table.
    // Ids that name no stored row are passed over. Only their rows are
    // merged, under the two tables' locks in one short unit.
    RebuildResult recomputeQuantitiesOf(const std::set<long long>& templateIds, const std::set<long long>& variantIds);
    // Repairs the moves whose product_id names a variant instead of a
    // template: product_id becomes the variant's template, variant_id the
    // variant, variant_name the variant's name when the move has none. Runs
    // under the move table's lock; returns the number of moves repaired.
    // Leaves the moves mark as the rebuild does.
    int sanitizeMoves();

    // The start-up repairs: the results of sanitizeMoves and
    // recomputeProductQuantities from the moves appended since their last
    // pass (whose ids are above its mark) alone; every move when the mark is
    // gone (RepairMarks says which writes forget it) or was never set. The
    // move repair looks the moves' products up by id; the rebuild recomputes
    // the templates and variants the new moves name, as recomputeQuantitiesOf.
    int sanitizeMovesSinceLastPass();
    RebuildResult recomputeQuantitiesSinceLastPass();

private:
    // recomputeQuantitiesOf inside a unit that holds the templates and variants.
    RebuildResult recomputeIn(StoreUnit& unit, const std::set<long long>& templateIds,
                              const std::set<long long>& variantIds);
    // The quantity in the product's unit (createMove, step 1).
    double quantityInProductUnit(long long productId, double quantity, long long uomId);
    // The unit the product counts in: its template's unit, else a reference
    // unit of the given unit's category; none when neither is found.
    std::optional<long long> productUnitFor(long long productId, const Json& unit);
    void recalculateSingleVariant(long long variantId);
    void recalculateSingleTemplate(long long templateId);
    bool isCloudManagedVariant(long long variantId);

    SimpleDatabaseService& store_;
    UomConversionService& uoms_;
    CatalogAccessors catalog_;
    WorkingStock workingStock_;
    Wait wait_;
};
