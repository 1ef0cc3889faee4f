/*
 * Exercises the purchase bill form without a window: line items go into a PurchaseOrderFormState,
 * which converts units and prices, totals the lines and turns them with a header into a
 * PurchaseOrder. Most tests load the units first through setUnits, since unit names, categories
 * and price conversion are looked up there. The static readers unitsOf and taxChoicesOf are
 * checked on loosely typed catalogue rows. Money results are compared at two and three decimals,
 * because rounding depends on the branch's scale.
 */
#include "core/purchasing/purchase_order_form_state.h"
#include "support/branch_scale.h"

#include <gtest/gtest.h>

namespace {

// Units: 1 "Unit" and 12 "Dozen" of one category, 3 "kg" of another, 9 with no size.
std::vector<Json> formUnits()
{
    // The ids come as a whole number, as text and as a real number, to show that all three forms
    // are read. The second row with id 1 and the row with id "x" are there to be dropped, so six
    // rows give four units.
    return PurchaseOrderFormState::unitsOf(
        {Json{{"id", 1}, {"name", "Unit"}, {"category_id", 1}, {"conversion_ratio", 1.0}},
         Json{{"id", "12"}, {"name", "Dozen"}, {"category_id", 1}, {"conversion_ratio", 12.0}},
         Json{{"id", 3.0}, {"name", "kg"}, {"category_id", 2}, {"conversion_ratio", 1}},
         Json{{"id", 9}, {"name", "Broken"}, {"category_id", 1}, {"conversion_ratio", 0}},
         Json{{"id", 1}, {"name", "Unit again"}}, Json{{"id", "x"}, {"name", "No id"}}});
}

// The unit defaults to 1, the category 1 unit of ratio 1.0, so prices need no conversion unless a
// test names another unit or passes nullopt.
PurchaseLineItem formLine(const char* name, double quantity, double price, double rate,
                          std::optional<long long> unit = 1)
{
    PurchaseLineItem l;
    l.productId = 3;
    l.productName = QString::fromUtf8(name);
    l.quantity = quantity;
    l.priceUnit = price;
    l.taxRate = rate;
    l.uomId = unit;
    return l;
}

TEST(PurchaseOrderFormState, ABillOfManyLinesRoundsEachLineOnceToTheCurrencysUnitAndSumsThemExactly)
{
    struct Line {
        double quantity;
        double price;
        double rate;
    };
    struct Case {
        // The second bill by hand: 2 × 9.99 is 19.98, its 14% is 2.7972, so 2.80, and the line is
        // 22.78. With 10 × 0.1 = 1.00 and 0.125 rounded up to 0.13 the bill is 23.91. In the last
        // bill 0.0005 likewise rounds up to 0.001, giving 12.567 + 0.001 = 12.568.
        int decimals;
        std::vector<Line> lines;
        double subtotal, tax, lineTotal;  // of the first line
        double total, totalTax;           // of the bill
    };
    // 3 × 0.335 is 1.005, taxed 5% 0.05025: a line of 1.01 + 0.05, seven of
    // them 7.42 where unrounded lines gave 7.38675. At three decimals
    // 3 × 1.2345 = 3.7035 is 3.704 and its 15% 0.555525 is 0.556.
    const std::vector<Case> cases{
        {2,
         {{3, 0.335, 5}, {3, 0.335, 5}, {3, 0.335, 5}, {3, 0.335, 5}, {3, 0.335, 5}, {3, 0.335, 5}, {3, 0.335, 5}},
         1.01,
         0.05,
         1.06,
         7.42,
         0.35},
        {2, {{2, 9.99, 14}, {10, 0.1, 0}, {1, 0.125, 0}}, 19.98, 2.80, 22.78, 23.91, 2.80},
        {3,
         {{3, 1.2345, 15}, {3, 1.2345, 15}, {3, 1.2345, 15}, {3, 1.2345, 15}, {0.5, 7.777, 0}},
         3.704,
         0.556,
         4.26,
         20.929,
         2.224},
        {3, {{2.5, 4.3335, 16}, {1, 0.0005, 0}}, 10.834, 1.733, 12.567, 12.568, 1.733},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, total " << c.total);
        // Declared ahead of the state and kept as a named object, so the case's decimals hold
        // until the iteration ends. The lines are added, totalled and billed under the same scale.
        const BranchScale scale(c.decimals);
        PurchaseOrderFormState state;
        state.setUnits(formUnits());
        for (const Line& l : c.lines) state.addLine(formLine("Tea", l.quantity, l.price, l.rate));
        EXPECT_DOUBLE_EQ(state.total(), c.total);
        // No stored order and an empty header: the amounts must come from the lines alone. The
        // bill has to agree with state.total(), so the form shows the same sum that is saved.
        const PurchaseOrder bill = state.bill(std::nullopt, PurchaseOrderFormState::Header{});
        EXPECT_DOUBLE_EQ(bill.lines.at(0).priceSubtotal, c.subtotal);
        EXPECT_DOUBLE_EQ(bill.lines.at(0).priceTax, c.tax);
        EXPECT_DOUBLE_EQ(bill.lines.at(0).priceTotal, c.lineTotal);
        EXPECT_DOUBLE_EQ(bill.amountTotal, c.total);
        EXPECT_DOUBLE_EQ(bill.amountTax, c.totalTax);
        // A form line's amount() includes tax: it equals priceTotal, not priceSubtotal.
        EXPECT_DOUBLE_EQ(state.lines().at(0).amount(), c.lineTotal);
    }
}

TEST(PurchaseOrder, WhatIsStillDueIsTheTotalLessThePaidToTheUnit)
{
    struct Case {
        int decimals;
        double total, paid, residual;
    };
    // 0.3 less 0.1 + 0.2 paid leaves nothing, not -5.6e-17.
    const Case cases[] = {
        {2, 100, 60, 40},          {2, 0.3, 0.1 + 0.2, 0}, {2, 10.05, 10.049, 0.0},   {2, 7.42, 0.01, 7.41},
        {3, 12.345, 4.002, 8.343}, {3, 0.3, 0.1 + 0.2, 0}, {3, 1.001, 0.0004, 1.001}, {3, 5.555, 5.554, 0.001},
    };
    // Amounts finer than the scale vanish in the result: 10.05 less 10.049 leaves 0.001, which is
    // nothing at two decimals, while 5.555 less 5.554 leaves 0.001, one whole unit at three. A
    // payment of 0.0004 at three decimals leaves 1.001 untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.total << " less " << c.paid);
        PurchaseOrder bill;
        bill.amountTotal = c.total;
        bill.amountPaid = c.paid;
        const Money residual = bill.residualAt(MoneyScale{c.decimals});
        // An exact comparison on purpose: a tolerance would also accept the tiny binary remainder
        // that this test rules out. A zero residual must also answer isZero().
        EXPECT_EQ(residual.toReal(), c.residual);
        EXPECT_EQ(residual.isZero(), c.residual == 0);
    }
}

TEST(PurchaseOrderFormState, UnitsKeepTheFirstOfEachIdElseTheBuiltInTwo)
{
    const auto units = formUnits();
    std::vector<Json> ids;
    for (const Json& u : units) ids.push_back(u["id"]);
    // Order follows the input, not the id. The text id "12" must have become a number, since Json
    // text never equals a number, whereas 3.0 and 3 compare equal.
    EXPECT_EQ(ids, (std::vector<Json>{1, 12, 3, 9}));
    EXPECT_EQ(units[0]["name"], "Unit");
    // A list whose single row has a null id leaves no usable unit, so the built-in pair takes its
    // place and the form still has units to offer.
    const auto builtIn = PurchaseOrderFormState::unitsOf({Json{{"id", nullptr}}});
    ASSERT_EQ(builtIn.size(), 2u);
    EXPECT_EQ(builtIn[1]["name"], "kg");
}

TEST(PurchaseOrderFormState, TheBillOfTwoLinesCarriesItsTaxAndTotals)
{
    PurchaseOrderFormState state;
    state.setUnits(formUnits());
    state.addLine(formLine("Tea", 2, 10.0, 15));
    state.addLine(formLine("Mint", 1, 5.0, 0));
    // 2 × 10.0 is 20.0 plus 15% tax of 3.0, and the untaxed Mint adds 5.0: 28.0.
    EXPECT_DOUBLE_EQ(state.total(), 28.0);
    PurchaseOrderFormState::Header header;
    // The spaces around the name are trimmed in the bill, and notes made of blanks alone become no
    // notes instead of an empty text.
    header.name = QStringLiteral("  BILL/004 ");
    header.partnerId = 7;
    header.partnerName = QStringLiteral("Nile Supplies");
    header.notes = QStringLiteral("   ");
    const PurchaseOrder bill = state.bill(std::nullopt, header);
    EXPECT_EQ(bill.name, "BILL/004");
    EXPECT_DOUBLE_EQ(bill.amountTotal, 28.0);
    EXPECT_DOUBLE_EQ(bill.amountTax, 3.0);
    EXPECT_EQ(bill.state, "draft");
    EXPECT_EQ(bill.paymentState, "not_paid");
    EXPECT_FALSE(bill.notes);
    EXPECT_FALSE(bill.expectedDate);
    ASSERT_EQ(bill.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(bill.lines[0].priceSubtotal, 20.0);
    EXPECT_DOUBLE_EQ(bill.lines[0].priceTax, 3.0);
    EXPECT_DOUBLE_EQ(bill.lines[0].priceTotal, 23.0);
    // New lines leave the form without an id.
    EXPECT_FALSE(bill.lines[0].id);

    // Opened again for editing, each line keeps its rate.
    PurchaseOrder stored = bill;
    stored.id = 4;
    stored.state = QStringLiteral("draft");
    PurchaseOrderFormState editing;
    // Here start comes before setUnits, the reverse of the other tests, and the lines must still
    // end up with the category of their unit. The rates agree with the amounts carried over: 3.0
    // on 20.0 is 15%, 0.0 on 5.0 is 0%.
    editing.start(stored, {});
    editing.setUnits(formUnits());
    EXPECT_DOUBLE_EQ(editing.lines()[0].taxRate, 15.0);
    EXPECT_DOUBLE_EQ(editing.lines()[1].taxRate, 0.0);
    EXPECT_EQ(editing.lines()[0].uomCategoryId, 1);
    EXPECT_DOUBLE_EQ(editing.bill(stored, header).amountTotal, 28.0);
}

TEST(PurchaseOrderFormState, ChangingTheUnitConvertsThePrice)
{
    struct Case {
        const char* what;
        std::optional<long long> from;
        long long to;
        double price;
        const char* name;
    };
    const Case cases[] = {
        {"a unit to a dozen", 1, 12, 120.0, "Dozen"},           {"a dozen back", 12, 1, 10.0 / 12.0, "Unit"},
        {"from a unit not in the list", 40, 12, 10.0, "Dozen"}, {"to a unit not in the list", 1, 40, 10.0, "Unit"},
        {"to a unit without a size", 1, 9, 10.0, "Broken"},     {"from none", std::nullopt, 12, 10.0, "Dozen"},
    };
    // The price scales by the new ratio over the old: 10.0 × 12 / 1 is 120.0, and back from a
    // dozen 10.0 × 1 / 12. When either unit is unknown, absent or has ratio 0, the price stays at
    // 10.0, yet the line still takes the chosen id. The quantity is never converted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PurchaseOrderFormState state;
        state.setUnits(formUnits());
        state.addLine(formLine("Tea", 2, 10.0, 0, c.from));
        state.changeUnit(0, c.to);
        EXPECT_DOUBLE_EQ(state.lines()[0].priceUnit, c.price);
        EXPECT_EQ(state.lines()[0].uomId, c.to);
        EXPECT_EQ(state.lines()[0].uomName, QString::fromUtf8(c.name));
        EXPECT_DOUBLE_EQ(state.lines()[0].quantity, 2.0);
    }
}

TEST(PurchaseOrderFormState, APickedVariantNamesItsTemplateAndBuysInItsPurchaseUnit)
{
    PurchaseOrderFormState state;
    state.setUnits(formUnits());
    ProductItem variant;
    variant.id = 21;
    variant.type = QString::fromLatin1(ProductItem::kVariant);
    variant.productTmplId = 7;
    variant.name = QStringLiteral("Tea S");
    // This cost is per uomId, a single unit. Bought by the dozen, the line's price becomes 2.0 ×
    // 12 = 24.0.
    variant.standardPrice = 2.0;
    variant.uomId = 1;
    variant.uomPoId = 12;
    const PurchaseLineItem line = state.lineFor(variant);
    EXPECT_EQ(line.productId, 7);
    EXPECT_EQ(line.variantId, 21);
    EXPECT_EQ(line.uomId, 12);
    EXPECT_EQ(line.uomCategoryId, 1);
    EXPECT_DOUBLE_EQ(line.priceUnit, 24.0);
    // The copy still carries productTmplId 7, but for a plain product the line must use its own
    // id, 21, and name no variant.
    ProductItem product = variant;
    product.type = QString::fromLatin1(ProductItem::kProduct);
    product.uomPoId = 44;  // no such unit: unit 1
    const PurchaseLineItem plain = state.lineFor(product);
    EXPECT_EQ(plain.productId, 21);
    EXPECT_FALSE(plain.variantId);
    EXPECT_EQ(plain.uomId, 1);
    EXPECT_DOUBLE_EQ(plain.priceUnit, 2.0);
}

TEST(PurchaseOrderFormState, TheTaxMenuReadsCatalogueTaxesByTheirAmount)
{
    const auto choices = PurchaseOrderFormState::taxChoicesOf(
        {Json{{"id", 1}, {"name", "VAT"}, {"amount", 15.0}, {"amount_type", "percent"}, {"type_tax_use", "sale"}},
         Json{{"id", 2}, {"name", "Local"}, {"rate", 5}}, Json{{"id", 3}, {"name", "Odd"}, {"rate", "ten"}},
         Json{{"id", 4}, {"name", "Fixed"}, {"amount", 2.0}, {"amount_type", "fixed"}, {"rate", 7.5}}});
    std::vector<QString> labels;
    for (const auto& c : choices) labels.push_back(c.label);
    // The leading 0% is the built-in choice, ahead of the four rows. An unreadable rate such as
    // "ten" also reads as 0%. The fixed tax skips its amount of 2.0, which is no percentage, and
    // falls back to its rate of 7.5. A tax marked for sales is listed as well.
    EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("0%"), QStringLiteral("15%"), QStringLiteral("5%"),
                                            QStringLiteral("0%"), QStringLiteral("7.5%")}));
}

TEST(PurchaseOrderFormState, TheFirstFaultOfTheLinesStopsTheSave)
{
    struct Case {
        const char* what;
        std::vector<PurchaseLineItem> lines;
        std::optional<QString> error;
    };
    // Unit 3 is in the list, so the fault is not an unknown unit: the line claims category 1 while
    // its unit belongs to 2. That claim has to survive addLine for the error to appear.
    PurchaseLineItem wrongUnit = formLine("Rice", 1, 1, 0, 3);
    wrongUnit.uomCategoryId = 1;  // kg is of category 2
    const Case cases[] = {
        {"good lines", {formLine("Tea", 1, 1, 0)}, std::nullopt},
        {"no product",
         {formLine("Tea", 1, 1, 0), formLine("", 1, 1, 0)},
         QStringLiteral("Please select a product for all lines")},
        {"quantity 0", {formLine("Tea", 0, 1, 0)}, QStringLiteral("Quantity must be greater than 0")},
        {"a unit of another category",
         {wrongUnit},
         QStringLiteral("Invalid UOM for Rice. Please select a unit from the correct category.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PurchaseOrderFormState state;
        state.setUnits(formUnits());
        // addLine accepts faulty lines as they are. It is linesError() that judges them, giving
        // nullopt when nothing is wrong.
        for (const auto& l : c.lines) state.addLine(l);
        EXPECT_EQ(state.linesError(), c.error);
    }
}

}  // namespace
