/*
 * Runs the product list's state against a real store in a temporary folder and checks what its
 * listing shows after loads and removals. The work ends through the event loop, so tests start it
 * and then wait with idle() or removed() instead of reading the result at once. A removal is
 * followed by a new load, and the shown ids are compared only after that load. Failures come back
 * as text or counts, and the listing keeps what it held when a load fails.
 */
#include "core/catalog/product_template_list_state.h"
#include "core/catalog/product_sync_service.h"
#include "core/data/simple_database_service.h"
#include "support/temp_data_folder.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// An upper limit and not a delay: the wait ends as soon as its condition holds.
constexpr int kListWaitMs = 10000;

class TemplateListState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are the tables in which a removal looks for references. They start empty, so a
        // product counts as unused until a test adds an order.
        for (const char* table : {"pos_orders", "purchase_orders", "customer_invoices", "product_moves"})
            store.writeTable(table, {});
        store.writeTable("product_categories",
                         {Json{{"id", 1}, {"name", "Drinks"}}, Json{{"id", 2}, {"name", "Food"}}});
        store.writeTable("products", {Json{{"id", 1}, {"name", "Cola"}, {"categ_name", "Drinks"}, {"active", 1}},
                                      Json{{"id", 2}, {"name", "Fanta"}, {"categ_name", "Drinks"}, {"active", 1}},
                                      Json{{"id", 3}, {"name", "Bread"}, {"categ_name", "Food"}, {"active", 1}}});
        // Variant 11 names its template as the text "3" while the others use numbers. The test
        // that reads variants depends on this difference.
        store.writeTable("product_variants", {Json{{"id", 10}, {"product_tmpl_id", 1}, {"name", "Cola - Can"}},
                                              Json{{"id", 11}, {"product_tmpl_id", "3"}, {"name", "Bread - Loaf"}},
                                              Json{{"id", 12}, {"product_tmpl_id", 2}, {"name", "Fanta - Can"}}});
    }

    // Gives false when time runs out, so callers have to check the result. Both flags are needed
    // because a removal goes on into a load.
    bool idle()
    {
        return QTest::qWaitFor([&] { return !state.isLoading() && !state.isRemoving(); }, kListWaitMs);
    }
    bool loadedNow()
    {
        state.load();
        return idle();
    }
    // Runs a removal and waits until the list has loaded again.
    std::optional<ProductTemplateListState::Removal> removed(
        const std::function<void(ProductTemplateListState::Removed)>& start)
    {
        std::optional<ProductTemplateListState::Removal> out;
        start([&](const ProductTemplateListState::Removal& removal) { out = removal; });
        // The result is tested before idle(), since the state may also be idle before the removal
        // has answered.
        EXPECT_TRUE(QTest::qWaitFor([&] { return out && idle(); }, kListWaitMs));
        return out;
    }
    std::vector<long long> shownIds() const
    {
        std::vector<long long> ids;
        for (std::size_t row = 0; row < state.listing().shown().size(); ++row)
            ids.push_back(*state.listing().shownEntry(row).product.id);
        return ids;
    }

    // The order of these members matters: each is built from the ones above it, and destruction
    // runs in reverse, so the folder outlives the store and the store outlives the state.
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    ProductSyncService products{store};
    ProductTemplateListState state{store, products};
};

}  // namespace

TEST_F(TemplateListState, ALoadFillsTheListingAndKeepsTheSearchAndChip)
{
    // The spies have to exist before load(), because they record only signals sent after they are
    // attached.
    QSignalSpy loading(&state, &ProductTemplateListState::loadingChanged);
    QSignalSpy loaded(&state, &ProductTemplateListState::loaded);
    // The chip is set while the listing is still empty. Bread, of the category Food, stays hidden
    // after the load only if the chip survives it.
    state.listing().setCategory(QStringLiteral("Drinks"));
    state.load();
    EXPECT_TRUE(state.isLoading());
    ASSERT_TRUE(idle());
    EXPECT_EQ(loading.count(), 1);
    ASSERT_EQ(loaded.count(), 1);
    // The signal carries the error text, so an empty string means that the load succeeded.
    EXPECT_EQ(loaded.front().front().toString(), QString());
    EXPECT_EQ(state.listing().chips(), (QStringList{"All", "Drinks", "Food"}));
    EXPECT_EQ(shownIds(), (std::vector<long long>{1, 2}));
}

TEST_F(TemplateListState, ALoadThatFailsSaysWhyAndKeepsWhatTheListingHeld)
{
    ASSERT_TRUE(loadedNow());
    // A number as the category name makes the second load fail. The first load had filled the
    // listing, so the three products must still be there.
    store.writeTable("product_categories", {Json{{"id", 1}, {"name", 5}}});
    QSignalSpy loaded(&state, &ProductTemplateListState::loaded);
    ASSERT_TRUE(loadedNow());
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_FALSE(loaded.front().front().toString().isEmpty());
    EXPECT_EQ(shownIds(), (std::vector<long long>{1, 2, 3}));
}

TEST_F(TemplateListState, EachRemovalSaysHowItEndedThenTheListLoadsAgain)
{
    // The order line names product 2, so that product will be archived, while 1 and 3 stay free to
    // delete.
    store.writeTable("pos_orders", {Json{{"id", 1}, {"lines", Json::array({Json{{"product_id", 2}, {"qty", 1}}})}}});
    ASSERT_TRUE(loadedNow());
    QSignalSpy finished(&state, &ProductTemplateListState::removalFinished);

    const auto deleted = removed([&](auto done) { state.remove(1, done); });
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(deleted->failed());
    EXPECT_EQ(deleted->result, ProductTemplateRemoval::Result::deleted);
    EXPECT_EQ(shownIds(), (std::vector<long long>{2, 3}));

    // A template a sale refers to is archived instead.
    const auto archivedInstead = removed([&](auto done) { state.remove(2, done); });
    ASSERT_TRUE(archivedInstead);
    EXPECT_EQ(archivedInstead->result, ProductTemplateRemoval::Result::archived);
    EXPECT_EQ(shownIds(), (std::vector<long long>{3}));

    // Product 1 was deleted in the first step, which is what makes this call fail. The three
    // removals therefore cannot change places.
    const auto missing = removed([&](auto done) { state.archive(1, done); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->error, QStringLiteral("The product no longer exists"));
    // A removal that fails sends the signal as well, so all three are counted.
    EXPECT_EQ(finished.count(), 3);
}

TEST_F(TemplateListState, ABulkDeleteCountsWhatItDeletedArchivedAndCouldNotFind)
{
    store.writeTable("pos_orders", {Json{{"id", 1}, {"lines", Json::array({Json{{"product_id", 2}, {"qty", 1}}})}}});
    ASSERT_TRUE(loadedNow());
    // Id 1 is unused and deleted, 2 has a sale and is archived, and 99 is not stored and counts as
    // failed. One missing id does not make the whole run fail.
    const auto bulk = removed([&](auto done) { state.removeAll({1, 2, 99}, done); });
    ASSERT_TRUE(bulk);
    EXPECT_FALSE(bulk->failed());
    EXPECT_EQ(bulk->summary.deleted, 1);
    EXPECT_EQ(bulk->summary.archived, 1);
    EXPECT_EQ(bulk->summary.failed, 1);
    EXPECT_EQ(shownIds(), (std::vector<long long>{3}));
}

TEST_F(TemplateListState, TheVariantsReadOffTheUiThreadAreThoseThatNameTheTemplatesNumber)
{
    const auto namesOf = [&](long long templateId) {
        // Being optional, this tells "no answer yet" from "answered with no variants", which is
        // the very answer expected for template 3.
        std::optional<QStringList> names;
        state.readVariants(templateId,
                           [&](std::vector<Json> variants) {
                               names = QStringList{};
                               for (const Json& v : variants)
                                   names->append(QString::fromStdString(v["name"].get<std::string>()));
                           },
                           {});
        // The answer comes through the event loop, after the call returns.
        EXPECT_TRUE(state.isReadingVariants());
        EXPECT_FALSE(names);
        EXPECT_TRUE(QTest::qWaitFor([&] { return names.has_value(); }, kListWaitMs));
        EXPECT_FALSE(state.isReadingVariants());
        return names.value_or(QStringList{});
    };
    EXPECT_EQ(namesOf(1), QStringList{"Cola - Can"});
    // A product_tmpl_id stored as the text "3" does not name template 3.
    EXPECT_EQ(namesOf(3), QStringList{});
}

TEST_F(TemplateListState, ADuplicateIsAnUnsavedCopyWithoutBarcodes)
{
    // Fills each field that ties a product to its record or its label, so that a field carried
    // over by mistake would show in the copy.
    ProductTemplate product;
    product.id = 7;
    product.odooId = 70;
    product.externalId = QStringLiteral("x7");
    product.name = QStringLiteral("Cola");
    product.defaultCode = QStringLiteral("C1");
    product.barcode = QStringLiteral("5449000000996");
    product.uomBarcodes.push_back({});
    const ProductTemplate copy = ProductTemplateListState::duplicateOf(product);
    EXPECT_EQ(copy.name, QStringLiteral("Cola (Copy)"));
    EXPECT_EQ(copy.defaultCode, QStringLiteral("C1_COPY"));
    // The operands are optionals tested for presence, so a single one left set makes the check
    // fail.
    EXPECT_FALSE(copy.id || copy.odooId || copy.externalId || copy.barcode);
    EXPECT_TRUE(copy.uomBarcodes.empty());
}
