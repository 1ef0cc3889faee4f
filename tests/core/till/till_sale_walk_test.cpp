/*
 * Sells products on a till whose store holds a small catalogue and follows each sale into what it
 * leaves behind. start() builds a screen state and a cart over the stored data, the tests add
 * goods through the cart or the search field, and pay() waits for the queued saves and completes
 * the order. The stored order, the stock, the journal entries and the reports are then read back
 * from the services. start() has to run after a change of settings or tables, and before variant()
 * or pay(), which use the state it makes.
 */
#include "core/accounting/journal_entry_service.h"
#include "core/checkout/line_tax.h"
#include "core/l10n/localizations_scope.h"
#include "core/shifts/shift_figures.h"
#include "core/till/till_cart.h"
#include "till_fixture.h"

#include <map>

// A first day's sales walked from the till's catalogue through the cart and
// the completion to the stock, the ledger and the reports, on a fresh till:
// the seeded Service Item is product 1, so the ids of a template's first
// variants are also the ids of other products.
namespace {

// Variant ids 1 and 2 are also the product ids of the Service Item and Cola. Code that mixed up
// the two kinds of id would touch a real but wrong record, which the tests can see, instead of
// finding none.
struct TillSaleWalkTest : TillFixture {
    static constexpr long long kServiceItem = 1;
    static constexpr long long kCola = 2;
    static constexpr long long kShirt = 3;
    static constexpr long long kShirtSmall = 1;
    static constexpr long long kShirtMedium = 2;
    static constexpr long long kWater = 4;  // names the ERP's tax 7

    std::unique_ptr<VaxelPOSScreenState> state;
    std::unique_ptr<TillCart> cart;
    QStringList messages;

    void SetUp() override
    {
        TillFixture::SetUp();
        store.writeTable("products",
                         {Json{{"id", kServiceItem},
                               {"name", "Service Item"},
                               {"default_code", "SERVICE"},
                               {"barcode", "SERVICE001"},
                               {"type", "service"},
                               {"list_price", 0.0},
                               {"allow_negative_stock", 1}},
                          Json{{"id", kCola}, {"name", "Cola"}, {"type", "consu"}, {"list_price", 5.5}},
                          Json{{"id", kShirt}, {"name", "T-Shirt"}, {"type", "consu"}, {"list_price", 40.0}},
                          Json{{"id", kWater},
                               {"name", "Water"},
                               {"type", "consu"},
                               {"list_price", 2.0},
                               {"allow_negative_stock", 1},
                               {"tax_odoo_ids", {7}}}});
        store.writeTable("product_variants", {Json{{"id", kShirtSmall},
                                                   {"name", "T-Shirt Small"},
                                                   {"product_tmpl_id", kShirt},
                                                   {"default_code", "TS-S"},
                                                   {"barcode", "7472846357014"}},
                                              Json{{"id", kShirtMedium},
                                                   {"name", "T-Shirt Medium"},
                                                   {"product_tmpl_id", kShirt},
                                                   {"default_code", "TS-M"},
                                                   {"barcode", "7472846357021"}}});
        // Stock comes in through moves, so qty_available is counted by the service and not written
        // by hand: 20 colas, and 10 of each shirt variant. The tests expect what is left of these,
        // such as 14 colas after 6 are sold.
        moves.createMove(QStringLiteral("adjustment"), std::nullopt, kCola, QStringLiteral("Cola"), 20);
        for (const auto& [variant, name] :
             {std::pair{kShirtSmall, "T-Shirt Small"}, {kShirtMedium, "T-Shirt Medium"}}) {
            ProductMoveService::MoveOptions options;
            options.variantId = variant;
            options.variantName = QString::fromUtf8(name);
            moves.createMove(QStringLiteral("adjustment"), std::nullopt, kShirt, QString::fromUtf8(name), 10, options);
        }
    }

    // A till on the open shift (opened by the first start), its catalogue
    // loaded as the settings stand now.
    VaxelPOSScreenState& start()
    {
        // Just the first call signs in and opens a shift. Later calls in the same test go on with
        // the open one, so a test that loops can call start() once for each case.
        if (!sessions.getCurrentSession()) {
            signIn({QStringLiteral("pos_access")});
            openShift();
        }
        // The cart refers to the state, so it has to go first.
        cart.reset();
        state.reset();
        state = std::make_unique<VaxelPOSScreenState>(services());
        // Connected before start(), so messages sent while it runs are kept too.
        QObject::connect(state.get(), &VaxelPOSScreenState::message,
                         [this](const QString& text, VaxelPOSScreenState::MessageKind, int) { messages << text; });
        state->start();
        EXPECT_TRUE(settle(*state));
        // Tests use the current order and the catalogue at once, so both must be there. Exactly
        // one tab also shows that no draft of an earlier case is left over.
        EXPECT_TRUE(waitFor([&] { return state->orders().size() == 1 && !state->catalog().empty(); }));
        cart = std::make_unique<TillCart>(*state, uoms);
        return *state;
    }

    // The variant's entry as the variant picker hands it on.
    Json variant(long long id)
    {
        const auto found = state->catalog().findVariant(id);
        EXPECT_TRUE(found) << id;
        return found ? state->catalog().variantEntry(*found) : Json::object();
    }

    // Pays the current order in cash and gives it as stored.
    PosOrder pay()
    {
        // The cart's lines are saved by queued jobs. Without this wait the order read from the
        // store could still lack the last ones and be paid short.
        EXPECT_TRUE(settle(*state));
        PosOrder order = *orders.getOrderById(*state->currentOrder().id);
        order.state = QStringLiteral("paid");
        PosPaymentLine cash;
        cash.paymentMethod = QStringLiteral("Cash");
        cash.amount = order.amountTotal;
        order.payments = {cash};
        order.amountPaid = order.amountTotal;
        EXPECT_TRUE(orders.updateOrder(*order.id, order));
        // Read again after the update, so the caller sees what the service stored and not this
        // local copy.
        return *orders.getOrderById(*order.id);
    }

    double onHandOfVariant(long long id)
    {
        return store.findRecord("product_variants", id).value().value("qty_available", 0.0);
    }

    // The sales entry of the order: its lines' credits by account code.
    std::map<std::string, double> saleCredits(long long orderId)
    {
        // Credits of the same account add up over all entries and lines of the order; an order
        // without entries gives an empty map.
        std::map<std::string, double> credits;
        for (const JournalEntry& entry : graph.journalEntries.getEntriesByReference(orderId)) {
            EXPECT_TRUE(entry.isBalanced());
            for (const auto& line : entry.lines) credits[line.accountCode.toStdString()] += line.credit;
        }
        return credits;
    }
};

// Six colas at 5.50 make 33.00 and two shirts at 40.00 make 80.00. The sale mixes a plain product
// with two variants of one template, so a report that counted by template alone would join the
// shirts into one row of 80.00.
TEST_F(TillSaleWalkTest, AVariantsLineNamesItsTemplateAndMovesTheVariantsStockAndReportsCountItApart)
{
    start();
    cart->addItemToCart(state->findProductData(kCola)->toMap(), 6);
    cart->addItemToCart(variant(kShirtSmall));
    cart->addItemToCart(variant(kShirtMedium));
    const PosOrder sale = pay();
    ASSERT_EQ(sale.state, "paid");

    // The lines: Cola names itself; the variants name their template and themselves.
    ASSERT_EQ(sale.lines.size(), 3u);
    EXPECT_EQ(sale.lines[0].productId, kCola);
    EXPECT_FALSE(sale.lines[0].variantId);
    for (const auto& [at, id] : {std::pair{1, kShirtSmall}, {2, kShirtMedium}}) {
        EXPECT_EQ(sale.lines[at].productId, kShirt);
        EXPECT_EQ(sale.lines[at].variantId, id);
    }

    // The stock: each variant lost one, Cola six, the Service Item nothing.
    EXPECT_DOUBLE_EQ(onHandOfVariant(kShirtSmall), 9);
    EXPECT_DOUBLE_EQ(onHandOfVariant(kShirtMedium), 9);
    EXPECT_DOUBLE_EQ(store.findRecord("products", kCola).value().value("qty_available", 0.0), 14);
    // The small shirt's variant id is 1, the Service Item's product id, so a move booked under the
    // wrong kind of id would turn up here.
    EXPECT_TRUE(store.findRecords("product_moves", "product_id", Json(kServiceItem)).empty());

    // The ledger: 33.00 of Cola and 80.00 of shirts, untaxed.
    const auto credits = saleCredits(*sale.id);
    double sales = 0;
    // Account 2200 takes the tax, so leaving it out sums just the sales: 33 + 80 = 113.
    for (const auto& [code, credit] : credits) sales += code == "2200" ? 0 : credit;
    EXPECT_NEAR(sales, 113, 1e-9);

    // The shift's sales report and the dashboard's best sellers count each apart.
    const std::vector<Json> breakdown = sessions.figures().getSessionProductBreakdown(sale.sessionId);
    ASSERT_EQ(breakdown.size(), 3u);
    std::map<std::string, std::pair<double, double>> byName;
    for (const Json& row : breakdown)
        byName[row["product_name"].get<std::string>()] = {row["quantity"].get<double>(), row["total"].get<double>()};
    EXPECT_EQ(byName["Cola"], std::make_pair(6.0, 33.0));
    EXPECT_EQ(byName["T-Shirt Small"], std::make_pair(1.0, 40.0));
    EXPECT_EQ(byName["T-Shirt Medium"], std::make_pair(1.0, 40.0));

    const std::vector<Json> top = orders.getTopSellingProducts();
    // The place matters here: Cola leads with 6 sold, the variants follow with 1 each. A variant's
    // row keeps the template in id and names itself in variant_id, which Cola's row does not have
    // at all.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0]["name"], "Cola");
    EXPECT_DOUBLE_EQ(top[0]["qty"].get<double>(), 6);
    EXPECT_DOUBLE_EQ(top[0]["revenue"].get<double>(), 33);
    EXPECT_FALSE(top[0].contains("variant_id"));
    for (const auto& [at, id, name] :
         {std::tuple{1, kShirtSmall, "T-Shirt Small"}, std::tuple{2, kShirtMedium, "T-Shirt Medium"}}) {
        EXPECT_EQ(top[at]["name"], name);
        EXPECT_EQ(top[at]["id"], kShirt);
        EXPECT_EQ(top[at]["variant_id"], id);
        EXPECT_DOUBLE_EQ(top[at]["revenue"].get<double>(), 40);
    }
}

TEST_F(TillSaleWalkTest, TheDefaultTaxIsChargedOnceOnATillWithoutTheErpsTaxes)
{
    struct Case {
        const char* what;
        bool enabled;
        double rate;
        bool included;
        bool erpTaxes;  // the ERP's sale tax of 5 percent on top, named by the water
        // Two colas at 5.75 and a water at 2.00: each line without and with
        // tax, and the order's tax.
        double colaExcl, colaIncl, waterIncl, tax;
    };
    // The tax is rounded for each line, then summed. Included at 15 percent, 11.50 / 1.15 = 10.00
    // leaves 1.50, and 2.00 / 1.15 rounds to 1.74 and leaves 0.26, together 1.76. Added on top,
    // 1.725 rounds to 1.73 and the water gives 0.30, together 2.03. With the ERP's tax the water
    // alone pays, 5 percent of 2.00 = 0.10, though the till's own rate is still enabled.
    const Case cases[] = {
        {"included in the price", true, 15, true, false, 10.00, 11.50, 2.00, 1.76},
        {"added to the price", true, 15, false, false, 11.50, 13.23, 2.30, 2.03},
        {"tax not enabled", false, 15, true, false, 11.50, 11.50, 2.00, 0},
        {"a rate of 0", true, 0, true, false, 11.50, 11.50, 2.00, 0},
        // With the ERP's taxes each product has its own, or none.
        {"the ERP's taxes", true, 15, true, true, 11.50, 11.50, 2.10, 0.10},
    };
    store.mergeRecord("products", kCola, Json{{"list_price", 5.75}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.setTaxEnabled(c.enabled);
        settings.setTaxRate(c.rate);
        settings.setTaxIncluded(c.included);
        store.writeTable("taxes", c.erpTaxes
                                      ? std::vector<Json>{Json{{"id", 7}, {"amount", 5}, {"type_tax_use", "sale"}}}
                                      : std::vector<Json>{});
        // A new state reads the settings and taxes just written. The order of the case before is
        // paid, so a fresh draft takes its place.
        start();
        cart->addItemToCart(state->findProductData(kCola)->toMap(), 2);
        cart->addItemToCart(state->findProductData(kWater)->toMap(), 1);
        const PosOrder sale = pay();
        ASSERT_EQ(sale.lines.size(), 2u);
        const PosOrderLine& cola = sale.lines[0];
        EXPECT_DOUBLE_EQ(cola.taxRate, c.enabled && !c.erpTaxes ? c.rate : 0);
        EXPECT_DOUBLE_EQ(cola.priceSubtotal, c.colaExcl);
        EXPECT_DOUBLE_EQ(cola.priceSubtotalIncl, c.colaIncl);
        EXPECT_DOUBLE_EQ(sale.lines[1].priceSubtotalIncl, c.waterIncl);
        EXPECT_NEAR(sale.amountTax, c.tax, 1e-9);
        EXPECT_NEAR(sale.amountTotal, c.colaIncl + c.waterIncl, 1e-9);
        // The ledger books the tax the lines carry, once, and balances.
        const auto credits = saleCredits(*sale.id);
        EXPECT_NEAR(credits.count("2200") ? credits.at("2200") : 0.0, c.tax, 1e-9);
        double sales = 0;
        for (const auto& [code, credit] : credits) sales += code == "2200" ? 0 : credit;
        // Sales without tax plus the tax must give the order's total; a tax booked twice or left
        // inside the sales would break the sum.
        EXPECT_NEAR(sales + c.tax, sale.amountTotal, 1e-9);
    }
}

TEST_F(TillSaleWalkTest, AVariantsBarcodeOrCodeAddsTheVariantsLine)
{
    struct Case {
        const char* what;
        bool submitted;  // Enter in the search field, else typed there
        const char* text;
        long long variant;
    };
    // Typing a complete code adds the line without Enter. The texts "ts-m" and " TS-S " show that
    // case and outer blanks do not count.
    const Case cases[] = {
        {"the barcode, typed", false, "7472846357014", kShirtSmall},
        {"the barcode, entered", true, "7472846357021", kShirtMedium},
        {"the code, typed", false, "ts-m", kShirtMedium},
        {"the code in capitals, entered", true, " TS-S ", kShirtSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        if (c.submitted) {
            state->handleSearchSubmit(QString::fromUtf8(c.text));
        } else {
            EXPECT_TRUE(state->searchTextChanged(QString::fromUtf8(c.text)));
        }
        ASSERT_TRUE(settle(*state));
        const PosOrder stored = *orders.getOrderById(*state->currentOrder().id);
        ASSERT_EQ(stored.lines.size(), 1u);
        EXPECT_EQ(stored.lines[0].productId, kShirt);
        EXPECT_EQ(stored.lines[0].variantId, c.variant);
        EXPECT_EQ(stored.lines[0].productName, c.variant == kShirtSmall ? "T-Shirt Small" : "T-Shirt Medium");
        EXPECT_DOUBLE_EQ(stored.lines[0].priceUnit, 40);
        EXPECT_TRUE(state->searchQuery().isEmpty());
        orders.deleteOrder(*stored.id);  // the next case starts on a new draft
    }
    // A variant's code, half typed, shows its product in the grid.
    start();
    // These eleven digits begin both variants' barcodes. Neither is complete, so no line is added,
    // and both matches belong to one template, so the grid shows a single product.
    EXPECT_FALSE(state->searchTextChanged(QStringLiteral("74728463570")));
    ASSERT_TRUE(settle(*state));
    ASSERT_EQ(state->visibleProducts().size(), 1u);
    // visibleProducts() holds places in the catalogue, not product ids.
    EXPECT_EQ(state->catalog().at(state->visibleProducts()[0]).name, "T-Shirt");
}

TEST_F(TillSaleWalkTest, ACodeNoProductHasIsAnsweredInTheTillsLanguage)
{
    start();
    // The state was started before the language was set, so the message has to be worded when it
    // is sent.
    LocalizationsScope arabic(state.get(), QLocale(QLocale::Arabic));
    state->handleSearchSubmit(QStringLiteral("999"));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), QStringLiteral("المنتج غير موجود: 999"));
}

TEST_F(TillSaleWalkTest, TheServiceItemIsNotOfferedForSale)
{
    start();
    // Three ways to the item are tried: its id, its own barcode and a walk through the catalogue.
    // It is stored like the other products, so its absence comes from the loading and not from
    // missing data.
    EXPECT_EQ(state->findProductData(kServiceItem), nullptr);
    state->handleSearchSubmit(QStringLiteral("SERVICE001"));
    ASSERT_TRUE(settle(*state));
    EXPECT_TRUE(state->currentCart().empty());
    for (std::size_t i = 0; i < state->catalog().size(); ++i) EXPECT_NE(state->catalog().at(i).name, "Service Item");
}

}  // namespace
