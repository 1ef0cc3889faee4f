/*
 * Checks the manufacturing service on the fixture's store: creating an order from a recipe, taking
 * it through its statuses, completing it against the stock, listing orders and previewing
 * materials. Completion is the step that moves stock, and it is judged by what the store holds
 * afterwards: the order, its lines, the product moves and the quantities on hand. The clock is set
 * by hand, so references, time stamps and the order of lists are known in advance. Cases of one
 * table share a store, so those that complete orders need stock added or put back.
 */
#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "manufacturing_fixture.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <string>

namespace {

using ManufacturingServiceTest = ManufacturingFixture;
using JsonFields::realOr;

// Gives the message of the PosError a call throws, or an empty string when it throws nothing, so
// one table column can hold refusals and successes. Another kind of exception passes through and
// fails the test.
QString failureOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const PosError& e) {
        return e.message();
    }
    return QString();
}

// Leaves out the adjustments that stock() writes, which are of another type, so the fixture's
// stock does not upset the counts.
std::vector<ProductMove> manufacturingMoves(ProductMoveService& moves)
{
    return moves.getProductMoves(QString::fromLatin1(ManufacturingService::kMoveType));
}

TEST_F(ManufacturingServiceTest, CreatesADraftWithItsComponentLinesAndTheDaysNextReference)
{
    // A line of another order already holds id 7: the new lines follow it.
    store.appendRecords(ManufacturingService::kLines,
                        {Json{{"id", 7}, {"mo_id", 99}, {"product_id", kBun}, {"quantity_required", 1.0}}});
    // Four burgers take 4 × 2 = 8 buns and 4 × 0.5 = 2 cheese, the quantities of the two lines
    // checked below.
    const long long id = manufacturing.createManufacturingOrder(classic, kBurger, std::nullopt, 4,
                                                                QDateTime(QDate(2026, 4, 3), QTime(8, 0)),
                                                                QStringLiteral("Sam"), std::nullopt);
    // Ids are counted per table: this is order 1 although a line with id 7 is already stored.
    EXPECT_EQ(id, 1);
    const std::optional<Json> row = store.findRecord(ManufacturingService::kOrders, id);
    ASSERT_TRUE(row);
    QStringList keys;
    for (const auto& item : row->items()) keys << QString::fromStdString(item.key());
    // The keys are compared in their order as well as by name. Fields without a value, such as the
    // variant and the notes here, still have their key.
    EXPECT_EQ(keys, (QStringList{"id", "reference", "product_id", "product_variant_id", "bom_id", "quantity_to_produce",
                                 "status", "scheduled_date", "responsible", "notes", "created_at", "updated_at",
                                 "product_name"}));

    const ManufacturingOrder order = *manufacturing.getManufacturingOrderById(id);
    // The reference is the year, then month and day, then a number counted within that day.
    EXPECT_EQ(order.reference, QStringLiteral("MO/2026/0401/1"));
    EXPECT_EQ(order.status, QStringLiteral("draft"));
    EXPECT_EQ(order.productName, QStringLiteral("Burger"));
    EXPECT_EQ(order.bomName, QStringLiteral("Classic"));
    EXPECT_EQ(order.responsible, QStringLiteral("Sam"));
    EXPECT_EQ(order.notes, std::nullopt);
    EXPECT_EQ(order.scheduledDate, QDateTime(QDate(2026, 4, 3), QTime(8, 0)));
    EXPECT_EQ(order.createdAt, kNow);
    ASSERT_EQ(order.lines.size(), 2u);
    EXPECT_EQ(order.lines[0].id, 8);
    EXPECT_EQ(order.lines[1].id, 9);
    EXPECT_EQ(order.lines[0].productName, QStringLiteral("Bun"));
    EXPECT_EQ(order.lines[0].productCode, QStringLiteral("BUN"));
    EXPECT_EQ(order.lines[0].uomName, QStringLiteral("Unit"));
    EXPECT_DOUBLE_EQ(order.lines[0].quantityRequired, 8.0);
    EXPECT_EQ(order.lines[1].uomName, QStringLiteral("slice"));
    EXPECT_DOUBLE_EQ(order.lines[1].quantityRequired, 2.0);
    EXPECT_DOUBLE_EQ(order.lines[1].quantityConsumed, 0.0);

    // References stay unique within the day and start again the next day.
    EXPECT_EQ(manufacturing.generateReference(), QStringLiteral("MO/2026/0401/2"));
    // generateReference() only works out the next reference and reserves nothing: the 2 it just
    // gave goes to this order.
    EXPECT_EQ(manufacturing.getManufacturingOrderById(classicOrder(1))->reference, QStringLiteral("MO/2026/0401/2"));
    // A day without orders starts at 1, even one earlier than the orders already stored.
    Clock::setFixed(QDateTime(QDate(2026, 2, 1), QTime(9, 5)));
    EXPECT_EQ(manufacturing.generateReference(), QStringLiteral("MO/2026/0201/1"));

    // An unknown recipe is refused without leaving an order behind, so the count stays at the two
    // made above.
    EXPECT_EQ(failureOf([&] { orderOf(999, 1, kBurger); }), QStringLiteral("BOM not found"));
    EXPECT_EQ(store.countRecords(ManufacturingService::kOrders), 2u);
}

TEST_F(ManufacturingServiceTest, TransitionsFollowTheLifeCycleAndRefuseWithTheirMessages)
{
    enum class Op { Confirm, Start, Complete, Cancel, Delete };
    struct Case {
        const char* from;
        Op op;
        const char* expected;  // the status after, "(removed)", or the refusal
    };
    // Not every pair of status and step is listed. Cancelling a cancelled order is accepted and
    // stamps it again, and an order in progress can be deleted, while a done one can be neither
    // cancelled nor deleted.
    const Case cases[] = {
        {"draft", Op::Confirm, "confirmed"},
        {"draft", Op::Start, "Can only start confirmed orders"},
        {"draft", Op::Complete, "Can only complete in-progress or confirmed orders"},
        {"draft", Op::Cancel, "cancelled"},
        {"draft", Op::Delete, "(removed)"},
        {"confirmed", Op::Confirm, "Can only confirm draft orders"},
        {"confirmed", Op::Start, "in_progress"},
        {"confirmed", Op::Complete, "done"},
        {"confirmed", Op::Cancel, "cancelled"},
        {"in_progress", Op::Start, "Can only start confirmed orders"},
        {"in_progress", Op::Complete, "done"},
        {"in_progress", Op::Cancel, "cancelled"},
        {"in_progress", Op::Delete, "(removed)"},
        {"done", Op::Confirm, "Can only confirm draft orders"},
        {"done", Op::Complete, "Can only complete in-progress or confirmed orders"},
        {"done", Op::Cancel, "Cannot cancel completed orders"},
        {"done", Op::Delete, "Cannot delete completed manufacturing orders"},
        {"cancelled", Op::Confirm, "Can only confirm draft orders"},
        {"cancelled", Op::Complete, "Can only complete in-progress or confirmed orders"},
        {"cancelled", Op::Cancel, "cancelled"},
        {"cancelled", Op::Delete, "(removed)"},
    };
    // Six cases complete an order, two as the step under test and four to reach done. They take 12
    // buns, more than the fixture's 10.
    stock(kBun, 100);
    stock(kCheese, 10);
    for (const Case& c : cases) {
        const QString from = QString::fromLatin1(c.from);
        const long long id = classicOrder(1);
        // Brings a new draft to the starting status by the service's own steps. Done is reached
        // straight from confirmed, without starting, so those orders have no start date below.
        if (from != QLatin1String("draft") && from != QLatin1String("cancelled"))
            manufacturing.confirmManufacturingOrder(id);
        if (from == QLatin1String("in_progress")) manufacturing.startProduction(id);
        if (from == QLatin1String("done")) manufacturing.completeManufacturingOrder(id);
        if (from == QLatin1String("cancelled")) manufacturing.cancelManufacturingOrder(id);
        ASSERT_EQ(statusNow(id), from);
        // The step runs a minute after the set-up, so updatedAt tells whether it wrote to the
        // order.
        Clock::setFixed(kNow.addSecs(60));
        const QString refusal = failureOf([&] {
            switch (c.op) {
                case Op::Confirm:
                    // A refusal throws before the return value is looked at, so the true expected
                    // here concerns only steps that go through.
                    EXPECT_TRUE(manufacturing.confirmManufacturingOrder(id));
                    break;
                case Op::Start:
                    EXPECT_TRUE(manufacturing.startProduction(id));
                    break;
                case Op::Complete:
                    EXPECT_TRUE(manufacturing.completeManufacturingOrder(id));
                    break;
                case Op::Cancel:
                    EXPECT_TRUE(manufacturing.cancelManufacturingOrder(id));
                    break;
                case Op::Delete:
                    EXPECT_TRUE(manufacturing.deleteManufacturingOrder(id));
                    break;
            }
        });
        const QString expected = QString::fromLatin1(c.expected);
        if (refusal.isEmpty()) {
            EXPECT_EQ(statusNow(id), expected) << c.from << " " << static_cast<int>(c.op);
            if (c.op == Op::Delete) {
                // Deleting an order takes its lines along; none may be left pointing to its id.
                EXPECT_EQ(store.countRecords(ManufacturingService::kLines, "mo_id", id), 0u);
            }
        } else {
            EXPECT_EQ(refusal, expected) << c.from;
            EXPECT_EQ(statusNow(id), from);
        }
        if (const std::optional<ManufacturingOrder> after = manufacturing.getManufacturingOrderById(id)) {
            EXPECT_EQ(after->updatedAt, refusal.isEmpty() ? kNow.addSecs(60) : kNow) << c.from;
            // Only starting stamps the start; completion stamps the end.
            EXPECT_EQ(after->startDate.has_value(),
                      from == QLatin1String("in_progress") || (c.op == Op::Start && refusal.isEmpty()))
                << c.from;
            EXPECT_EQ(after->endDate.has_value(), after->status == QLatin1String("done")) << c.from;
        }
        // The next case creates and prepares its order at kNow, the time a refused step must leave
        // in place.
        Clock::setFixed(kNow);
    }

    // An unknown order.
    EXPECT_FALSE(manufacturing.confirmManufacturingOrder(404));
    EXPECT_FALSE(manufacturing.startProduction(404));
    EXPECT_FALSE(manufacturing.cancelManufacturingOrder(404));
    EXPECT_FALSE(manufacturing.deleteManufacturingOrder(404));
    EXPECT_EQ(manufacturing.getManufacturingOrderById(404), std::nullopt);
    // Completion differs from the other steps: it throws for an unknown order, where they return
    // false.
    EXPECT_EQ(failureOf([&] { manufacturing.completeManufacturingOrder(404); }),
              QStringLiteral("Manufacturing order not found"));
}

TEST_F(ManufacturingServiceTest, CompletionMovesStockThatAFullRebuildKeeps)
{
    const double cheese = onHand(kCheese);
    const long long id = classicOrder(2);
    manufacturing.confirmManufacturingOrder(id);
    Clock::setFixed(kNow.addSecs(3600));
    ASSERT_TRUE(manufacturing.completeManufacturingOrder(id));

    // Two burgers take 4 of the 10 buns and 2 × 0.5 = 1 cheese, and add 2 to the burger's own
    // stock.
    EXPECT_DOUBLE_EQ(onHand(kBun), 6.0);
    EXPECT_DOUBLE_EQ(onHand(kCheese), cheese - 1.0);
    EXPECT_DOUBLE_EQ(onHand(kBurger), 2.0);
    const ManufacturingOrder done = *manufacturing.getManufacturingOrderById(id);
    EXPECT_EQ(done.status, QStringLiteral("done"));
    EXPECT_EQ(done.endDate, kNow.addSecs(3600));
    // A confirmed order can be completed without being started, and its start date then stays
    // empty.
    EXPECT_EQ(done.startDate, std::nullopt);
    EXPECT_DOUBLE_EQ(done.lines[0].quantityConsumed, 4.0);
    EXPECT_DOUBLE_EQ(done.lines[1].quantityConsumed, 1.0);

    const std::vector<ProductMove> moved = manufacturingMoves(moves);
    // Two moves out for the components and one in for the burger, tied to the order by its id and
    // reference.
    ASSERT_EQ(moved.size(), 3u);
    for (const ProductMove& move : moved) {
        EXPECT_EQ(move.referenceId, id);
        EXPECT_EQ(move.referenceName, done.reference);
    }

    // Counts the stock again from the moves. Equal figures show that completion changed the
    // quantities and recorded its moves in step.
    moves.recomputeProductQuantities();
    EXPECT_DOUBLE_EQ(onHand(kBun), 6.0);
    EXPECT_DOUBLE_EQ(onHand(kCheese), cheese - 1.0);
    EXPECT_DOUBLE_EQ(onHand(kBurger), 2.0);
}

TEST_F(ManufacturingServiceTest, CompletionEdgeCases)
{
    struct Case {
        const char* what;
        std::function<long long(ManufacturingServiceTest&)> order;
        const char* refusal;  // empty: completes
        std::vector<std::pair<long long, double>> productsAfter;
        std::vector<std::pair<long long, double>> variantsAfter;
    };
    const Case cases[] = {
        {"exactly what is on hand",
         [](ManufacturingServiceTest& t) { return t.classicOrder(5); },
         "",
         {{kBun, 0.0}, {kBurger, 5.0}},
         {}},
        {"one bun short",
         [](ManufacturingServiceTest& t) { return t.classicOrder(5.5); },
         "Insufficient quantity for Bun. Required: 11.0, Available: 10.0",
         {{kBun, 10.0}, {kBurger, 0.0}},
         {}},
        {"two lines of one component short together",
         [](ManufacturingServiceTest& t) {
             // Each bun line alone needs 3 × 2 = 6, less than the 10 on hand, but together they
             // need 12. Completion has to add up the lines of a product before it compares.
             const long long recipe = t.recipes.saveRecipe(t.recipeOf(
                 QStringLiteral("Double"), kBurger, {t.lineOf(kBun, 3), t.lineOf(kCheese, 0.5), t.lineOf(kBun, 3)}));
             return t.orderOf(recipe, 2, kBurger);
         },
         "Insufficient quantity for Bun. Required: 12.0, Available: 10.0",
         {{kBun, 10.0}},
         {}},
        {"a variant from a variant ingredient",
         [](ManufacturingServiceTest& t) { return t.orderOf(t.melt, 3, kCheese, kGouda); },
         "",
         {},
         {{kCheddar, 0.0}, {kGouda, 3.0}}},
        {"a variant ingredient short",
         [](ManufacturingServiceTest& t) { return t.orderOf(t.melt, 4, kCheese, kGouda); },
         "Insufficient quantity for Cheddar. Required: 4.0, Available: 3.0",
         {},
         {{kCheddar, 3.0}, {kGouda, 0.0}}},
        {"a component that is gone",
         [](ManufacturingServiceTest& t) {
             // Product 88 is not in the catalogue. Its line neither blocks the order nor is
             // reported as short.
             const long long recipe = t.recipes.saveRecipe(
                 t.recipeOf(QStringLiteral("Ghost"), kBurger, {t.lineOf(kBun, 1), t.lineOf(88, 5)}));
             return t.orderOf(recipe, 1, kBurger);
         },
         "",
         {{kBun, 9.0}, {kBurger, 1.0}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on fresh stock.
        const double cheese = onHand(kCheese);
        const long long id = c.order(*this);
        // Confirming does not look at the stock: the short orders get this far too and are refused
        // only at completion.
        manufacturing.confirmManufacturingOrder(id);
        const std::size_t movesBefore = manufacturingMoves(moves).size();
        const QString refusal = failureOf([&] { manufacturing.completeManufacturingOrder(id); });
        EXPECT_EQ(refusal, QString::fromLatin1(c.refusal));
        for (const auto& [product, quantity] : c.productsAfter) EXPECT_DOUBLE_EQ(onHand(product), quantity) << product;
        for (const auto& [variant, quantity] : c.variantsAfter)
            EXPECT_DOUBLE_EQ(variantOnHand(variant), quantity) << variant;
        const ManufacturingOrder after = *manufacturing.getManufacturingOrderById(id);
        if (refusal.isEmpty()) {
            EXPECT_EQ(after.status, QStringLiteral("done"));
            // Every line counts as consumed, one whose product is gone too.
            for (const ManufacturingOrderLine& line : after.lines) EXPECT_TRUE(line.isConsumed());
        } else {
            EXPECT_EQ(after.status, QStringLiteral("confirmed"));
            // A refused completion leaves no trace: no move, no line consumed, and no cheese taken
            // even where only the buns were short.
            EXPECT_EQ(manufacturingMoves(moves).size(), movesBefore);
            EXPECT_DOUBLE_EQ(onHand(kCheese), cheese);
            for (const ManufacturingOrderLine& line : after.lines) EXPECT_FALSE(line.isConsumed());
        }
        // Undo what the case made, for the next one.
        if (refusal.isEmpty()) {
            // Writes the opposite of this order's moves, with the variant, so that product and
            // variant stock both go back. Production moves of earlier cases are still in the list,
            // hence the check of the id. The adjustments written here are of another type and do
            // not add to movesBefore in the next case.
            for (const ProductMove& move : manufacturingMoves(moves)) {
                if (move.referenceId != id) continue;
                ProductMoveService::MoveOptions options;
                options.variantId = move.variantId;
                moves.createMove(QStringLiteral("adjustment"), std::nullopt, move.productId, move.productName,
                                 -move.quantity, options);
            }
        }
    }
}

TEST_F(ManufacturingServiceTest, AFailureAtAnyStepOfCompletionLeavesNothingWritten)
{
    // Each trigger makes one write of completion fail inside the store, as a
    // full disk or a damaged file would.
    const char* failures[] = {
        "BEFORE INSERT ON product_moves WHEN NEW.quantity < 0",
        "BEFORE INSERT ON product_moves WHEN NEW.quantity > 0",
        "BEFORE UPDATE ON manufacturing_order_lines",
        "BEFORE UPDATE ON manufacturing_orders",
    };
    // In turn, the triggers stop a component's move out, the burger's move in, the update of the
    // lines and the update of the order. So completion breaks off with different amounts of its
    // work already done.
    for (const char* failure : failures) {
        SCOPED_TRACE(failure);
        const long long id = classicOrder(1);
        manufacturing.confirmManufacturingOrder(id);
        // The order is started before the trigger exists, because starting updates the orders
        // table too and would set off the last one.
        manufacturing.startProduction(id);
        const double buns = onHand(kBun);
        const double cheese = onHand(kCheese);
        const std::size_t movesBefore = store.countRecords(ProductMoveService::kTable);
        // ABORT undoes only the statement that failed. Writes made before it stay unless
        // completion rolls them back itself, which is what the checks below find out.
        store.appDb().sql().execute(std::string("CREATE TRIGGER injected_failure ") + failure +
                                    " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        EXPECT_THROW(manufacturing.completeManufacturingOrder(id), std::exception);
        // Dropped before the retry, which would fail on it again, and because the next round
        // creates a trigger of the same name.
        store.appDb().sql().execute("DROP TRIGGER injected_failure");

        const ManufacturingOrder after = *manufacturing.getManufacturingOrderById(id);
        EXPECT_EQ(after.status, QStringLiteral("in_progress"));
        EXPECT_EQ(after.endDate, std::nullopt);
        for (const ManufacturingOrderLine& line : after.lines) EXPECT_FALSE(line.isConsumed());
        EXPECT_EQ(store.countRecords(ProductMoveService::kTable), movesBefore);
        EXPECT_DOUBLE_EQ(onHand(kBun), buns);
        EXPECT_DOUBLE_EQ(onHand(kCheese), cheese);
        EXPECT_DOUBLE_EQ(onHand(kBurger), 0.0);
        // Once the fault is gone the same order completes.
        EXPECT_TRUE(manufacturing.completeManufacturingOrder(id));
        EXPECT_DOUBLE_EQ(onHand(kBun), buns - 2.0);
        // Puts back the 2 buns and 0.5 cheese the order took and removes the burger it made, as
        // the next round expects 0 burgers after its failure.
        stock(kBun, 2);
        stock(kCheese, 0.5);
        stock(kBurger, -1);
    }
}

TEST_F(ManufacturingServiceTest, ListsCountsAndPagesThroughTheIndexedColumns)
{
    // The orders are made an hour apart, so a list with the newest first has only one right order.
    Clock::setFixed(kNow.addSecs(-3 * 3600));
    const long long first = classicOrder(1);
    Clock::setFixed(kNow.addSecs(-2 * 3600));
    const long long second = classicOrder(2);
    Clock::setFixed(kNow.addSecs(-3600));
    const long long done = orderOf(melt, 1, kCheese, kGouda);
    manufacturing.confirmManufacturingOrder(done);
    manufacturing.completeManufacturingOrder(done);
    Clock::setFixed(kNow);
    // The variants' moves: the cheddar out, the gouda in, each under the cheese's name.
    std::vector<std::pair<QString, double>> moved;
    for (const ProductMove& move : manufacturingMoves(moves)) {
        EXPECT_EQ(move.productId, kCheese);
        EXPECT_EQ(move.productName, QStringLiteral("Cheese"));
        moved.emplace_back(move.variantName.value_or(QString()), move.quantity);
    }
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, (std::vector<std::pair<QString, double>>{{"Cheddar", -1.0}, {"Gouda", 1.0}}));
    // A row another writer left: no creation time, a status of its own.
    store.appendRecords(ManufacturingService::kOrders,
                        {Json{{"id", 10}, {"reference", "OLD/1"}, {"product_id", kBurger}, {"status", "archived"}}});

    // The five known statuses are listed even at zero. The archived order has no entry of its own
    // but counts in the total: 2 drafts, 1 done and 1 archived make 4.
    const std::map<QString, long long> counts = manufacturing.getStatistics();
    EXPECT_EQ(counts,
              (std::map<QString, long long>{
                  {"draft", 2}, {"confirmed", 0}, {"in_progress", 0}, {"done", 1}, {"cancelled", 0}, {"total", 4}}));

    std::vector<long long> ids;
    for (const ManufacturingOrder& order : manufacturing.getManufacturingOrders()) ids.push_back(*order.id);
    // Without a creation time an order counts as made now: it comes first.
    EXPECT_EQ(ids, (std::vector<long long>{10, done, second, first}));
    ASSERT_EQ(manufacturing.getManufacturingOrders(QStringLiteral("done")).size(), 1u);
    EXPECT_EQ(manufacturing.getManufacturingOrders(QStringLiteral("done"))[0].variantName, QStringLiteral("Gouda"));

    struct PageCase {
        std::optional<QString> status;
        QString search;
        std::vector<long long> ids;
    };
    // The search finds part of a reference or of a product name, in capitals or not: "CHEE" finds
    // the order for Cheese, and "mo/2026" passes over OLD/1. With a status given, both have to
    // match.
    const PageCase pages[] = {
        {std::nullopt, QString(), {10, done, second, first}},
        {QStringLiteral("draft"), QString(), {second, first}},
        {std::nullopt, QStringLiteral("mo/2026"), {done, second, first}},
        {std::nullopt, QStringLiteral("0401/2"), {second}},
        {std::nullopt, QStringLiteral("CHEE"), {done}},
        {QStringLiteral("draft"), QStringLiteral("burg"), {second, first}},
        {std::nullopt, QStringLiteral("nothing"), {}},
    };
    for (const PageCase& c : pages) {
        std::vector<long long> got;
        // An empty cursor asks for the first page, and each page's next leads on: the four orders
        // come as 10 and done, then second and first. The guard ends the loop should next never
        // become empty.
        std::optional<RecordPageCursor> after;
        // Pages of two, to walk the cursor.
        for (int guard = 0; guard < 10; ++guard) {
            const ManufacturingService::OrderPage page = manufacturing.ordersPage(c.status, c.search, after, 2);
            for (const ManufacturingOrder& order : page.orders) got.push_back(*order.id);
            if (!page.next) break;
            after = page.next;
        }
        EXPECT_EQ(got, c.ids) << c.search.toStdString();
    }
}

TEST_F(ManufacturingServiceTest, OffersActiveRecipesWhoseProductExistsAndPreviewsTheirMaterials)
{
    // Product 77 is not in the catalogue, so this recipe can be saved but is not offered.
    RestaurantBom gone = recipeOf(QStringLiteral("Gone"), 77, {lineOf(kBun, 1)});
    recipes.saveRecipe(gone);
    const std::vector<Json> offered = manufacturing.getProductsWithBOMs();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0]["bom_name"], "Classic");
    EXPECT_EQ(offered[0]["product_name"], "Burger");
    EXPECT_TRUE(offered[0]["product_variant_id"].is_null());
    EXPECT_EQ(offered[1]["variant_name"], "Gouda");
    EXPECT_EQ(offered[1]["product_variant_id"], kGouda);

    // Saved only after the offer was checked: its product, the burger, exists, so it would be a
    // third entry.
    const long long ghost =
        recipes.saveRecipe(recipeOf(QStringLiteral("Ghost"), kBurger, {lineOf(88, 1), lineOf(kBun, 0.5)}));
    struct Case {
        long long recipe;
        double quantity;
        std::vector<double> required;
        bool insufficient;
    };
    const Case cases[] = {
        {ghost, 4, {2.0}, false},                             // 0.5 × 4 needs 2 of 10: the gone ingredient is left out
        {ghost, 20, {10.0}, false},                           // equal is enough
        {ghost, 21, {10.5}, true},  {melt, 3, {3.0}, false},  // the variant's own stock
        {melt, 3.5, {3.5}, true},   {404, 1, {}, false},
    };
    for (const Case& c : cases) {
        // An unknown recipe such as 404 gives an empty preview without a shortage, not an
        // exception.
        const ManufacturingService::Preview preview = manufacturing.previewComponents(c.recipe, c.quantity);
        std::vector<double> required;
        for (const ManufacturingService::PreviewRow& row : preview.rows) required.push_back(row.requiredQty);
        EXPECT_EQ(required, c.required) << c.recipe << " × " << c.quantity;
        EXPECT_EQ(preview.insufficient, c.insufficient) << c.recipe << " × " << c.quantity;
    }
    // The row describes the variant, with the cheddar's name, code and stock of 3, not the 7 that
    // the cheese has with its variants.
    const ManufacturingService::Preview melted = manufacturing.previewComponents(melt, 1);
    ASSERT_EQ(melted.rows.size(), 1u);
    EXPECT_EQ(melted.rows[0].name, QStringLiteral("Cheddar"));
    EXPECT_EQ(melted.rows[0].code, QStringLiteral("CH-1"));
    EXPECT_EQ(melted.rows[0].uomName, QStringLiteral("slice"));
    EXPECT_DOUBLE_EQ(melted.rows[0].availableQty, 3.0);
}

TEST_F(ManufacturingServiceTest, RowsReadByTheirRules)
{
    struct Case {
        Json row;
        bool reads;
    };
    // An absent reference or a value of the wrong type makes the whole row unreadable, and so does
    // a date that cannot be parsed, which is not taken as no date. Quantity and status may be left
    // out and then read as 1 and draft.
    const Case cases[] = {
        {Json{{"id", 1}, {"reference", "MO/1"}, {"product_id", 2}}, true},
        {Json{{"id", 1}, {"product_id", 2}}, false},
        {Json{{"id", 1}, {"reference", "MO/1"}, {"product_id", "2"}}, false},
        {Json{{"id", 1}, {"reference", "MO/1"}, {"product_id", 2}, {"quantity_to_produce", "5"}}, false},
        {Json{{"id", 1}, {"reference", "MO/1"}, {"product_id", 2}, {"scheduled_date", "not a date"}}, false},
        {Json{{"id", 1}, {"reference", "MO/1"}, {"product_id", 2}, {"notes", 3}}, false},
    };
    for (const Case& c : cases) {
        bool read = true;
        try {
            const ManufacturingOrder order = ManufacturingOrder::fromMap(c.row);
            EXPECT_DOUBLE_EQ(order.quantityToProduce, 1.0);
            EXPECT_EQ(order.status, QStringLiteral("draft"));
            EXPECT_TRUE(order.lines.empty());
        } catch (const std::exception&) {
            read = false;
        }
        EXPECT_EQ(read, c.reads) << c.row.dump();
    }
    // The first row lacks mo_id; the second has it and fails on the text in unit_cost.
    EXPECT_THROW(ManufacturingOrderLine::fromMap(Json{{"id", 1}, {"product_id", 2}}), std::exception);
    EXPECT_THROW(ManufacturingOrderLine::fromMap(Json{{"id", 1}, {"mo_id", 1}, {"product_id", 2}, {"unit_cost", "x"}}),
                 std::exception);
    // The id may be absent. A line that requires nothing does not count as consumed on that
    // ground.
    const ManufacturingOrderLine line = ManufacturingOrderLine::fromMap(Json{{"mo_id", 1}, {"product_id", 2}});
    EXPECT_DOUBLE_EQ(line.quantityRequired, 0.0);
    EXPECT_FALSE(line.isConsumed());

    // The last pair is a status without a label of its own, which is shown as it is stored.
    const std::pair<const char*, const char*> labels[] = {
        {"draft", "Draft"}, {"confirmed", "Confirmed"}, {"in_progress", "In Progress"},
        {"done", "Done"},   {"cancelled", "Cancelled"}, {"archived", "archived"}};
    for (const auto& [status, label] : labels)
        EXPECT_EQ(ManufacturingOrder::statusLabelOf(QString::fromLatin1(status)), QString::fromLatin1(label));
}

}  // namespace
