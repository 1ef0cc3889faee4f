/*
 * Checks the value rules a delivery order goes through, from its place in a list to the money
 * collected for it. DeliveryOrderRules sorts an order into a tab, decides what its card offers and
 * filters it; DeliveryOrderEdit turns typed text into new lines, totals and notes;
 * DeliveryCollection reads the collected amount and produces the paid order. The functions take an
 * order and hand back a result, so no store is needed, and most tests run a table of cases over
 * orders made by small builders. Money results also depend on the currency's decimals, which
 * BranchScale sets before the calls it should affect.
 */
#include "core/delivery/delivery_order_rules.h"
#include "core/checkout/line_tax.h"
#include "core/delivery/delivery_collection.h"
#include "core/delivery/delivery_order_edit.h"
#include "support/branch_scale.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Tab = DeliveryOrderRules::Tab;

// Fills just the fields the list, card and filter rules are tested on and leaves the rest at their
// defaults. The default date is noon, well away from midnight, so a test that doesn't care about
// the day can't trip over a day boundary.
PosOrder ruleOrder(const char* state, bool forDelivery, std::optional<long long> man = std::nullopt,
                   QDateTime date = QDateTime(QDate(2026, 3, 2), QTime(12, 0)))
{
    PosOrder order;
    order.state = QString::fromLatin1(state);
    order.forDelivery = forDelivery;
    order.deliveryManId = man;
    order.dateOrder = date;
    return order;
}

TEST(DeliveryOrderRules, ListsOnlyFlaggedOrdersAndThoseByTheirState)
{
    // The flag is checked together with the state: a paid order is listed as completed with the
    // flag and nowhere without it. A flagged order can still be in no tab, as "done" shows.
    struct Case {
        const char* state;
        bool flagged;
        Tab tab;
    };
    for (const Case& c : {Case{"for_delivery", true, Tab::pending}, Case{"draft", true, Tab::pending},
                          Case{"paid", true, Tab::completed}, Case{"cancelled", true, Tab::completed},
                          Case{"done", true, Tab::none}, Case{"for_delivery", false, Tab::none},
                          Case{"paid", false, Tab::none}, Case{"cancelled", false, Tab::none}}) {
        EXPECT_EQ(DeliveryOrderRules::tabOf(ruleOrder(c.state, c.flagged)), c.tab) << c.state << " " << c.flagged;
    }
    EXPECT_TRUE(DeliveryOrderRules::isCancelled(ruleOrder("cancelled", true)));
    EXPECT_FALSE(DeliveryOrderRules::isCancelled(ruleOrder("paid", true)));
}

TEST(DeliveryOrderRules, ACardOffersWhatTheOrderStillAllows)
{
    using Scope = DeliveryOrderRules::Scope;
    // The last five columns are the expected card flags. editAndCancel has no column because it is
    // expected to be true in each row of this table.
    struct Case {
        const char* state;
        std::optional<long long> man;
        Scope scope;
        bool editable, assign, reassign, collect, done;
    };
    // Reassigning and collecting need a delivery man on the order, while assigning is offered with
    // or without one. Cancelling takes away all four of editable, assign, reassign and collect,
    // even when a man is set. The done mark follows the man in these rows: a cancelled order with
    // man 7 is marked, one without a man is not.
    for (const Case& c : {Case{"for_delivery", std::nullopt, Scope::flagged, true, true, false, false, false},
                          Case{"for_delivery", 7, Scope::flagged, true, true, true, true, true},
                          Case{"cancelled", 7, Scope::flagged, false, false, false, false, true},
                          Case{"cancelled", std::nullopt, Scope::flagged, false, false, false, false, false},
                          Case{"draft", 7, Scope::wholeShift, true, true, true, true, true}}) {
        const PosOrder order = ruleOrder(c.state, true, c.man);
        const DeliveryOrderRules::CardActions actions = DeliveryOrderRules::cardActions(order, c.scope);
        // Separate from editable: a cancelled order has editAndCancel true and editable false, so
        // neither flag can stand in for the other.
        EXPECT_TRUE(actions.editAndCancel) << c.state;
        EXPECT_EQ(actions.editable, c.editable) << c.state;
        EXPECT_EQ(actions.assign, c.assign) << c.state;
        EXPECT_EQ(actions.reassign, c.reassign) << c.state;
        EXPECT_EQ(actions.collect, c.collect) << c.state;
        EXPECT_EQ(DeliveryOrderRules::cardMarksDone(order, c.scope), c.done) << c.state;
    }
    // A delivery man's list only collects, and marks what is no longer out for delivery.
    for (const char* state : {"for_delivery", "paid"}) {
        const PosOrder order = ruleOrder(state, true, 7);
        const DeliveryOrderRules::CardActions actions = DeliveryOrderRules::cardActions(order, Scope::oneDeliveryMan);
        EXPECT_FALSE(actions.editAndCancel || actions.assign || actions.reassign);
        EXPECT_TRUE(actions.collect);
        // The same for_delivery order with man 7 is marked done in the flagged scope above but not
        // here, so the mark depends on the scope as well as on the order.
        EXPECT_EQ(DeliveryOrderRules::cardMarksDone(order, Scope::oneDeliveryMan), std::string(state) == "paid");
    }
}

TEST(DeliveryOrderRules, FiltersByDeliveryManAndCalendarDayTogether)
{
    const QDate day(2026, 3, 2);
    struct Case {
        std::optional<long long> man;
        QDateTime date;
        std::optional<long long> filterMan;
        std::optional<QDate> filterDay;
        bool passes;
    };
    // The three times sit on the edges of the day: 00:00 and 23:59:59 on 2 March belong to it,
    // 00:00 on 3 March does not. Comparing elapsed hours or including the upper bound would fail
    // one of them.
    const QDateTime lateOnDay(day, QTime(23, 59, 59));
    const QDateTime nextMidnight(day.addDays(1), QTime(0, 0));
    const QDateTime firstMinute(day, QTime(0, 0));
    // Both conditions must hold when both are set: man 9 on the next day fails and man 10 on the
    // right day fails too. An order without a man doesn't pass a filter for man 9, while an unset
    // filter part lets any value through.
    for (const Case& c :
         {Case{9, lateOnDay, std::nullopt, std::nullopt, true}, Case{9, lateOnDay, 9, std::nullopt, true},
          Case{10, lateOnDay, 9, std::nullopt, false}, Case{std::nullopt, lateOnDay, 9, std::nullopt, false},
          Case{9, lateOnDay, std::nullopt, day, true}, Case{9, firstMinute, std::nullopt, day, true},
          Case{9, nextMidnight, std::nullopt, day, false}, Case{9, lateOnDay, 9, day, true},
          Case{9, nextMidnight, 9, day, false}, Case{10, lateOnDay, 9, day, false}}) {
        const DeliveryOrderRules::Filter filter{c.filterMan, c.filterDay};
        EXPECT_EQ(DeliveryOrderRules::passes(ruleOrder("for_delivery", true, c.man, c.date), filter), c.passes)
            << c.date.toString(Qt::ISODate).toStdString() << " man " << c.man.value_or(0) << " filter "
            << c.filterMan.value_or(0);
    }
    EXPECT_FALSE(DeliveryOrderRules::Filter{}.any());
    // The inner parentheses are needed because the preprocessor would otherwise split the macro's
    // argument at the comma inside the braces.
    EXPECT_TRUE((DeliveryOrderRules::Filter{std::nullopt, day}).any());
}

TEST(DeliveryOrderRules, QuantitiesShowAtMostThreeDecimalsWithoutTrailingZeros)
{
    // Digits past the third decimal go, so 0.1234 becomes 0.123. Trailing zeros are dropped only
    // after the decimal point: 3.0 becomes 3, but 100 must not shrink to 1.
    for (const auto& [qty, text] : std::vector<std::pair<double, const char*>>{
             {2.5, "2.5"}, {3.0, "3"}, {10.05, "10.05"}, {0.1234, "0.123"}, {100, "100"}}) {
        EXPECT_EQ(DeliveryOrderRules::quantityText(qty), QString::fromLatin1(text)) << qty;
    }
}

TEST(DeliveryOrderEdit, ParseQtyTakesCommasAndBlanksAndRefusesOtherText)
{
    // A comma counts as the decimal separator, so "1,5" is 1.5 and "1,000.5", with two separators,
    // is refused instead of being read as a thousand. Zero and negative numbers do parse; it is
    // editedLine that declines to use them as a quantity.
    for (const auto& [text, value] :
         std::vector<std::pair<const char*, std::optional<double>>>{{"1,5", 1.5},
                                                                    {" 2 ", 2.0},
                                                                    {"0", 0.0},
                                                                    {"-3", -3.0},
                                                                    {"abc", std::nullopt},
                                                                    {"", std::nullopt},
                                                                    {"1,000.5", std::nullopt},
                                                                    {"2x", std::nullopt}}) {
        // The comparison is between optionals, so a refused text can't pass for the valid quantity
        // 0.
        EXPECT_EQ(DeliveryOrderEdit::parseQty(QString::fromLatin1(text)), value) << text;
    }
}

// Builds a line at 15 percent tax and leaves its subtotals unset, so the amounts the tests expect
// must come from the edit itself. With quantity 2 and price 10 that is 20 before tax and 23 with
// it.
PosOrderLine editLine(double qty, double price, double discount, const char* type)
{
    PosOrderLine line;
    line.productName = QStringLiteral("Wrap");
    line.qty = qty;
    line.priceUnit = price;
    line.taxRate = 15;
    line.discount = discount;
    line.discountType = QString::fromLatin1(type);
    return line;
}

TEST(DeliveryOrderEdit, EditedLinesKeepBadQuantitiesAndTakeDiscountsOnlyUpToTheirLimit)
{
    struct Case {
        const char* qtyText;
        double discount;
        const char* type;
        double qty;
        double excl;
        double incl;
    };
    // Each row edits a line of 2 at 10. Text that is zero, negative or not a number leaves the
    // quantity at 2, giving 20 and 23. An "amount" discount comes off the whole line once, not per
    // unit: 3 x 10 - 5 = 25, and 25 x 1.15 = 28.75. A percentage is held between 0 and 100 for the
    // calculation, so -10 takes nothing off and does not raise the price.
    for (const Case& c : {
             Case{"3", 0, "percent", 3, 30, 34.5},
             Case{"1,5", 0, "percent", 1.5, 15, 17.25},
             Case{"0", 0, "percent", 2, 20, 23},
             Case{"-1", 0, "percent", 2, 20, 23},
             Case{"many", 0, "percent", 2, 20, 23},
             Case{"1", 50, "amount", 1, 0, 0},  // the discount goes only as far as the gross 10
             Case{"3", 5, "amount", 3, 25, 28.75},
             Case{"2", 150, "percent", 2, 0, 0},  // applied as 100
             Case{"2", -10, "percent", 2, 20, 23},
         }) {
        const PosOrderLine line = editLine(2, 10, c.discount, c.type);
        const PosOrderLine edited = DeliveryOrderEdit::editedLine(line, QString::fromLatin1(c.qtyText));
        EXPECT_DOUBLE_EQ(edited.qty, c.qty) << c.qtyText << " " << c.type;
        EXPECT_DOUBLE_EQ(edited.priceSubtotal, c.excl) << c.qtyText << " " << c.type;
        EXPECT_DOUBLE_EQ(edited.priceSubtotalIncl, c.incl) << c.qtyText << " " << c.type;
        // Limiting happens only in the calculation. A discount of 150 percent is applied as 100
        // but stays 150 on the line, so a later edit starts from the same stored value.
        EXPECT_DOUBLE_EQ(edited.discount, c.discount) << "the stored discount stays";
    }
}

TEST(DeliveryOrderEdit, EditedOrderRewritesTotalsAndKeepsTheAddressWhenEmptied)
{
    PosOrder order;
    order.deliveryAddress = QStringLiteral("12 Nile Street");
    order.deliveryFee = 15;
    order.amountTotal = 999;  // a stale total: saving without a change writes the line arithmetic
    order.lines = {editLine(2, 10, 0, "percent"), editLine(1, 4, 0, "percent")};
    // An empty list of quantity texts leaves the lines' quantities alone, and an address of blanks
    // counts as emptied. The totals are still recomputed: 2 x 10 + 1 x 4 = 24, plus 15 percent
    // gives 27.6, of which 3.6 is tax. The fee of 15 stays in its own field and out of
    // amountTotal.
    const PosOrder same = DeliveryOrderEdit::editedOrder(order, QStringLiteral("   "), {});
    EXPECT_EQ(same.deliveryAddress, QStringLiteral("12 Nile Street"));
    EXPECT_DOUBLE_EQ(same.amountTotal, 27.6);
    EXPECT_DOUBLE_EQ(same.amountTax, 3.6);
    EXPECT_DOUBLE_EQ(same.deliveryFee, 15);

    // Texts match lines by position. The first sets its line to 1; the null string is no number,
    // so the second line keeps its 1. That makes (10 + 4) x 1.15 = 16.1, and the new address is
    // stored without its outer blanks.
    const PosOrder edited =
        DeliveryOrderEdit::editedOrder(order, QStringLiteral(" 4 Tahrir Square "), {QStringLiteral("1"), QString()});
    EXPECT_EQ(edited.deliveryAddress, QStringLiteral("4 Tahrir Square"));
    EXPECT_DOUBLE_EQ(edited.lines[0].qty, 1);
    EXPECT_DOUBLE_EQ(edited.lines[1].qty, 1);
    EXPECT_DOUBLE_EQ(edited.amountTotal, 16.1);
}

TEST(DeliveryOrderEdit, CancelNoteAddsTheReasonAsTheLastLine)
{
    struct Case {
        std::optional<QString> note;
        const char* reason;
        std::optional<QString> result;
    };
    // A blank reason returns the note untouched, including no note at all. A blank note is dropped
    // before the reason is added, so the result doesn't begin with an empty line. The line break
    // appears only when both sides have text.
    for (const Case& c :
         {Case{QStringLiteral("Ring twice"), "", QStringLiteral("Ring twice")}, Case{std::nullopt, "  ", std::nullopt},
          Case{std::nullopt, " Customer left ", QStringLiteral("Customer left")},
          Case{QStringLiteral("  "), "Customer left", QStringLiteral("Customer left")},
          Case{QStringLiteral("Ring twice"), "Customer left", QStringLiteral("Ring twice\nCustomer left")}}) {
        EXPECT_EQ(DeliveryOrderEdit::cancelNote(c.note, QString::fromUtf8(c.reason)), c.result) << c.reason;
    }
}

TEST(DeliveryCollection, TheAmountFieldTakesOnlyAPlainNumberNotBelowZero)
{
    // Stricter than parseQty: a comma is refused, so "12,50" can't be taken for some other sum,
    // and so is a negative number, while 0 is a valid amount. "inf" and "nan" need a refusal of
    // their own, since common number parsers accept them and a NaN is not caught by a test for
    // being below zero.
    for (const auto& [text, value] :
         std::vector<std::pair<const char*, std::optional<double>>>{{"12.50", 12.5},
                                                                    {" 3 ", 3.0},
                                                                    {"0", 0.0},
                                                                    {"12,50", std::nullopt},
                                                                    {"-1", std::nullopt},
                                                                    {"", std::nullopt},
                                                                    {"inf", std::nullopt},
                                                                    {"nan", std::nullopt},
                                                                    {"ten", std::nullopt}}) {
        EXPECT_EQ(DeliveryCollection::parseCollected(QString::fromLatin1(text)), value) << text;
    }
}

TEST(DeliveryCollection, ExpectsTheFeeOnTopAndShowsOnlyAShortfallAboveHalfACent)
{
    PosOrder order;
    order.id = 4;
    order.amountTotal = 23;
    order.deliveryFee = 15;
    EXPECT_DOUBLE_EQ(DeliveryCollection::expectedAmount(order), 38);
    EXPECT_FALSE(DeliveryCollection::showsShortfall(DeliveryCollection::shortfall(order, 38)));
    // 38 - 37.996 = 0.004 is less than half a cent and vanishes in rounding, while 37.99 leaves a
    // full 0.01.
    EXPECT_FALSE(DeliveryCollection::showsShortfall(DeliveryCollection::shortfall(order, 37.996)));
    EXPECT_TRUE(DeliveryCollection::showsShortfall(DeliveryCollection::shortfall(order, 37.99)));
    // Collecting more than is due gives a negative shortfall, and showsShortfall is true for that
    // as well. Code that needs to know whether money is missing must ask fallsShort.
    EXPECT_DOUBLE_EQ(DeliveryCollection::shortfall(order, 40), -2);
    EXPECT_TRUE(DeliveryCollection::showsShortfall(-2));

    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0));
    // The payment carries what was collected, 35, not the 38 due. It points to order 4 and has no
    // id of its own yet.
    const PosOrder paid = DeliveryCollection::paidOrder(order, QStringLiteral("Cash"), 35, now);
    EXPECT_EQ(paid.state, QStringLiteral("paid"));
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].paymentMethod, QStringLiteral("Cash"));
    EXPECT_DOUBLE_EQ(paid.payments[0].amount, 35);
    EXPECT_EQ(paid.payments[0].orderId, 4);
    EXPECT_FALSE(paid.payments[0].id.has_value());
    EXPECT_EQ(paid.payments[0].createdAt, now);
    EXPECT_DOUBLE_EQ(paid.amountPaid, 35);
    // The order's total still leaves out the fee after payment, so amountPaid can't be compared
    // with it directly: 35 is above 23 and yet short of 38.
    EXPECT_DOUBLE_EQ(paid.amountTotal, 23);
}

TEST(DeliveryCollection, AShortfallCountsFromHalfTheCurrencysUnitAndIsRecordedRounded)
{
    struct Case {
        int decimals;
        double collected;  // of 38 due
        bool fallsShort;
        double recorded;  // the shortfall kept with the order; 0: none
    };
    // The same 37.996 is no shortfall at two decimals but one of 0.004 at three. Halves round up:
    // 38 - 37.9875 = 0.0125 is recorded as 0.013.
    const Case cases[] = {
        {2, 37.996, false, 0},     {2, 37.994, true, 0.01},  {2, 37.5, true, 0.5},      {3, 37.9996, false, 0},
        {3, 37.9994, true, 0.001}, {3, 37.996, true, 0.004}, {3, 37.9875, true, 0.013}, {3, 38.004, false, 0},
    };
    PosOrder order;
    order.amountTotal = 23;
    order.deliveryFee = 15;
    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.collected);
        // The scale isn't passed to the calls below, so it must be in place before the first
        // amount of the case is worked out.
        const BranchScale scale(c.decimals);
        EXPECT_EQ(DeliveryCollection::fallsShort(order, c.collected), c.fallsShort);
        // The second half covers the row with 38.004 at three decimals: nothing is missing, yet
        // the difference of -0.004 is shown.
        EXPECT_EQ(DeliveryCollection::showsShortfall(DeliveryCollection::shortfall(order, c.collected)),
                  c.fallsShort || c.collected > 38);
        // With true as the last argument the order also keeps its shortfall, rounded to the
        // currency's unit. It stays 0 when nothing is missing or too much was paid.
        const PosOrder paid = DeliveryCollection::paidOrder(order, QStringLiteral("Cash"), c.collected, now, true);
        EXPECT_DOUBLE_EQ(paid.deliveryShortfall, c.recorded);
    }
}

}  // namespace

namespace {

TEST(DeliveryCollection, TheDueAndTheShortfallAreWholeUnitsOfTheCurrency)
{
    // The due amount is rounded first and the shortfall measured from it: at three decimals 7.0005
    // is due as 7.001, so collecting 7 falls short by 0.001.
    struct Case {
        int decimals;
        double total, fee;
        double collected;
        double due, shortfall;
        bool fallsShort;
    };
    // 0.1 + 0.2 is due as 0.3, not 0.30000000000000004; 24.55 less 24 falls
    // short by 0.55, not 0.5500000000000007.
    const Case cases[] = {
        {2, 0.1, 0.2, 0.3, 0.3, 0, false},         {2, 23.45, 1.1, 24, 24.55, 0.55, true},
        {2, 10, 0, 10.5, 10, -0.5, false},         {3, 12.345, 1.5, 13.8, 13.845, 0.045, true},
        {3, 1.001, 0.002, 1.003, 1.003, 0, false}, {3, 7.0005, 0, 7, 7.001, 0.001, true},
    };
    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.collected << " of " << c.due);
        const BranchScale scale(c.decimals);
        PosOrder order;
        order.amountTotal = c.total;
        order.deliveryFee = c.fee;
        // Compared exactly on purpose. EXPECT_DOUBLE_EQ allows a few units in the last place and
        // would accept 0.30000000000000004 for 0.3, the very difference this test is about.
        EXPECT_EQ(DeliveryCollection::expectedAmount(order), c.due);
        EXPECT_EQ(DeliveryCollection::shortfall(order, c.collected), c.shortfall);
        EXPECT_EQ(DeliveryCollection::fallsShort(order, c.collected), c.fallsShort);
        const PosOrder paid = DeliveryCollection::paidOrder(order, QStringLiteral("Cash"), c.collected, now, true);
        // Collecting 10.5 of 10 gives a shortfall of -0.5, but the paid order records 0; a
        // negative value isn't stored.
        EXPECT_EQ(paid.deliveryShortfall, c.fallsShort ? c.shortfall : 0.0);
        EXPECT_EQ(paid.amountPaid, c.collected);
    }
}

}  // namespace
