/*
 * Exercises the return of bought goods to a supplier, from numbering a draft to refunding it, and
 * reads the results back from the store. A bill is received first, a draft return is drawn on what
 * the bill still leaves, and the draft is then confirmed, refunded or deleted through the service.
 * Bills, returns, stock moves and journal entries of a test share one store, so a count covers
 * what the whole test has booked so far. Refunds need a confirmed return, while updating and
 * deleting need one that is still a draft.
 */
#include "core/purchasing/supplier_return_service.h"
#include "bill_actions_fixture.h"
#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_entry_service.h"
#include "core/inventory/product_move_service.h"
#include "core/users/role.h"
#include "support/branch_scale.h"

namespace {

// Supplier returns drawn on received bills of Nile Foods (partner 7).
class SupplierReturnTest : public BillActionsFixture {
public:
    // Bound to the fixture's object graph, so it works with the same journal and signed-in user
    // that the tests read or replace.
    SupplierReturnService& returns = graph.supplierReturns;

    // Receiving goes by id, so the lines are stored as a draft bill first.
    PurchaseOrder received(std::vector<PurchaseOrderLine> lines) { return actions.receive(*storedDraft(lines).id); }

    // A draft of the bill's lines, cut to what remains, stored; quantities
    // asked line by line (none: as loaded).
    SupplierReturn storedReturn(const PurchaseOrder& bill, const std::vector<double>& quantities = {})
    {
        // The loaded result is dereferenced unchecked, so the bill passed in must be a stored one
        // that can be loaded.
        SupplierReturn r = *returns.loadFromInvoice(*bill.id);
        // A line with nothing left is dropped here, so an index into quantities counts the lines
        // that remain, not those of the bill.
        r.lines = SupplierReturnService::returnableLines(r.lines, returns.remainingOf(*bill.id));
        // Read before this return is stored, so its own quantities do not yet count against it.
        const auto remaining = returns.remainingOf(*bill.id);
        // A list shorter than the lines leaves the later ones at the quantity they were cut to.
        // Each request goes through the same cap as an edit in the form, so asking for too much
        // stores less.
        for (std::size_t i = 0; i < quantities.size(); ++i)
            SupplierReturnService::changeQuantity(r, remaining, i, quantities[i]);
        // Assigning the lines directly leaves the totals as loaded. Without this step a return
        // given no quantities would be stored with totals of the uncut bill.
        r.recalculateTotals();
        // Read back by id, so the caller holds the id and number that were stored.
        return *returns.getReturnById(returns.createReturn(r));
    }

    // The stock moves of a return (a bill's moves may carry the same reference id).
    std::vector<Json> returnMoves(const SupplierReturn& r)
    {
        std::vector<Json> out;
        for (Json& m : store.findRecords(ProductMoveService::kTable, "reference_id", *r.id)) {
            if (m["move_type"] == "out") out.push_back(std::move(m));
        }
        return out;
    }

    // Counts over the whole journal, not for one return: three confirmed returns give 3. An entry
    // counts when its reference name begins with RETURN/ and its type is purchase_order; one
    // without a reference name is passed over.
    std::size_t refundEntries()
    {
        std::size_t n = 0;
        for (const auto& e : graph.journalEntries.getAllEntries()) {
            const bool ofReturn = e.referenceName && e.referenceName->startsWith(QLatin1String("RETURN/"));
            n += ofReturn && e.referenceType == QLatin1String("purchase_order") ? 1 : 0;
        }
        return n;
    }
};

TEST_F(SupplierReturnTest, NumbersCountUpAndADeletedDraftsNumberIsNeverGivenAgain)
{
    // Asking for a number does not use it up: the first return stored below still gets RETURN/001.
    EXPECT_EQ(returns.generateReturnNumber(), "RETURN/001");
    const auto bill = received({line(kOil, "Olive oil", 10, 5)});
    const auto first = storedReturn(bill, {1});
    const auto second = storedReturn(bill, {1});
    EXPECT_EQ(first.name, "RETURN/001");
    EXPECT_EQ(*first.id, 1);
    EXPECT_EQ(second.name, "RETURN/002");
    EXPECT_EQ(second.state, "draft");
    EXPECT_TRUE(returns.deleteReturn(*second.id));
    // Only RETURN/001 is still stored at this point, so a number worked out from the remaining
    // rows would give 002 a second time.
    EXPECT_EQ(returns.generateReturnNumber(), "RETURN/003");
    EXPECT_EQ(storedReturn(bill, {1}).name, "RETURN/003");
    // Three digits are the least width, not a limit: 1 is padded to 001 and 1000 is written whole.
    EXPECT_EQ(SupplierReturnService::returnName(1000), "RETURN/1000");
    // An id that is not stored gives false, whereas a return past draft makes the same call fail
    // with a message.
    EXPECT_FALSE(returns.deleteReturn(99));
}

TEST_F(SupplierReturnTest, WhatABillLeavesCountsDraftsAndConfirmedReturnsButNotTheOneEdited)
{
    const auto bill = received({line(kOil, "Olive oil", 10, 5, 20)});
    const long long billLine = *bill.lines[0].id;
    const auto draft = storedReturn(bill, {4});
    const auto confirmed = storedReturn(bill, {3});
    returns.confirmReturn(confirmed);

    // Ten billed, less 4 in the draft and 3 confirmed, leaves 3. A draft holds its quantity as
    // firmly as a confirmed return does.
    const auto left = returns.remainingOf(*bill.id);
    EXPECT_DOUBLE_EQ(left.byBillLine.at(billLine), 3);
    EXPECT_DOUBLE_EQ(left.byProduct.at(QStringLiteral("1_0")), 3);
    // Loading alone does not take off what was returned earlier; returnableLines does that with
    // the remaining quantities handed to it.
    SupplierReturn fresh = *returns.loadFromInvoice(*bill.id);
    const auto lines = SupplierReturnService::returnableLines(fresh.lines, left);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].quantity, 3);
    EXPECT_DOUBLE_EQ(lines[0].priceTax, 6);  // 20 over 10 units, times 3
    // 3 units at 5 are 15, and the tax of 6 makes 21.
    EXPECT_DOUBLE_EQ(lines[0].priceTotal, 21);

    // The draft itself left out: its line of 4 may hold up to 7.
    const auto forDraft = returns.remainingOf(*bill.id, draft.id);
    // Only the confirmed 3 count now. Without leaving the draft out, editing it would be limited
    // to 3, less than the 4 it already holds.
    EXPECT_DOUBLE_EQ(SupplierReturnService::lineRemaining(forDraft, draft.lines, 0), 7);

    // Once all ten are taken nothing is left to load.
    storedReturn(bill, {3});
    // 4 + 3 + 3 takes all ten. The lines loaded earlier are used again, so it is the fresh
    // remaining quantities that empty the list.
    EXPECT_TRUE(SupplierReturnService::returnableLines(fresh.lines, returns.remainingOf(*bill.id)).empty());
}

TEST_F(SupplierReturnTest, TwoLinesOfOneProductLoadApartAndEachIsHeldByItsBillLine)
{
    // The same product twice, so a limit kept only by product could not tell the two lines apart.
    const auto bill = received({line(kOil, "Olive oil", 5, 2), line(kOil, "Olive oil", 3, 2)});
    SupplierReturn r = *returns.loadFromInvoice(*bill.id);
    const auto left = returns.remainingOf(*bill.id);
    r.lines = SupplierReturnService::returnableLines(r.lines, left);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(r.lines[0].quantity, 5);
    EXPECT_DOUBLE_EQ(r.lines[1].quantity, 3);

    // Six would fit the product's total of 5 + 3 = 8, so the cap at 5 shows that the bill line
    // sets the limit. A request above it is cut down, not refused.
    const auto change = SupplierReturnService::changeQuantity(r, left, 0, 6);
    EXPECT_TRUE(change.capped);
    EXPECT_DOUBLE_EQ(change.remaining, 5);
    EXPECT_DOUBLE_EQ(r.lines[0].quantity, 5);
    // Below 0 changes nothing.
    EXPECT_FALSE(SupplierReturnService::changeQuantity(r, left, 1, -1).changed);
    // 5 * 2 + 3 * 2 = 16: the totals follow changeQuantity without a separate recalculation, and
    // the refused -1 left the second line at 3.
    EXPECT_DOUBLE_EQ(r.amountTotal, 16);
}

TEST_F(SupplierReturnTest, ALineTakesItsTaxPerUnitFromItsOwnTaxAndAtZeroFromItsBillLine)
{
    const auto bill = received({line(kOil, "Olive oil", 2, 10, 3)});
    SupplierReturn r = *returns.loadFromInvoice(*bill.id);
    const auto left = returns.remainingOf(*bill.id);
    r.lines = SupplierReturnService::returnableLines(r.lines, left);
    // The line carries a tax of 3 on two units, so one unit bears 1.5.
    SupplierReturnService::changeQuantity(r, left, 0, 1);
    EXPECT_DOUBLE_EQ(r.lines[0].priceSubtotal, 10);
    EXPECT_DOUBLE_EQ(r.lines[0].priceTax, 1.5);
    EXPECT_DOUBLE_EQ(r.lines[0].priceTotal, 11.5);
    // At quantity 0 the line's own tax is 0 too, and no tax per unit can be drawn from it any
    // more.
    SupplierReturnService::changeQuantity(r, left, 0, 0);
    EXPECT_DOUBLE_EQ(r.lines[0].priceTax, 0);
    // The tax comes back from the bill line: 3 over 2 units, times 2, is 3. Scaling the line's own
    // 0 would lose the tax for good.
    SupplierReturnService::changeQuantity(r, left, 0, 2);
    EXPECT_DOUBLE_EQ(r.lines[0].priceTax, 3);
    EXPECT_DOUBLE_EQ(r.amountTotal, 23);
}

TEST_F(SupplierReturnTest, PartOfALineReturnedRoundsItsSubtotalAndTaxOnceToTheCurrencysUnit)
{
    // One row of input and expected amounts. The total is the sum of the two rounded parts, as in
    // 6.173 + 0.926 = 7.099.
    struct Case {
        int decimals;
        double billed, price, billTax;  // the bill's line
        double returned;
        double subtotal, tax, total;  // of the returned part
    };
    // A tax of 1 on three units is 0.3333… a unit: one returned bears 0.33.
    const Case cases[] = {
        {2, 3, 2, 1, 1, 2, 0.33, 2.33},
        {2, 3, 2, 1, 2, 4, 0.67, 4.67},
        {2, 3, 3.335, 1.5, 1, 3.34, 0.5, 3.84},
        {3, 7, 1.2345, 1.296, 2, 2.469, 0.37, 2.839},
        {3, 7, 1.2345, 1.296, 5, 6.173, 0.926, 7.099},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.returned << " of " << c.billed);
        // Set before the bill is received, so the bill and its return are worked out at the same
        // number of decimals.
        const BranchScale scale(c.decimals);
        const auto bill = received({line(kOil, "Olive oil", c.billed, c.price, c.billTax)});
        SupplierReturn r = *returns.loadFromInvoice(*bill.id);
        const auto left = returns.remainingOf(*bill.id);
        r.lines = SupplierReturnService::returnableLines(r.lines, left);
        ASSERT_TRUE(SupplierReturnService::changeQuantity(r, left, 0, c.returned).changed);
        EXPECT_DOUBLE_EQ(r.lines[0].priceSubtotal, c.subtotal);
        // Rounding the tax per unit first would go wrong: 1.296 over 7 is 0.18514…, which times 5
        // gives 0.926, but 0.185 * 5 gives 0.925. Likewise two of three units bear 0.67, not 0.33
        // * 2 = 0.66.
        EXPECT_DOUBLE_EQ(r.lines[0].priceTax, c.tax);
        EXPECT_DOUBLE_EQ(r.lines[0].priceTotal, c.total);
        EXPECT_DOUBLE_EQ(r.amountTotal, c.total);
        EXPECT_DOUBLE_EQ(r.amountTax, c.tax);
    }
}

TEST_F(SupplierReturnTest, TheStockCheckAddsUpEachProductAndPassesWhatItCannotJudge)
{
    // Olive oil has 5 on hand from the fixture (no bill here).
    store.writeTable("products", {Json{{"id", kOil}, {"name", "Olive oil"}, {"uom_id", kUnit}, {"qty_available", 5}},
                                  Json{{"id", kShirt},
                                       {"name", "T-shirt"},
                                       {"uom_id", kUnit},
                                       {"qty_available", 0},
                                       {"allow_negative_stock", 1}}});
    // Builds lines by hand with just a product, a name and a quantity, so the check is tried apart
    // from any bill or stored return.
    const auto oil = [](double qty) {
        SupplierReturnLine l;
        l.productId = kOil;
        l.productName = QStringLiteral("Olive oil");
        l.quantity = qty;
        return l;
    };
    // Nine against none on hand would fall short if the product did not allow negative stock. The
    // copied name does not matter, as no shortage is expected to show it.
    auto shirt = oil(9);
    shirt.productId = kShirt;
    auto missing = oil(9);
    missing.productId = 404;
    const struct {
        const char* what;
        std::vector<SupplierReturnLine> lines;
        std::optional<double> shortBy;  // the total that falls short
    } cases[] = {
        {"as much as on hand", {oil(5)}, std::nullopt},    {"more than on hand", {oil(5.5)}, 5.5},
        {"two lines as one total", {oil(3), oil(3)}, 6},   {"negative stock allowed", {shirt}, std::nullopt},
        {"a product not stored", {missing}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Two lines of 3 would each pass against 5 on hand; only their sum of 6 falls short. A
        // product that is not stored has no quantity to compare with, so it passes.
        const auto shortage = returns.checkStock(c.lines, std::nullopt);
        ASSERT_EQ(shortage.has_value(), c.shortBy.has_value()) << c.what;
        if (!shortage) continue;
        EXPECT_DOUBLE_EQ(shortage->total, *c.shortBy) << c.what;
        EXPECT_EQ(SupplierReturnService::shortageMessage(*shortage),
                  QStringLiteral("⚠️ Insufficient stock for Olive oil to return.\nTotal Qty: %1, Available: 5.00")
                      .arg(*c.shortBy, 0, 'f', 2))
            << c.what;
    }
}

TEST_F(SupplierReturnTest, ConfirmingBooksTheShownLinesInTheBillLinesUnitOnce)
{
    // One dozen came in: twelve units, and the fixture's 5 are not booked by a move.
    const auto bill = received({line(kOil, "Olive oil", 1, 120, 12, kDozen)});
    EXPECT_EQ(store.findRecord("products", kOil)->at("qty_available"), 12.0);
    SupplierReturn r = storedReturn(bill, {1});
    // The form shows another quantity than was stored: that one is booked.
    r.lines[0] = r.lines[0].copyWith(0.5, 60, 6, 66);
    r.notes = QStringLiteral("Leaking");
    // Takes the return as held here, not just its id, so the edited line and the note are stored
    // along with the new state.
    const auto confirmed = returns.confirmReturn(r);
    EXPECT_EQ(confirmed.state, "confirmed");
    // The total in r is still 132, for the whole dozen. Getting 66 shows that confirming adds up
    // the lines anew.
    EXPECT_DOUBLE_EQ(confirmed.amountTotal, 66);
    EXPECT_EQ(returns.getReturnById(*r.id)->notes, QStringLiteral("Leaking"));

    const auto moves = returnMoves(r);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["move_type"], "out");
    EXPECT_EQ(moves[0]["quantity"], -6.0);  // half a dozen
    EXPECT_EQ(moves[0]["reference_name"], "Return RETURN/001");
    EXPECT_EQ(moves[0]["notes"], "Supplier return to Nile Foods");
    // 12 received less 6 returned, both in units although the bill was written in dozens.
    EXPECT_EQ(store.findRecord("products", kOil)->at("qty_available"), 6.0);
    EXPECT_EQ(refundEntries(), 1u);

    // The r held here still says draft, since confirming gave its result as a new value. The
    // refusals must therefore rest on the stored state, which is what stops a second press on an
    // outdated form.
    EXPECT_EQ(failureOf([&] { returns.confirmReturn(r); }), SupplierReturnService::kNotDraftToConfirm);
    EXPECT_EQ(failureOf([&] { returns.deleteReturn(*r.id); }), SupplierReturnService::kNotDraftToDelete);
    EXPECT_EQ(failureOf([&] { returns.updateReturn(*r.id, r); }), SupplierReturnService::kNotDraftToUpdate);
    EXPECT_EQ(refundEntries(), 1u);
    EXPECT_EQ(returnMoves(r).size(), 1u);
}

TEST_F(SupplierReturnTest, AFailureAtEachConfirmingStepLeavesADraftWithNothingBooked)
{
    const auto bill =
        received({line(kOil, "Olive oil", 10, 5), line(kShirt, "T-shirt (L)", 4, 3, 0, kUnit, kShirtLarge)});
    // Each case breaks one step: a quantity too large for the stock, or a table whose writes fail.
    // A null table means that nothing is broken in the store.
    const struct {
        const char* what;
        const char* table;  // whose writes fail, or none
        const char* event;
        bool tooMany;  // asks more than is on hand
    } cases[] = {
        {"stock short", nullptr, nullptr, true},
        {"the moves' table", "product_moves", "INSERT", false},
        {"the entry's table", "journal_entries", "INSERT", false},
        {"the return's table", "supplier_returns", "UPDATE", false},
    };
    for (const auto& c : cases) {
        SupplierReturn r = storedReturn(bill, {1, 1});
        // 50 is more than the ten received. Only the copy in memory is changed, so the stored
        // draft still holds 1.
        if (c.tooMany) r.lines[0] = r.lines[0].copyWith(50, 250, 0, 250);
        // Taken after the draft is stored, so any difference later comes from the failed
        // confirmation.
        const auto before = counts();
        if (c.table) failWrites(c.table, c.event);
        EXPECT_FALSE(failureOf([&] { returns.confirmReturn(r); }).isEmpty()) << c.what;
        // Lifted before the retry below, and so that the next case meets only its own failure.
        if (c.table) mendWrites(c.table);
        EXPECT_EQ(counts(), before) << c.what;
        const auto stored = returns.getReturnById(*r.id);
        EXPECT_EQ(stored->state, "draft") << c.what;
        // The edited line is undone with the rest: in the first case 50 was asked, yet the stored
        // draft keeps its 1.
        EXPECT_DOUBLE_EQ(stored->lines[0].quantity, 1) << c.what;
        if (c.table) {
            // Mended, confirming again books once.
            EXPECT_EQ(returns.confirmReturn(r).state, "confirmed") << c.what;
            // One move for each of the two lines, so the failed attempt left none behind.
            EXPECT_EQ(returnMoves(r).size(), 2u) << c.what;
        } else {
            // This r still asks for 50 and could not be confirmed; deleting the draft also frees
            // the quantity it holds on the bill.
            EXPECT_TRUE(returns.deleteReturn(*r.id));
        }
    }
    // Three of the four cases were confirmed in the end, each taking one unit of oil: 10 - 3 = 7.
    EXPECT_EQ(refundEntries(), 3u);
    EXPECT_EQ(store.findRecord("products", kOil)->at("qty_available"), 7.0);
}

TEST_F(SupplierReturnTest, RefundsAddUpToPaidAndAreHeldToWhatRemains)
{
    const auto bill = received({line(kOil, "Olive oil", 10, 10)});
    // No quantities are given, so the whole bill is returned: 10 at 10 makes 100 to refund.
    const SupplierReturn r = storedReturn(bill);
    EXPECT_EQ(failureOf([&] { returns.markAsPaid(*r.id, "Cash", {}, 10); }), SupplierReturnService::kNotConfirmed);
    returns.confirmReturn(r);
    EXPECT_EQ(failureOf([&] { returns.markAsPaid(*r.id, "Cash", {}, 100.01); }), SupplierReturnService::kInvalidAmount);
    EXPECT_EQ(failureOf([&] { returns.markAsPaid(*r.id, "Cash", {}, 0); }), SupplierReturnService::kInvalidAmount);
    // Taken after confirming, so the difference further down counts refund entries alone.
    const auto entriesBefore = graph.journalEntries.getAllEntries().size();

    EXPECT_EQ(returns.markAsPaid(*r.id, "Cash", {}, 60).paymentState, "partial");
    // The limit is the rest, not the total: 100 - 60 leaves 40, and 40.01 is refused.
    EXPECT_EQ(failureOf([&] { returns.markAsPaid(*r.id, "Cash", {}, 40.01); }), SupplierReturnService::kInvalidAmount);
    const auto paid = returns.markAsPaid(*r.id, "Cash", {}, 40);
    EXPECT_EQ(paid.paymentState, "paid");
    EXPECT_DOUBLE_EQ(paid.amountRefunded, 100);
    // An amount of 1 is also more than the rest of 0, so this message shows that the paid state is
    // tested before the amount.
    EXPECT_EQ(failureOf([&] { returns.markAsPaid(*r.id, "Cash", {}, 1); }), SupplierReturnService::kAlreadyPaid);
    const auto entries = graph.journalEntries.getAllEntries();
    // One entry for each accepted refund; the refused ones added none.
    ASSERT_EQ(entries.size(), entriesBefore + 2);
    EXPECT_EQ(entries.back().referenceName, r.name);

    // A refund whose entry cannot be written leaves the refunded amount as it was.
    const auto other = storedReturn(received({line(kOil, "Olive oil", 1, 100)}));
    returns.confirmReturn(other);
    failWrites("journal_entries");
    EXPECT_FALSE(failureOf([&] { returns.markAsPaid(*other.id, "Cash", {}, 50); }).isEmpty());
    mendWrites("journal_entries");
    EXPECT_DOUBLE_EQ(returns.getReturnById(*other.id)->amountRefunded, 0);
    // Within half a cent of the rest is the rest.
    EXPECT_EQ(returns.markAsPaid(*other.id, "Cash", {}, 99.995).paymentState, "paid");
}

TEST_F(SupplierReturnTest, ARefundIsThePaidRestWithinTheCurrencysSmallestUnit)
{
    // What is left decides: at two decimals 0.01 still counts as paid and 0.02 does not. At three
    // decimals the limit moves to 0.001, so 99.995, which leaves 0.005, stays partial.
    struct Case {
        int decimals;
        double refunded;  // of 100
        const char* state;
    };
    const Case cases[] = {
        {2, 99.99, "paid"}, {2, 99.98, "partial"}, {3, 99.999, "paid"}, {3, 99.998, "partial"}, {3, 99.995, "partial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.refunded);
        const BranchScale scale(c.decimals);
        const auto r = storedReturn(received({line(kOil, "Olive oil", 1, 100)}));
        returns.confirmReturn(r);
        EXPECT_EQ(returns.markAsPaid(*r.id, "Cash", {}, c.refunded).paymentState, c.state);
    }
}

TEST_F(SupplierReturnTest, EveryChangeNeedsTheReturnRightWhichTheStoreManagerHolds)
{
    const auto bill = received({line(kOil, "Olive oil", 10, 10)});
    // Stored before the clerk signs in, who could not have created it.
    const SupplierReturn r = storedReturn(bill);
    User clerk;
    clerk.id = 2;
    clerk.username = QStringLiteral("clerk");
    // A neighbouring purchasing right, to show that it does not open returns.
    clerk.accessRights.set(QStringLiteral("purchasing.confirm_po"), true);
    graph.signedInUser.set(clerk);
    const QString refused = SupplierReturnService::kNoRight;
    EXPECT_EQ(failureOf([&] { returns.createReturn(r); }), refused);
    EXPECT_EQ(failureOf([&] { returns.updateReturn(*r.id, r); }), refused);
    EXPECT_EQ(failureOf([&] { returns.confirmReturn(r); }), refused);
    // The return is still a draft, which would be refused for its state as well; the missing right
    // is reported first.
    EXPECT_EQ(failureOf([&] { returns.markAsPaid(*r.id, "Cash", {}, 1); }), refused);
    EXPECT_EQ(failureOf([&] { returns.deleteReturn(*r.id); }), refused);
    EXPECT_EQ(returns.getReturnById(*r.id)->state, "draft");
    EXPECT_TRUE(Role::createStoreManagerRole().permissions.granted(QStringLiteral("purchasing.return")));
}

TEST_F(SupplierReturnTest, TheListPagesNewestFirstByStateAndSearch)
{
    const auto bill = received({line(kOil, "Olive oil", 10, 10)});
    // Moves the clock back a day so that the two returns differ in date and the order does not
    // hang on a tie.
    Clock::setFixed(now.addDays(-1));
    const auto older = storedReturn(bill, {1});
    Clock::setFixed(now);
    const auto newer = storedReturn(bill, {1});
    returns.confirmReturn(newer);
    // State and search must both match: 002 is the confirmed return, so searching the drafts for
    // it finds nothing. The search ignores case and reaches the partner's name as well as the
    // number. The ids are compared in order, newest first.
    const struct {
        const char* state;
        const char* search;
        std::vector<long long> ids;
    } cases[] = {
        {"all", "", {*newer.id, *older.id}},     {"draft", "", {*older.id}}, {"confirmed", "return", {*newer.id}},
        {"all", "NILE", {*newer.id, *older.id}}, {"draft", "002", {}},       {"all", "nobody", {}},
    };
    for (const auto& c : cases) {
        SupplierReturnService::ListQuery q;
        q.state = QString::fromLatin1(c.state);
        q.search = QString::fromLatin1(c.search);
        std::vector<long long> ids;
        for (const auto& r : returns.listPage(q).returns) ids.push_back(*r.id);
        EXPECT_EQ(ids, c.ids) << c.state << " " << c.search;
    }

    // A return another program damaged is passed over with a warning; the others stay listed.
    store.appendRecords(SupplierReturnService::kTable, {Json{{"id", 99},
                                                             {"name", "RETURN/099"},
                                                             {"return_date", Time::toLocalIso(now)},
                                                             {"state", "draft"},
                                                             {"lines", "none"}}});
    // Must exist before the listing runs, as the warning is logged while the rows are read.
    LogCapture warned;
    std::vector<long long> ids;
    for (const auto& r : returns.listPage({}).returns) ids.push_back(*r.id);
    EXPECT_EQ(ids, (std::vector<long long>{*newer.id, *older.id}));
    EXPECT_TRUE(warned.contains("⚠️ Skipping an unreadable row of supplier_returns (id 99)"));
}

TEST_F(SupplierReturnTest, ARecordReadsAndWritesItsKeys)
{
    // Leaves out the partner's name, the state and the line's tax, and gives the partner's id as
    // text, to show which gaps are filled.
    const Json stored{{"id", 3},
                      {"name", "RETURN/003"},
                      {"partner_id", "7"},
                      {"return_date", "2026-03-01T10:00:00"},
                      {"lines", Json::array({Json{{"product_id", 1},
                                                  {"product_name", "Olive oil"},
                                                  {"quantity", 2},
                                                  {"price_unit", 5},
                                                  {"price_subtotal", 10},
                                                  {"price_total", 10}}})}};
    const SupplierReturn r = SupplierReturn::fromMap(stored);
    // The text "7" is not turned into a number; it reads as 0.
    EXPECT_EQ(r.partnerId, 0);
    EXPECT_EQ(r.partnerName, "Unknown Partner");
    EXPECT_DOUBLE_EQ(r.lines[0].priceTax, 0);
    EXPECT_TRUE(r.isDraft());
    EXPECT_EQ(SupplierReturn::fromMap(r.toMap()).toMap(), r.toMap());
    std::vector<std::string> keys;
    const Json written = r.toMap();
    for (const auto& [k, v] : written.items()) keys.push_back(k);
    // Five keys were read but the full set is written. A key added to or taken from toMap changes
    // this count.
    EXPECT_EQ(keys.size(), 17u);
    Json bad = stored;
    bad["return_date"] = "yesterday";
    EXPECT_ANY_THROW(SupplierReturn::fromMap(bad));
    // Started again from the good record, so the bad date cannot be what makes the second read
    // fail.
    bad = stored;
    bad["lines"][0].erase("quantity");
    EXPECT_ANY_THROW(SupplierReturn::fromMap(bad));
}

}  // namespace
