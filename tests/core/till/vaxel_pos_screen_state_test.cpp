/*
 * Drives the till's screen state, and the queue that saves its orders, against real services on a
 * temporary store. A typical test stores products or drafts, signs in, starts a state and compares
 * what it shows with what the store holds. Loads, filters and saves end on other threads and
 * answer through the event loop, so a test has to run that loop, as settle() and waitFor() do,
 * before it looks. The tests of overlapping loads swap in a catalogue reader that can be held,
 * which settles the order in which loads end.
 */
#include "core/cloud_sync/catalog_sync_service.h"
#include "core/data/app_database.h"
#include "support/branch_scale.h"
#include "till_fixture.h"

#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <future>
#include <numeric>
#include <set>

namespace {

struct StateTest : TillFixture {
    std::unique_ptr<VaxelPOSScreenState> state;
    std::vector<QString> messages;

    // Replaces the state of an earlier call, so a test may start several in turn. The reader and
    // the message hook are in place before start(), which already begins the first load. Pass
    // settled as false when that load is held, or the wait would run into its time limit.
    VaxelPOSScreenState& startState(VaxelPOSScreenState::CatalogReader reader = {}, bool settled = true)
    {
        state = std::make_unique<VaxelPOSScreenState>(services());
        QObject::connect(
            state.get(), &VaxelPOSScreenState::message,
            [this](const QString& text, VaxelPOSScreenState::MessageKind, int) { messages.push_back(text); });
        state->setCatalogReader(std::move(reader));
        state->start();
        if (settled) {
            EXPECT_TRUE(settle(*state));
        }
        return *state;
    }

    // Reads the store's catalogue; the reads numbered in `held` wait until
    // release() (one, two, ...).
    VaxelPOSScreenState::CatalogReader readerHolding(std::set<int> held)
    {
        return [this, held] {
            // Counts from one. The store is read before the wait, so a held read brings back the
            // figures as they stood when it began; this is how the tests get a late answer with
            // old data.
            const int read = ++reads;
            TillCatalog catalog = TillCatalog::load(products, store, stock);
            if (held.count(read)) released.wait();
            return catalog;
        };
    }
    // May run once in a test: a promise takes its value a single time and throws on a second.
    void release() { releaser.set_value(); }
    // The jobs of the thread pool have ended and their results are applied.
    static void drainPool()
    {
        // Waiting for the pool just ends the work; the results are posted to this thread. Several
        // rounds let an event that posts another one be followed up.
        QThreadPool::globalInstance()->waitForDone();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    std::atomic<int> reads{0};
    std::promise<void> releaser;
    // Must stay below the promise, since members are set up in the order they are declared. It is
    // shared so that several held reads can wait for the one release.
    std::shared_future<void> released = releaser.get_future().share();

    double shownQuantity(long long id) const
    {
        const TillProduct* product = state->findProductData(id);
        // -1 stands for a product that is not in the catalogue, apart from a real 0.
        return product ? product->qtyAvailable : -1;
    }

    // The base waits for the pool without a limit, so a read still held would hang the test. The
    // wait of zero seconds asks whether release() has already run, as a second one would throw.
    void TearDown() override
    {
        // A read still held is let go before the services end.
        if (released.wait_for(std::chrono::seconds(0)) != std::future_status::ready) release();
        TillFixture::TearDown();
    }

    void putProducts(const std::vector<Json>& rows) { store.writeTable("products", rows); }

    std::vector<QString> names() const
    {
        std::vector<QString> out;
        for (const auto& order : state->orders()) out.push_back(order.name);
        return out;
    }
};

}  // namespace

// The user has another right and a shift is open, so the missing pos_access alone must stop the
// state. The last check shows that no draft was written either.
TEST_F(StateTest, WithoutTheTillRightNothingHappens)
{
    signIn({QStringLiteral("dashboard")});
    const long long shift = openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}}});
    VaxelPOSScreenState& s = startState();
    EXPECT_FALSE(s.hasAccess());
    EXPECT_FALSE(s.currentSession());
    EXPECT_TRUE(s.orders().empty());
    EXPECT_EQ(s.catalog().size(), 0u);
    EXPECT_TRUE(orders.getOrdersBySession(shift).empty());
}

TEST_F(StateTest, AnOpenShiftWithoutDraftsGetsOne)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    VaxelPOSScreenState& s = startState();
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 1; }));
    EXPECT_EQ(s.currentOrderIndex(), 0);
    EXPECT_EQ(s.currentOrder().state, "draft");
    EXPECT_EQ(s.currentOrder().sessionId, shift);
    // The clock stands still on 5 March 2024, so the name's date and its first number are known.
    EXPECT_TRUE(s.currentOrder().name.endsWith(QStringLiteral("20240305-0001")));
    EXPECT_EQ(orders.getDraftOrders(shift).size(), 1u);
    EXPECT_EQ(messages.back(), QStringLiteral("New order ") + s.currentOrder().name + QStringLiteral(" created"));
}

TEST_F(StateTest, StoredDraftsBecomeTabsTheFirstCurrent)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    storeDraft(shift, "A", 2);
    storeDraft(shift, "B");
    storeDraft(shift, "C", 1);
    VaxelPOSScreenState& s = startState();
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 3; }));
    EXPECT_EQ(names(), (std::vector<QString>{"A", "B", "C"}));
    EXPECT_EQ(s.currentOrderIndex(), 0);
    EXPECT_EQ(s.currentCart().size(), 2u);
    EXPECT_EQ(orders.getDraftOrders(shift).size(), 3u);  // no extra draft
}

TEST_F(StateTest, WithoutAShiftThereAreNoOrders)
{
    signIn({QStringLiteral("pos_access")});
    VaxelPOSScreenState& s = startState();
    EXPECT_TRUE(s.orders().empty());
    // With no tab, asking for the order itself throws, while the cart and the total answer as
    // empty.
    EXPECT_THROW((void)s.currentOrder(), PosError);
    EXPECT_TRUE(s.currentCart().empty());
    EXPECT_EQ(s.currentTotal(), 0.0);
    s.createNewOrder();
    EXPECT_EQ(messages.back(), QStringLiteral("Please open a session first"));
    EXPECT_TRUE(orders.getAllOrders().empty());
}

TEST_F(StateTest, DeletingATabKeepsTheRightOneCurrent)
{
    struct Case {
        int current;
        int deleted;
        std::vector<QString> left;
        int nowCurrent;
    };
    // With B current, deleting A moves B to place 0; deleting B itself falls back to the tab
    // before it, A at 0; deleting C leaves place 1 alone. When the first tab is current and
    // deleted there is none before it, so the next one, B, takes place 0.
    const std::vector<Case> cases{
        {1, 0, {"B", "C"}, 0}, {1, 1, {"A", "C"}, 0}, {1, 2, {"A", "B"}, 1}, {0, 0, {"B", "C"}, 0}};
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    for (const auto& c : cases) {
        for (const auto& order : orders.getDraftOrders(shift)) orders.deleteOrder(*order.id);
        storeDraft(shift, "A");
        storeDraft(shift, "B");
        storeDraft(shift, "C");
        VaxelPOSScreenState& s = startState();
        ASSERT_TRUE(waitFor([&] { return s.orders().size() == 3; }));
        s.setConfirm([](const QString& title, const QString& text) {
            EXPECT_EQ(title, "Delete Order");
            EXPECT_TRUE(text.startsWith("Delete "));
            return true;
        });
        s.selectOrder(c.current);
        s.deleteOrder(c.deleted);
        ASSERT_TRUE(waitFor([&] { return s.orders().size() == 2; }));
        EXPECT_EQ(names(), c.left);
        EXPECT_EQ(s.currentOrderIndex(), c.nowCurrent);
        EXPECT_EQ(orders.getDraftOrders(shift).size(), 2u);
    }
}

TEST_F(StateTest, TheLastTabAndAnAnsweredNoStay)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    VaxelPOSScreenState& s = startState();
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 1; }));
    // The question is answered with yes, so the refusal below comes from the rule on the last tab
    // and not from the user.
    s.setConfirm([](const QString&, const QString&) { return true; });
    s.deleteOrder(0);
    EXPECT_EQ(messages.back(), QStringLiteral("Cannot delete the last order"));
    s.createNewOrder();
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 2; }));
    s.setConfirm([](const QString&, const QString&) { return false; });
    s.deleteOrder(1);
    EXPECT_TRUE(settle(s));
    EXPECT_EQ(s.orders().size(), 2u);
    EXPECT_EQ(orders.getDraftOrders(shift).size(), 2u);
}

// A tab whose order was paid behind the screen's back (another till window
// completed the same order) stays, with the refusal shown.
TEST_F(StateTest, ATabWhoseOrderWasPaidMeanwhileIsNotDeleted)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    storeDraft(shift, "A");
    const long long paid = storeDraft(shift, "B");
    VaxelPOSScreenState& s = startState();
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 2; }));
    // Written to the table directly, so the state keeps its own copy of B as a draft and the
    // refusal has to come from the stored order.
    ASSERT_TRUE(store.mergeRecord(PosOrderService::kTable, paid, Json{{"state", "paid"}}));
    s.setConfirm([](const QString&, const QString&) { return true; });
    s.deleteOrder(1);
    EXPECT_TRUE(settle(s));
    EXPECT_EQ(s.orders().size(), 2u);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), QString::fromLatin1(PosOrderService::kSaleNotDeleted));
    EXPECT_TRUE(orders.getOrderById(paid));
}

TEST_F(StateTest, ADraftWithGoodsNeedsTheDeleteRight)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    storeDraft(shift, "A", 1);
    storeDraft(shift, "B");
    VaxelPOSScreenState& s = startState();
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 2; }));
    bool asked = false;
    // The lambda assigns and returns true, so it both records the question and says yes to it. The
    // right is checked before the question, so it must not run for the draft with goods.
    s.setConfirm([&](const QString&, const QString&) { return asked = true; });
    s.deleteOrder(0);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(messages.back().contains("permission to delete orders"));
    s.deleteOrder(1);  // an empty draft needs no right
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 1; }));
    EXPECT_EQ(names(), std::vector<QString>{"A"});
}

TEST_F(StateTest, SwitchingTabsFollowsTheOrdersDelivery)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    storeDraft(shift, "A");
    PosOrder delivered;
    delivered.name = "B";
    delivered.sessionId = shift;
    delivered.dateOrder = Clock::now();
    delivered.forDelivery = true;
    delivered.deliveryFee = 12.5;
    orders.createOrder(delivered);
    VaxelPOSScreenState& s = startState();
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 2; }));
    // Half-typed input belongs to the tab left behind and must not land on the next order's lines.
    s.setPendingInput("12");
    s.selectOrder(1);
    EXPECT_TRUE(s.isDelivery());
    EXPECT_EQ(s.deliveryFeeText(), "12.5");
    EXPECT_EQ(s.pendingInput(), "");
    EXPECT_FALSE(s.selectedPartner());
    s.selectOrder(0);
    EXPECT_FALSE(s.isDelivery());
    EXPECT_EQ(s.deliveryFeeText(), "");
    s.setDeliveryFee(5);
    EXPECT_EQ(s.deliveryFeeText(), "5.0");
}

TEST_F(StateTest, TypingAnExactCodeAddsUnlessALongerCodeBeginsWithIt)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    // Tea's code "1" begins Coffee's barcode "12". Water has no code of its own, just the barcode
    // of one of its units, and no price.
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"default_code", "1"}, {"list_price", 2.5}},
                 Json{{"id", 2}, {"name", "Coffee"}, {"barcode", "12"}, {"list_price", 4}},
                 Json{{"id", 3},
                      {"name", "Water"},
                      {"uom_barcodes", {{{"barcode", "W6"}, {"uomId", 7}, {"uomName", "Pack"}}}}}});
    VaxelPOSScreenState& s = startState();
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 1 && s.catalog().size() == 3; }));
    QSignalSpy cleared(&s, &VaxelPOSScreenState::searchCleared);

    EXPECT_FALSE(s.searchTextChanged("1"));  // "12" is still being typed
    EXPECT_EQ(s.searchQuery(), "1");
    EXPECT_TRUE(s.searchTextChanged("12"));
    EXPECT_EQ(s.searchQuery(), "");
    // Lower case finds "W6", and the line takes the unit the barcode belongs to: uomId 7, Pack.
    EXPECT_TRUE(s.searchTextChanged("w6"));
    // One clearing for each code added by typing; the "1" was left standing and adds nothing to
    // the count.
    EXPECT_EQ(cleared.count(), 2);
    s.handleSearchSubmit("1");  // Enter takes the exact code at once
    EXPECT_TRUE(settle(s));

    const auto cart = s.currentCart();
    ASSERT_EQ(cart.size(), 3u);
    EXPECT_EQ(cart[0].productName, "Coffee");
    EXPECT_EQ(cart[1].productName, "Water");
    EXPECT_EQ(cart[1].uomId, 7);
    EXPECT_EQ(cart[1].uomName, "Pack");
    EXPECT_EQ(cart[2].productName, "Tea");
    const auto stored = orders.getDraftOrders(shift).front();
    ASSERT_EQ(stored.lines.size(), 3u);
    // 4 for Coffee, 0 for Water without a price and 2.5 for Tea.
    EXPECT_EQ(stored.amountTotal, 6.5);
    for (std::size_t i = 0; i < cart.size(); ++i) EXPECT_EQ(cart[i].id, stored.lines[i].id);

    s.handleSearchSubmit("nothing");
    EXPECT_EQ(messages.back(), "Product not found: nothing");
}

TEST_F(StateTest, TheCartsTotalIsCountedInUnitsOfTheCurrency)
{
    signIn({QStringLiteral("pos_access")});
    openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"barcode", "111"}, {"list_price", 0.7}},
                 Json{{"id", 2}, {"name", "Mint"}, {"barcode", "222"}, {"list_price", 0.2}},
                 Json{{"id", 3}, {"name", "Sugar"}, {"barcode", "333"}, {"list_price", 0.1}}});
    VaxelPOSScreenState& s = startState();
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 1 && s.catalog().size() == 3; }));
    for (std::size_t i = 0; i < 3; ++i) s.addToCart(s.catalog().at(i));
    EXPECT_TRUE(settle(s));
    ASSERT_EQ(s.currentCart().size(), 3u);
    // Added as reals, 0.7 + 0.2 + 0.1 is 0.9999999999999999.
    for (const int decimals : {2, 3}) {
        // The scale holds until the end of this round. The total is compared exactly, as a sum in
        // whole units leaves no rest: with two decimals 70 + 20 + 10 = 100, which is 1.0.
        const BranchScale scale(decimals);
        EXPECT_EQ(s.currentTotal(), 1.0) << decimals;
        EXPECT_EQ(s.currentTaxes(), 0.0) << decimals;
    }
}

TEST_F(StateTest, AddingTheSameProductAgainRaisesItsLine)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"barcode", "111"}, {"list_price", 2.5}}});
    VaxelPOSScreenState& s = startState();
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 1 && s.catalog().size() == 1; }));
    // Three adds without a pause, so the second and third come while the first may still be
    // saving; they must join its line and not open new ones.
    for (int i = 0; i < 3; ++i) s.addToCart(s.catalog().at(0));
    EXPECT_TRUE(settle(s));
    ASSERT_EQ(s.currentCart().size(), 1u);
    EXPECT_EQ(s.currentCart()[0].qty, 3.0);
    EXPECT_EQ(s.currentTotal(), 7.5);
    const auto stored = orders.getDraftOrders(shift).front();
    ASSERT_EQ(stored.lines.size(), 1u);
    EXPECT_EQ(stored.lines[0].qty, 3.0);
    EXPECT_EQ(stored.lines[0].id, s.currentCart()[0].id);
}

TEST_F(StateTest, TheAddHookReplacesTheSimpleAdd)
{
    signIn({QStringLiteral("pos_access")});
    openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"barcode", "111"}}});
    VaxelPOSScreenState& s = startState();
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 1 && s.catalog().size() == 1; }));
    std::vector<QString> added;
    // With a hook set, the state hands the product on and changes no line itself, so the cart
    // stays empty.
    s.setAddToCart([&](const TillProduct& p, const VaxelPOSScreenState::AddOptions&) { added.push_back(p.name); });
    s.searchTextChanged("111");
    EXPECT_EQ(added, std::vector<QString>{"Tea"});
    EXPECT_TRUE(s.currentCart().empty());
}

TEST_F(StateTest, CategoriesInSequenceOrder)
{
    signIn({QStringLiteral("pos_access")});
    // Sequence 5 comes before 10, the category without a sequence goes last, and "All" stands in
    // front of them.
    store.writeTable("pos_categories",
                     {Json{{"id", 1}, {"name", "Ten"}, {"sequence", 10}}, Json{{"id", 2}, {"name", "None"}},
                      Json{{"id", 9}, {"name", "Five"}, {"sequence", 5}}});
    store.writeTable("product_categories", {Json{{"id", 3}, {"name", "Food"}}});
    VaxelPOSScreenState& s = startState();
    EXPECT_EQ(s.categories(), (QStringList{"All", "Five", "Ten", "None"}));

    // A row without a name is skipped, yet the table is not empty, so Food does not step in. An
    // empty pos_categories table does fall back to product_categories, as the next step shows.
    store.writeTable("pos_categories", {Json{{"id", 1}}});
    s.loadCategories();
    EXPECT_EQ(s.categories(), QStringList{"All"});
    store.writeTable("pos_categories", {});
    s.loadCategories();
    EXPECT_EQ(s.categories(), (QStringList{"All", "Food"}));
}

TEST_F(StateTest, TheGridFiltersByCategoryAndTextAndCachesTheList)
{
    signIn({QStringLiteral("pos_access")});
    // Fish is of "Seafood" while the category chosen below is "Food": a category matches when its
    // name is part of the product's, whatever the case.
    putProducts({Json{{"id", 1}, {"name", "Fish"}, {"categ_name", "Seafood"}},
                 Json{{"id", 2}, {"name", "Bread"}, {"categ_name", "Bakery"}}});
    store.writeTable("product_categories", {Json{{"id", 3}, {"name", "Food"}}});
    VaxelPOSScreenState& s = startState();
    EXPECT_EQ(s.visibleProducts().size(), 2u);
    const auto* first = &s.visibleProducts();
    EXPECT_EQ(first, &s.visibleProducts());
    s.setSelectedCategory("Food");
    ASSERT_TRUE(settle(s));
    ASSERT_EQ(s.visibleProducts().size(), 1u);
    EXPECT_EQ(s.catalog().at(s.visibleProducts()[0]).name, "Fish");
    s.setSelectedCategory("All");
    s.searchTextChanged("BRE");
    ASSERT_TRUE(settle(s));
    ASSERT_EQ(s.visibleProducts().size(), 1u);
    EXPECT_EQ(s.catalog().at(s.visibleProducts()[0]).name, "Bread");
}

TEST_F(StateTest, ABrokenCatalogueLoadsEmptyWithItsError)
{
    signIn({QStringLiteral("pos_access")});
    // A category id that is text and not a number makes the whole load fail, so no product is
    // shown, and the loading flag must still go down.
    putProducts({Json{{"id", 1}, {"categ_id", "x"}}});
    VaxelPOSScreenState& s = startState();
    EXPECT_EQ(s.catalog().size(), 0u);
    EXPECT_FALSE(s.isLoading());
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().startsWith("Error loading products: "));
}

TEST_F(StateTest, ResumingReloadsOnlyWhenTheProductsChanged)
{
    signIn({QStringLiteral("pos_access")});
    putProducts({Json{{"id", 1}, {"name", "Tea"}}});
    VaxelPOSScreenState& s = startState();
    QSignalSpy loaded(&s, &VaxelPOSScreenState::catalogLoaded);
    s.applicationResumed();
    EXPECT_TRUE(settle(s));
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 0);
    products.insertProduct(Json{{"name", "Coffee"}});
    s.applicationResumed();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(s.catalog().size(), 2u);

    // A price edited in place changes neither the count nor the largest id.
    // A load that an earlier change started may still answer first, so this
    // waits for the load that brings the new price.
    products.updateProduct(1, Json{{"list_price", 4.5}});
    s.applicationResumed();
    const auto priceOfTea = [&s] { return s.findProductData(1) ? s.findProductData(1)->price : -1.0; };
    for (int i = 0; i < 5 && priceOfTea() != 4.5; ++i) ASSERT_TRUE(loaded.wait(5000));
    EXPECT_DOUBLE_EQ(priceOfTea(), 4.5);
}

// The start-up repairs keep the stored quantities true to the moves: the
// till reads its catalogue once and shows them as stored.
TEST_F(StateTest, OpeningReadsTheCatalogueOnceWithTheStoredQuantities)
{
    signIn({QStringLiteral("pos_access")});
    openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"type", "consu"}}});
    moves.createMove("adjustment", std::nullopt, 1, "Tea", 4);
    // The move gives 4 on hand and this update then stores 9, so a till that counted from the
    // moves again would show 4.
    products.updateProduct(1, Json{{"qty_available", 9.0}});
    VaxelPOSScreenState& s = startState(readerHolding({}));
    ASSERT_TRUE(waitFor([&] { return s.orders().size() == 1; }));
    EXPECT_EQ(reads.load(), 1);
    EXPECT_DOUBLE_EQ(shownQuantity(1), 9);
    EXPECT_DOUBLE_EQ(store.findRecord("products", 1)->at("qty_available").get<double>(), 9);
}

TEST_F(StateTest, ALoadThatEndsAfterALaterOneIsDropped)
{
    signIn({QStringLiteral("pos_access")});
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"qty_available", 0.0}}});
    VaxelPOSScreenState& s = startState(readerHolding({1}), false);
    ASSERT_TRUE(waitFor([&] { return reads.load() == 1; }));
    // The first load has read 0 and is held; a later one reads 5 and ends first.
    products.updateProduct(1, Json{{"qty_available", 5.0}});
    QSignalSpy loaded(&s, &VaxelPOSScreenState::catalogLoaded);
    s.loadProducts(true);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_DOUBLE_EQ(shownQuantity(1), 5);
    release();
    drainPool();
    // The late load is dropped without a signal, so the count stays at the one load that was
    // shown.
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_DOUBLE_EQ(shownQuantity(1), 5);
    EXPECT_FALSE(s.isLoading());
}

// A sale's figures are shown at once and stay over a load that was read
// before them; a load begun after them shows what the store holds.
TEST_F(StateTest, TheTillsOwnFiguresOutliveALoadReadBeforeThem)
{
    signIn({QStringLiteral("pos_access")});
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"qty_available", 10.0}},
                 Json{{"id", 2}, {"name", "Coffee"}, {"qty_available", 3.0}}});
    // The first read passes and fills the screen; the second, started below, is held with 10 teas
    // already read.
    VaxelPOSScreenState& s = startState(readerHolding({2}));
    QSignalSpy loaded(&s, &VaxelPOSScreenState::catalogLoaded);
    s.loadProducts(true);
    ASSERT_TRUE(waitFor([&] { return reads.load() == 2; }));
    const int version = s.catalogVersion();
    s.applyStockFigures({{{1, 8.0}}, {}});
    EXPECT_DOUBLE_EQ(shownQuantity(1), 8);
    EXPECT_GT(s.catalogVersion(), version);
    release();
    ASSERT_TRUE(loaded.wait(5000));
    // The load brings 10 for Tea, but the 8 set after its read wins. Coffee had no figure of its
    // own and takes the load's 3.
    EXPECT_DOUBLE_EQ(shownQuantity(1), 8);
    EXPECT_DOUBLE_EQ(shownQuantity(2), 3);

    products.updateProduct(1, Json{{"qty_available", 7.0}});
    s.loadProducts(true);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_DOUBLE_EQ(shownQuantity(1), 7);
}

// Keys that come faster than the grid is filtered (a scanner's) are filtered
// once, for the last text: the grid never shows a list of an older one.
TEST_F(StateTest, ABurstOfKeysFiltersTheGridForItsLastText)
{
    signIn({QStringLiteral("pos_access")});
    putProducts({Json{{"id", 1}, {"name", "Tea"}}, Json{{"id", 2}, {"name", "Teapot"}},
                 Json{{"id", 3}, {"name", "Tomato"}}, Json{{"id", 4}, {"name", "Bread"}}});
    VaxelPOSScreenState& s = startState();
    // Records each new list the grid shows. A filter run for "t" would add {0, 1, 2} and one for
    // "te" or "tea" {0, 1}; just {1}, Teapot, may follow the full list.
    std::vector<std::vector<std::size_t>> shown{s.visibleProducts()};
    QObject::connect(&s, &VaxelPOSScreenState::changed, [&] {
        if (s.visibleProducts() != shown.back()) shown.push_back(s.visibleProducts());
    });
    for (const char* text : {"t", "te", "tea", "teap"}) s.searchTextChanged(QString::fromLatin1(text));
    EXPECT_TRUE(s.isFiltering());
    ASSERT_TRUE(settle(s));
    EXPECT_EQ(shown, (std::vector<std::vector<std::size_t>>{{0, 1, 2, 3}, {1}}));

    // A text typed after it narrows that list; clearing the field shows every product again.
    s.searchTextChanged("teapo");
    ASSERT_TRUE(settle(s));
    EXPECT_EQ(s.visibleProducts(), (std::vector<std::size_t>{1}));
    s.searchTextChanged("");
    ASSERT_TRUE(settle(s));
    EXPECT_EQ(s.visibleProducts().size(), 4u);
}

TEST(OrderSaveQueue, JobsRunOneAfterAnotherOffTheCallingThread)
{
    OrderSaveQueue queue;
    std::vector<int> ran;
    std::vector<int> done;
    // The jobs fill ran on pool threads, guarded by the mutex; the answers fill done on this
    // thread and need no lock.
    std::mutex mutex;
    const QThread* caller = QThread::currentThread();
    for (int i = 0; i < 20; ++i) {
        queue.enqueue(
            [&, i] {
                EXPECT_NE(QThread::currentThread(), caller);
                std::lock_guard lock(mutex);
                ran.push_back(i);
                // A job that throws hands its error to its own answer, and the jobs behind it
                // still run.
                if (i == 5) throw PosError(QStringLiteral("five failed"));
            },
            [&, i](const std::optional<QString>& error) {
                EXPECT_EQ(QThread::currentThread(), caller);
                EXPECT_EQ(error.has_value(), i == 5);
                done.push_back(i);
            });
    }
    // The spy is set before the wait so the signal cannot be missed. waitForIdle() covers the jobs
    // alone; their answers and the idle signal come through the event loop, which idle.wait()
    // runs.
    QSignalSpy idle(&queue, &OrderSaveQueue::idle);
    ASSERT_TRUE(queue.waitForIdle(5000));
    ASSERT_TRUE(idle.wait(5000));
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(done, expected);
}

TEST(OrderSaveQueue, QueuedJobsRunAfterTheQueueEndedWithoutAnswering)
{
    std::atomic<int> ran{0};
    bool answered = false;
    {
        OrderSaveQueue queue;
        for (int i = 0; i < 5; ++i)
            queue.enqueue([&] { ++ran; }, [&](const std::optional<QString>&) { answered = true; });
    }
    // The jobs go on in the pool, so no save that was waiting is lost. The answers end with the
    // queue, so a callback cannot reach an owner that is already gone.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 5);
    EXPECT_FALSE(answered);
}

TEST_F(StateTest, ACataloguePullThatStoppedHalfWayIsFinishedBeforeTheTillReadsIt)
{
    signIn({QStringLiteral("pos_access")});
    openShift();
    graph.machineCredentials.save(QStringLiteral("branch-7"), QStringLiteral("Main Street"), QStringLiteral("token"),
                                  QStringLiteral("acme"));
    // The cloud's catalogue: 1,500 products over two pages, pulled as the
    // cloud sync pulls it, telling the till through the graph's feed.
    static constexpr long long kProducts = 1500;
    CatalogSyncService catalogSync{store, graph.machineCredentials, graph.catalogPull};
    catalogSync.setSource(CatalogSyncService::Source{
        [](const std::optional<QString>& cursor, const QString&) {
            // The cursor is the last id of the page before, so a page starts one after it; the
            // first call has none and starts at id 1. The last page answers with a null
            // next_cursor, which ends the pull. kProducts is static, so the lambda can use it
            // without a capture.
            const long long from = cursor ? cursor->toLongLong() : 0;
            const long long to = std::min(kProducts, from + CatalogSyncService::kPageLimit);
            Json products = Json::array();
            for (long long id = from + 1; id <= to; ++id)
                products.push_back(Json{
                    {"id", id}, {"name", "P" + std::to_string(id)}, {"list_price", 111}, {"available_in_pos", true}});
            return Json{{"version", 3},
                        {"items", {{"products", products}}},
                        {"next_cursor", to < kProducts ? Json(std::to_string(to)) : Json()}};
        },
        [](const QString&, long long) { return Json::object(); }});
    // The run stops at its last product, its first units written.
    store.appDb().sql().exec(
        "CREATE TRIGGER refuse_last BEFORE INSERT ON products WHEN json_extract(NEW.data, '$.id') = 1500 "
        "BEGIN SELECT RAISE(ABORT, 'the disk said no'); END");
    // The trigger refuses the row with id 1500, so the pull fails after earlier rows were written.
    // It is dropped right after, since the same row has to go in when the pull is taken up again.
    EXPECT_ANY_THROW(catalogSync.syncFullNow());
    store.appDb().sql().exec("DROP TRIGGER refuse_last");
    // Some rows but not all: without these two checks the test could pass on a pull that wrote
    // nothing or everything.
    ASSERT_GT(store.countRecords("products"), 0u);
    ASSERT_LT(store.countRecords("products"), static_cast<std::size_t>(kProducts));

    // No sync is called here. Starting the state has to finish the pull through graph.catalogPull
    // before it reads the catalogue, or product 1500 would be missing from the screen.
    VaxelPOSScreenState& s = startState();

    EXPECT_EQ(store.countRecords("products"), static_cast<std::size_t>(kProducts));
    EXPECT_NE(s.findProductData(kProducts), nullptr) << "the till sells from the whole pull";
    catalogSync.setSource({});
}
