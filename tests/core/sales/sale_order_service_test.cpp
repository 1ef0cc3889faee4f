/*
 * Checks the rules for stored sale orders at the service and at the line helpers it relies on:
 * reading rows, rounding, units, stock, stages, numbers, invoicing, rights and listing. The
 * fixture builds orders in two steps, one that fills an order in memory with a suggested number
 * and one that stores it under the next free number at a chosen stage. Most checks read the order
 * back from the store, because a refused or failed change must leave the rows, and for invoices
 * the number counter, as they were. The clock is fixed, so dates and the year in the numbers are
 * known.
 */
#include "core/sales/sale_order_service.h"
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/sales/sale_order_lines.h"
#include "invoice_fixture.h"
#include "support/branch_scale.h"

#include <tuple>

namespace {

class SaleOrderServiceTest : public InvoiceFixture {
public:
    SaleOrderService& orders = graph.saleOrders;

    static SaleOrderLine orderLine(long long product, double qty, double price, double rate = 0,
                                   std::optional<long long> variant = std::nullopt)
    {
        SaleOrderLine l;
        l.productId = product;
        l.productName = QStringLiteral("Item %1").arg(product);
        l.variantId = variant;
        // A variant line takes its product's name as the variant name; without a variant the name
        // stays unset.
        if (variant) l.variantName = l.productName;
        l.quantity = qty;
        l.uomId = 1;
        l.uomName = QStringLiteral("Units");
        l.priceUnit = price;
        l.taxRate = rate;
        // Has to come last, as the amounts follow from the quantity, price and rate set above.
        l.recompute();
        return l;
    }

    SaleOrder quotation(std::vector<SaleOrderLine> lines, const QString& customer = QStringLiteral("Mona"))
    {
        SaleOrder o;
        // This only suggests a number and takes none, so two quotations built in a row carry the
        // same name until one is stored.
        o.name = orders.generateOrderNumber();
        o.partnerId = 5;
        o.partnerName = customer;
        o.orderDate = now;
        o.lines = std::move(lines);
        o.sumLines();
        return o;
    }

    // The stage is stored as given, with no stage move and no guard in between, so a test can
    // begin at any stage. The suggested name is replaced by the next number on storing.
    long long stored(std::vector<SaleOrderLine> lines,
                     const QString& stage = QString::fromLatin1(SaleOrder::kQuotation))
    {
        SaleOrder o = quotation(std::move(lines));
        o.stage = stage;
        return orders.createOrder(o, SaleOrderService::Numbering::TakeNext);
    }

    // The id must belong to a stored order, since the result is used without a check.
    QString stageOf(long long id) { return orders.getOrderById(id)->stage; }
};

}  // namespace

TEST_F(SaleOrderServiceTest, RowsReadWithTheirDefaultsAndABrokenLineFailsTheRead)
{
    // Missing fields take defaults, and so does an id of the wrong type: the text "7" reads as 0,
    // not as 7. A missing order date becomes the clock's current time.
    const SaleOrder bare = SaleOrder::fromMap(Json{{"id", 3}, {"partner_id", "7"}});
    EXPECT_EQ(bare.name, "Draft Order");
    EXPECT_EQ(bare.partnerName, "Unknown Customer");
    EXPECT_EQ(bare.stage, "quotation");
    EXPECT_EQ(bare.partnerId, 0);
    EXPECT_EQ(bare.orderDate, now);
    EXPECT_FALSE(bare.deliveryDate.has_value());

    SaleOrder o = quotation({orderLine(kWrap, 2, 2.5, 15)});
    o.deliveryDate = now.addDays(7);
    o.notes = QStringLiteral("Leave at the door");
    const SaleOrder back = SaleOrder::fromMap(o.toMap());
    // Comparing the two maps covers each field that is written, so a field that toMap() writes but
    // fromMap() ignores shows up here.
    EXPECT_EQ(back.toMap(), o.toMap());
    // The sizes pin the number of stored keys, so adding a field to an order or a line means
    // changing these counts.
    EXPECT_EQ(o.toMap().size(), 17u);
    EXPECT_EQ(o.lines[0].toMap().size(), 14u);

    // Unlike the partner id above, a quantity that is no number has no default. One such line
    // makes the whole list fail instead of showing an order with a wrong total.
    store.appendRecords(SaleOrderService::kTable, {Json{{"id", 1},
                                                        {"lines", Json::array({Json{{"product_id", 1},
                                                                                    {"product_name", "Wrap"},
                                                                                    {"quantity", "two"},
                                                                                    {"price_unit", 1},
                                                                                    {"price_subtotal", 2},
                                                                                    {"price_total", 2}}})}}});
    EXPECT_THROW(orders.getAllOrders(), FormatError);
    EXPECT_THROW(SaleOrder::fromMap(Json{{"order_date", "yesterday"}}), std::exception);
}

TEST_F(SaleOrderServiceTest, AQuotationsLinesRoundOnceToTheCurrencysUnitAndTheOrderAddsThemExactly)
{
    // Halves round away from zero: 0.125 is 0.13 at two decimals, and 3 × 1.1155 = 3.3465 is 3.347
    // at three. The tax is taken from the line and rounded by itself, and the line total adds the
    // two rounded parts.
    struct Line {
        double quantity, price, rate;
        double subtotal, tax, total;
    };
    struct Case {
        int decimals;
        std::vector<Line> lines;
        double total, tax;
    };
    // 3 × 1.115 = 3.345 taxed 15% is 3.35 + 0.50 (not 3.345 + 0.50175);
    // at three decimals 2.5 × 4.3335 = 10.83375 is 10.834 and its 16% 1.733.
    const std::vector<Case> cases{
        {2, {{2, 2.5, 15, 5, 0.75, 5.75}, {3, 1.115, 15, 3.35, 0.5, 3.85}, {1, 0.125, 0, 0.13, 0, 0.13}}, 9.73, 1.25},
        {3,
         {{2.5, 4.3335, 16, 10.834, 1.733, 12.567},
          {3, 1.1155, 0, 3.347, 0, 3.347},
          {7, 0.125, 5, 0.875, 0.044, 0.919}},
         16.833,
         1.777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, total " << c.total);
        // The scale must be set before the lines are built, because orderLine() rounds as it
        // recomputes.
        const BranchScale scale(c.decimals);
        SaleOrder order;
        for (const Line& l : c.lines) {
            order.lines.push_back(orderLine(kWrap, l.quantity, l.price, l.rate));
            EXPECT_EQ(order.lines.back().priceSubtotal, l.subtotal);
            EXPECT_EQ(order.lines.back().priceTax, l.tax);
            EXPECT_EQ(order.lines.back().priceTotal, l.total);
        }
        order.sumLines();
        // The order adds the rounded lines, 5.75 + 3.85 + 0.13 = 9.73, and does not round again
        // from the raw figures. The comparison is exact, so even a tiny binary remainder from the
        // adding would fail.
        EXPECT_EQ(order.amountTotal, c.total);
        EXPECT_EQ(order.amountTax, c.tax);
    }
}

TEST_F(SaleOrderServiceTest, LineAmountsAndUnitPricesFollowTheUnit)
{
    // conversion_ratio says how many base units one unit holds. The last two rows carry a zero and
    // a text, to show how ratios that cannot be used are treated.
    const std::vector<Json> units{Json{{"id", 1}, {"name", "Units"}, {"category_id", 1}, {"conversion_ratio", 1}},
                                  Json{{"id", 2}, {"name", "Dozens"}, {"category_id", 1}, {"conversion_ratio", 12}},
                                  Json{{"id", 3}, {"name", "Broken"}, {"category_id", 1}, {"conversion_ratio", 0}},
                                  Json{{"id", 4}, {"name", "Kept"}, {"category_id", 1}, {"conversion_ratio", "x"}}};
    SaleOrderLine l = orderLine(kWrap, 2, 2.5, 15);
    EXPECT_DOUBLE_EQ(l.priceTotal, 5.75);
    // The price follows the unit, 2.5 × 12 = 30, while the quantity stays 2. The amounts are
    // recomputed as well: 2 × 30 plus 15% is 69.
    SaleOrderLines::changeUnit(l, 2, units);
    EXPECT_DOUBLE_EQ(l.priceUnit, 30.0);
    EXPECT_DOUBLE_EQ(l.quantity, 2.0);
    EXPECT_EQ(l.uomName, "Dozens");
    EXPECT_EQ(QString::number(l.priceTotal, 'f', 2), "69.00");

    // from, to, price → the converted price
    const std::vector<std::tuple<std::optional<long long>, long long, double, double>> cases{
        {1, 2, 2.5, 30.0}, {2, 1, 30.0, 2.5}, {1, 1, 7.0, 7.0}, {std::nullopt, 2, 7.0, 7.0},
        {1, 99, 7.0, 7.0}, {1, 3, 7.0, 7.0},  {3, 2, 7.0, 7.0}, {4, 2, 1.0, 12.0},
    };
    // The price is multiplied by the old unit's partner ratio: 30 per dozen is 30 × 1 / 12 = 2.5
    // per unit. With no old unit, an unknown id or a zero ratio on either side it stays as it was.
    // A ratio that is text counts as 1, so 1.0 becomes 12.0.
    for (const auto& [from, to, price, expected] : cases) {
        // In a failure message, -1 stands for a line that had no unit.
        EXPECT_DOUBLE_EQ(SaleOrderLines::convertPrice(units, from, to, price), expected)
            << (from ? *from : -1) << " to " << to;
    }
}

TEST_F(SaleOrderServiceTest, TheStockCheckCountsInTheProductsUnitAndTheTaxMenuOnlyTaxesOnTop)
{
    const std::vector<Json> units{Json{{"id", 1}, {"name", "Units"}, {"category_id", 1}, {"conversion_ratio", 1}},
                                  Json{{"id", 2}, {"name", "Dozens"}, {"category_id", 1}, {"conversion_ratio", 12}}};
    ProductItem eggs;
    eggs.id = 9;
    eggs.name = QStringLiteral("Eggs");
    eggs.type = QString::fromLatin1(ProductItem::kProduct);
    eggs.uomId = 1;
    eggs.qtyAvailable = 20;
    SaleOrderLine dozen = orderLine(9, 1, 30);
    // The line now means one dozen, while the stock of 20 is counted in single units.
    dozen.uomId = 2;
    EXPECT_FALSE(SaleOrderLines::shortOfStock({dozen}, eggs, units));  // 12 + 1 of 20
    // Both lines are added up before the one being asked for: 12 + 12 + 1 = 25, which is over 20.
    // The message gives its figures in the product's own unit.
    EXPECT_EQ(*SaleOrderLines::shortOfStock({dozen, dozen}, eggs, units),
              "Eggs (Stock: 20.00, Requested Total: 25.00)");
    // With negative stock allowed, the same request that just failed passes.
    eggs.allowNegativeStock = true;
    EXPECT_FALSE(SaleOrderLines::shortOfStock({dozen, dozen}, eggs, units));

    const std::vector<Json> taxes{
        Json{{"id", 1}, {"name", "VAT 15"}, {"amount", 15}, {"amount_type", "percent"}},
        Json{{"id", 2}, {"name", "VAT incl"}, {"amount", 5}, {"amount_type", "percent"}, {"price_include", true}},
        Json{{"id", 3}, {"name", "Fixed"}, {"amount", 2}, {"amount_type", "fixed"}},
        Json{{"id", "bad"}, {"amount", 9}},
        Json{{"id", 5}, {"name", "Reduced"}, {"amount", 7.5}},
    };
    // The tax already inside the price, the fixed amount and the row with a text id are left out.
    // A row without an amount_type counts as a percentage, which is why 7.5 is in.
    EXPECT_EQ(SaleOrderLines::taxRates(taxes), (std::vector<double>{15, 7.5}));
}

TEST_F(SaleOrderServiceTest, StageGuards)
{
    using M = SaleOrderService::Move;
    // move, stage → allowed
    const std::vector<std::tuple<M, const char*, bool>> table{
        {M::Confirm, "quotation", true},        {M::Confirm, "order", false},
        {M::Confirm, "invoice_created", false}, {M::Confirm, "cancelled", false},
        {M::Cancel, "quotation", true},         {M::Cancel, "order", true},
        {M::Cancel, "invoice_created", false},  {M::Cancel, "cancelled", true},
        {M::ResetToDraft, "cancelled", true},   {M::ResetToDraft, "quotation", false},
        {M::ResetToDraft, "order", false},      {M::ResetToDraft, "invoice_created", false},
        {M::Invoice, "quotation", true},        {M::Invoice, "order", true},
        {M::Invoice, "invoice_created", false}, {M::Invoice, "cancelled", false},
    };
    // Each pair is tried twice, once against the rule alone and once by making the move on a
    // stored order, so that the two cannot drift apart. Cancelling a cancelled order is allowed
    // and reports success.
    for (const auto& [move, stage, allowed] : table) {
        EXPECT_EQ(SaleOrderService::allows(move, QString::fromLatin1(stage)), allowed)
            << static_cast<int>(move) << " " << stage;
        const long long id = stored({orderLine(kWrap, 1, 5)}, QString::fromLatin1(stage));
        const auto before = orders.getOrderById(id)->toMap();
        // The clock moves on 30 seconds, so a refused move that still wrote a new time would
        // differ from the copy taken before. It is set back before the next order is stored.
        Clock::setFixed(now.addSecs(30));
        bool done = false;
        switch (move) {
            case M::Confirm:
                done = orders.confirmOrder(id);
                break;
            case M::Cancel:
                done = orders.cancelOrder(id);
                break;
            case M::ResetToDraft:
                done = orders.resetToDraft(id);
                break;
            case M::Invoice:
                done = orders.createInvoiceFromOrder(id).has_value();
                break;
        }
        Clock::setFixed(now);
        EXPECT_EQ(done, allowed) << stage;
        if (!allowed) {
            EXPECT_EQ(orders.getOrderById(id)->toMap(), before) << stage;  // nothing written
        }
    }
    // An unknown id is answered with false, or with no invoice id, and not with an exception.
    EXPECT_FALSE(orders.confirmOrder(999));
    EXPECT_FALSE(orders.createInvoiceFromOrder(999));
}

TEST_F(SaleOrderServiceTest, EditsAndStageChangesReadTheStoredOrder)
{
    const long long id = stored({orderLine(kWrap, 1, 5)});
    // A stage change keeps the lines an edit stored a moment before.
    const SaleOrder edited = orders.saveLines(id, {orderLine(kWrap, 3, 5, 10)});
    // 3 × 5 = 15 plus 10% tax is 16.5, so the saved order's totals are worked out again from the
    // new lines.
    EXPECT_DOUBLE_EQ(edited.amountTotal, 16.5);
    EXPECT_DOUBLE_EQ(edited.amountTax, 1.5);
    // Only the id is passed, so the move has to start from the stored order and cannot bring back
    // older lines.
    ASSERT_TRUE(orders.confirmOrder(id));
    const SaleOrder confirmed = *orders.getOrderById(id);
    EXPECT_EQ(confirmed.stage, "order");
    EXPECT_DOUBLE_EQ(confirmed.lines[0].quantity, 3.0);
    // An edit from a screen that still shows the quotation leaves the order as it is.
    try {
        orders.saveLines(id, {});
        // FAIL() leaves the test at once, so the checks after the catch are reached only when the
        // edit was refused.
        FAIL() << "an order took an edit";
    } catch (const PosError& e) {
        EXPECT_EQ(e.message(), SaleOrderService::kNotQuotation);
    }
    // The refused edit carried an empty list, so a line that is still there shows that nothing was
    // written.
    EXPECT_EQ(orders.getOrderById(id)->lines.size(), 1u);
    EXPECT_EQ(orders.getOrderById(id)->stage, "order");
}

TEST_F(SaleOrderServiceTest, NumbersNeverRepeatAfterADeletionOrFromTwoFormsAtOnce)
{
    EXPECT_EQ(orders.generateOrderNumber(), "SO/2026/001");
    // Two forms open at once are both offered 001; storing takes the number anew.
    SaleOrder first = quotation({orderLine(kWrap, 1, 5)});
    // Nothing was stored in between, so this one is offered the same number as the first.
    SaleOrder second = quotation({orderLine(kWrap, 1, 5)});
    EXPECT_EQ(first.name, second.name);
    const long long a = orders.createOrder(first, SaleOrderService::Numbering::TakeNext);
    const long long b = orders.createOrder(second, SaleOrderService::Numbering::TakeNext);
    EXPECT_EQ(orders.getOrderById(a)->name, "SO/2026/001");
    EXPECT_EQ(orders.getOrderById(b)->name, "SO/2026/002");
    const long long c = stored({});
    EXPECT_EQ(orders.getOrderById(c)->name, "SO/2026/003");
    // The deleted order held the highest number. The next one is still 004, so numbers come from a
    // counter that remembers 003 and not from the rows that are left.
    ASSERT_TRUE(orders.deleteOrder(c));
    EXPECT_EQ(orders.generateOrderNumber(), "SO/2026/004");
    // A typed number of the series moves the counter past it.
    SaleOrder typed = quotation({});
    typed.name = QStringLiteral("SO/2026/010");
    // AsGiven keeps the typed name. Its 010 is above the counter, which moves up to it, so the
    // next suggestion is 011.
    orders.createOrder(typed, SaleOrderService::Numbering::AsGiven);
    EXPECT_EQ(orders.generateOrderNumber(), "SO/2026/011");
}

TEST_F(SaleOrderServiceTest, NumbersStartAboveOrdersStoredWithoutTheCounter)
{
    // These rows bypass the service, so no counter exists yet and the first number has to be found
    // from the names.
    store.appendRecords(SaleOrderService::kTable,
                        {Json{{"id", 1}, {"name", "SO/2025/007"}}, Json{{"id", 7}, {"name", "Typed by hand"}}});
    // The running number goes on across years: 007 of 2025 is followed by 008 under 2026. A name
    // outside the series is passed over.
    EXPECT_EQ(orders.generateOrderNumber(), "SO/2026/008");
    // This 8 is the new row's id, one above the highest stored id of 7; that it equals the
    // number's 008 is chance.
    EXPECT_EQ(stored({}), 8);
}

TEST_F(SaleOrderServiceTest, TheInvoiceOfAnOrderCarriesItsLinesAndMarksItInOneUnit)
{
    SaleOrderLine dozen = orderLine(kWrap, 2, 30, 15);
    dozen.uomId = 2;
    dozen.uomName = QStringLiteral("Dozens");
    // The shirt is sold as a variant, and its line names the variant as product as well. The
    // invoice has to sort out the two, as checked below.
    const long long id = stored({dozen, orderLine(kShirtLarge, 1, 20, 0, kShirtLarge)});
    ASSERT_TRUE(orders.confirmOrder(id));
    const auto invoiceId = orders.createInvoiceFromOrder(id);
    ASSERT_TRUE(invoiceId);
    // The order is read after the invoicing, since the stage and the invoice id are written to the
    // stored row.
    const SaleOrder order = *orders.getOrderById(id);
    EXPECT_EQ(order.stage, "invoice_created");
    EXPECT_EQ(order.invoiceId, invoiceId);
    const CustomerInvoice invoice = *invoices.getInvoiceById(*invoiceId);
    EXPECT_EQ(invoice.name, "INV/2026/001");
    EXPECT_TRUE(invoice.isDraft());
    EXPECT_EQ(invoice.sourceSaleOrderId, id);
    EXPECT_EQ(invoice.sourceSaleOrderName, order.name);
    EXPECT_DOUBLE_EQ(invoice.amountTotal, order.amountTotal);
    ASSERT_EQ(invoice.lines.size(), 2u);
    // The line goes over in the unit it was sold in: 2 dozens at 30, not 24 units at 2.5.
    EXPECT_EQ(invoice.lines[0].uomId, 2);
    EXPECT_DOUBLE_EQ(invoice.lines[0].quantity, 2.0);
    EXPECT_DOUBLE_EQ(invoice.lines[0].priceUnit, 30.0);
    EXPECT_EQ(invoice.lines[1].productId, kShirt);  // the variant's template
    EXPECT_EQ(invoice.lines[1].variantId, kShirtLarge);

    // Deleting the order leaves its invoice.
    ASSERT_TRUE(orders.deleteOrder(id));
    EXPECT_TRUE(invoices.getInvoiceById(*invoiceId));
}

TEST_F(SaleOrderServiceTest, AnInvoiceAlreadyNamingTheOrderOrAFailedMarkLeavesNoSecondInvoice)
{
    const long long named = stored({orderLine(kWrap, 1, 5)}, QStringLiteral("order"));
    // This invoice names the order, but the order knows nothing of it and its stage still allows
    // invoicing. The refusal must therefore come from looking through the invoices.
    CustomerInvoice earlier;
    earlier.name = QStringLiteral("INV/2026/050");
    earlier.sourceSaleOrderId = named;
    invoices.createInvoice(earlier);
    // The refusal is an empty result without an exception, and the order is not marked.
    EXPECT_FALSE(orders.createInvoiceFromOrder(named));
    EXPECT_EQ(stageOf(named), "order");
    EXPECT_EQ(store.countRecords(CustomerInvoiceService::kTable), 1u);

    const long long id = stored({orderLine(kWrap, 1, 5)}, QStringLiteral("order"));
    // Read after the earlier invoice and before the failing attempt, so it is the value the
    // counter has to return to.
    const auto counter = store.migrationState(QString::fromLatin1(CustomerInvoiceService::kHighestNumberKey));
    // Marking the order is an update of the order's row, so the invoicing breaks at that step and
    // throws.
    failWrites(SaleOrderService::kTable, "UPDATE");
    EXPECT_ANY_THROW(orders.createInvoiceFromOrder(id));
    // Only the earlier invoice is left. The new invoice, the order's mark and the invoice number
    // are kept or undone together, so the failure does not use up a number either.
    EXPECT_EQ(store.countRecords(CustomerInvoiceService::kTable), 1u);
    EXPECT_EQ(stageOf(id), "order");
    EXPECT_EQ(store.migrationState(QString::fromLatin1(CustomerInvoiceService::kHighestNumberKey)), counter);
}

TEST_F(SaleOrderServiceTest, ChangesNeedTheQuotationsRight)
{
    // Stored while the fixture's first user is still signed in; the clerk set below could not
    // create it.
    const long long id = stored({orderLine(kWrap, 1, 5)});
    User clerk;
    clerk.id = 2;
    clerk.username = QStringLiteral("clerk");
    graph.signedInUser.set(clerk);
    // The right is checked ahead of the stage: a quotation cannot be reset to draft anyway, yet
    // the call throws for the missing right instead of returning false.
    const std::vector<std::function<void()>> changes{
        [&] { orders.createOrder(quotation({})); },
        [&] { orders.saveLines(id, {}); },
        [&] { orders.confirmOrder(id); },
        [&] { orders.cancelOrder(id); },
        [&] { orders.resetToDraft(id); },
        [&] { orders.createInvoiceFromOrder(id); },
        [&] { orders.deleteOrder(id); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        try {
            changes[i]();
            // ADD_FAILURE() does not leave the test, so the remaining changes are still tried and
            // the index tells which one passed.
            ADD_FAILURE() << "change " << i << " passed";
        } catch (const PosError& e) {
            EXPECT_EQ(e.message(), SaleOrderService::kNoRight) << i;
        }
    }
    EXPECT_EQ(stageOf(id), "quotation");
    EXPECT_EQ(store.countRecords(SaleOrderService::kTable), 1u);
}

TEST_F(SaleOrderServiceTest, TheListPagesEachTabNewestFirstWithItsSearch)
{
    const std::vector<std::pair<const char*, const char*>> made{{"quotation", "Mona"},
                                                                {"order", "Omar"},
                                                                {"invoice_created", "Mona"},
                                                                {"cancelled", "Sara"},
                                                                {"quotation", "Sara"}};
    for (std::size_t i = 0; i < made.size(); ++i) {
        SaleOrder o = quotation({}, QString::fromUtf8(made[i].second));
        o.stage = QString::fromLatin1(made[i].first);
        // Each order is dated a day after the one before, so the newest first is also the highest
        // number first.
        o.orderDate = now.addDays(static_cast<int>(i));
        orders.createOrder(o, SaleOrderService::Numbering::TakeNext);
    }
    // Joining the names into one text checks both which orders are listed and in what order.
    const auto names = [&](SaleOrderService::Tab tab, const QString& search) {
        SaleOrderService::ListQuery q;
        q.tab = tab;
        q.search = search;
        QStringList out;
        for (const auto& o : orders.listPage(q).orders) out << o.name;
        return out.join(QLatin1Char(' '));
    };
    using T = SaleOrderService::Tab;
    EXPECT_EQ(names(T::Quotations, {}), "SO/2026/005 SO/2026/001");
    // Invoiced orders stay in this tab next to the confirmed ones; they have no tab of their own.
    EXPECT_EQ(names(T::Orders, {}), "SO/2026/003 SO/2026/002");
    EXPECT_EQ(names(T::Cancelled, {}), "SO/2026/004");
    // The search looks at the customer and the number, takes a part of either and ignores case.
    EXPECT_EQ(names(T::Quotations, QStringLiteral("sara")), "SO/2026/005");
    EXPECT_EQ(names(T::Orders, QStringLiteral("so/2026/00")), "SO/2026/003 SO/2026/002");
    // The trailing space is part of the search and is not trimmed, so it finds nothing, while the
    // same word without it counts one order below.
    EXPECT_EQ(names(T::Orders, QStringLiteral("mona ")), "");
    // Mona also has a quotation, but the count stays within the tab.
    EXPECT_EQ(orders.countMatching(T::Orders, QStringLiteral("mona")), 1u);

    SaleOrderService::ListQuery first;
    first.tab = T::Orders;
    first.limit = 1;
    const auto page = orders.listPage(first);
    // With two orders in the tab and a limit of one, the page has to say where the next one
    // begins. Passing that back as after gives the older order, without repeating 003.
    ASSERT_TRUE(page.next);
    first.after = page.next;
    EXPECT_EQ(orders.listPage(first).orders.at(0).name, "SO/2026/002");
}
