#pragma once

#include "core/common/json.h"
#include "core/data/record_page.h"
#include "core/manufacturing/manufacturing_order.h"

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ProductMoveService;
class RecipeService;
class SimpleDatabaseService;

// The manufacturing orders (table "manufacturing_orders") and their
// component lines ("manufacturing_order_lines"), with their life cycle:
// draft → confirmed → in_progress → done, or cancelled from any status but
// done.
//
// Orders are read by id, by status and by page through their indexed
// columns (status, reference, product_name; lines by mo_id), never whole.
// Readers join the product's name ("Unknown Product" when it is gone), the
// variant's and the recipe's names, and for each line its component's name
// ("Unknown Product"), code (empty) and unit ("Unit" when neither the line
// nor the product names one); joined rows are looked up by id once per call.
//
// Completion moves stock as every other writer does: one signed move of
// type "manufacturing" per component line out (in the line's unit, of the
// variant when the recipe named one) and one in for the product or variant
// made, each referencing the order; the moves, the lines' consumed
// quantities and the status "done" are written in one store unit, all or
// nothing, and the on-hand quantities of what moved are recalculated after
// it. Every change of several rows runs in one store unit.
//
// Failures carry the English messages the screens show ("BOM not found",
// "Can only confirm draft orders"…); failures of the store reach the caller.
//
// Threads: any (the screens call it off the UI thread), as the table store.
class ManufacturingService {
public:
    static constexpr const char* kOrders = "manufacturing_orders";
    static constexpr const char* kLines = "manufacturing_order_lines";
    static constexpr const char* kMoveType = "manufacturing";
    static constexpr std::size_t kPageSize = 50;

    // One page of the orders list.
    struct OrderPage {
        std::vector<ManufacturingOrder> orders;
        std::optional<RecordPageCursor> next;  // none: the list ends here
    };

    // One raw material of a recipe as the creation form shows it: the
    // quantity the order would need (in the component's own unit) against
    // what is on hand. A component named by several lines shows once per
    // line, each judged against the sum of its lines.
    struct PreviewRow {
        long long id = 0;  // the component product
        std::optional<long long> variantId;
        QString name;
        QString code;
        double requiredQty = 0.0;
        double availableQty = 0.0;
        QString uomName;
        bool isSufficient = true;
    };
    struct Preview {
        std::vector<PreviewRow> rows;
        bool insufficient = false;  // some row is short
    };

    // The graph's (see SharedInstance), for the registrations of the areas.
    static ManufacturingService& instance();

    ManufacturingService(SimpleDatabaseService& store, RecipeService& recipes, ProductMoveService& moves);

    // Every order, or those of one status, joined and with their lines,
    // newest created first (an order without a creation time counts as
    // created now).
    std::vector<ManufacturingOrder> getManufacturingOrders(const std::optional<QString>& status = std::nullopt);
    // A page of the orders, newest first (in the order of creation), of one
    // status when given, whose reference or product name holds the search
    // text in any letter case; the page after `after` (none: the first).
    OrderPage ordersPage(const std::optional<QString>& status, const QString& search,
                         const std::optional<RecordPageCursor>& after = std::nullopt, std::size_t limit = kPageSize);
    std::optional<ManufacturingOrder> getManufacturingOrderById(long long id);
    // The order's lines, joined, in table order.
    std::vector<ManufacturingOrderLine> getManufacturingOrderLines(long long orderId);
    // One entry per active recipe whose product exists, in recipe order, with
    // the keys product_id, product_name, product_code, bom_id, bom_name,
    // product_variant_id and variant_name.
    std::vector<Json> getProductsWithBOMs();
    // The number of orders of each status ("draft", "confirmed",
    // "in_progress", "done", "cancelled") and of all ("total").
    std::map<QString, long long> getStatistics();

    // Creates a draft order with one component line per recipe line (the
    // line's quantity times quantityToProduce, in its unit; its cost price
    // now as unit_cost) in one unit and gives its id. Fails with "BOM not
    // found" when the recipe is gone.
    long long createManufacturingOrder(long long bomId, long long productId, std::optional<long long> productVariantId,
                                       double quantityToProduce, const std::optional<QDateTime>& scheduledDate,
                                       const std::optional<QString>& responsible, const std::optional<QString>& notes);
    // The reference the next order made now would get: "MO/", the year, "/",
    // month and day, "/" and the day's next number (MO/2026/0201/1). The
    // order itself takes its number under the table's lock, so no two share one.
    QString generateReference();

    // Draft → confirmed; false when there is no such order.
    bool confirmManufacturingOrder(long long id);
    // Confirmed → in progress (start_date now); false when there is none.
    bool startProduction(long long id);
    // Confirmed or in progress → done, with the stock moves (see above).
    // Fails with "Manufacturing order not found", "Can only complete
    // in-progress or confirmed orders", or "Insufficient quantity for <name>.
    // Required: <r>, Available: <a>" when the lines of one component together
    // need more than is on hand; nothing is written then. A component whose
    // row is gone moves no stock, but its line is marked consumed.
    bool completeManufacturingOrder(long long id);
    // Any status but done → cancelled; false when there is none.
    bool cancelManufacturingOrder(long long id);
    // Removes an order that is not done with its lines; false when there is none.
    bool deleteManufacturingOrder(long long id);

    // The raw materials an order of this recipe and quantity would need, each
    // component read by id; an ingredient whose row is gone is left out. An
    // empty preview when the recipe is gone.
    Preview previewComponents(long long bomId, double quantity);
    // What is on hand of each line's component (its variant's when it names
    // one), in the lines' order; none where the row is gone.
    std::vector<std::optional<double>> componentAvailability(const std::vector<ManufacturingOrderLine>& lines);

private:
    class Joins;

    // The status change of one stored order under the guard's message.
    bool moveStatus(long long id, const char* from, const char* to, const char* refusal, bool stampStart);

    SimpleDatabaseService& store_;
    RecipeService& recipes_;
    ProductMoveService& moves_;
};
