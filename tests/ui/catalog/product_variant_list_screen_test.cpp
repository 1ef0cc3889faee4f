/*
 * Checks the product variant list through its real screen: seeded rows go into the store, the
 * screen loads them inside a navigator, and the tests read back its model, listing and widgets.
 * One test opens it for all templates and narrows it by search and chips. The other opens it for a
 * single template and follows a click into the edit page and back. Loading finishes only while the
 * event loop runs, so each test begins with open(), which waits for it.
 */
#include "ui/catalog/product_variant_list_screen.h"
#include "catalog_fixture.h"
#include "core/inventory/csv_import_service.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/csv_import_progress_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/catalog/product_screens.h"
#include "ui/catalog/product_variant_list_model.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

namespace {

class VariantList : public CatalogFixture {
protected:
    void SetUp() override
    {
        CatalogFixture::SetUp();
        signInAdmin();
        store.writeTable("products", {Json{{"id", 1}, {"name", "Cola"}, {"categ_name", "Drinks"}},
                                      Json{{"id", 2}, {"name", "Cake"}, {"categ_name", "Dessert"}}});
        store.writeTable("product_variants",
                         {Json{{"id", 1},
                               {"product_tmpl_id", 1},
                               {"name", "Cola Can"},
                               {"active", 1},
                               {"list_price", 1.5},
                               {"qty_available", 9.99}},
                          Json{{"id", 2}, {"product_tmpl_id", 1}, {"name", "Cola Bottle"}, {"active", 1}},
                          Json{{"id", 3}, {"product_tmpl_id", 2}, {"name", "Cake Slice"}, {"active", 1}}});
    }
    // The screen registry is static and outlives the fixture. An empty factory replaces the one a
    // test put there, which holds a reference to that test's local vector.
    void TearDown() override
    {
        ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kVariantEdit), {});
        CatalogFixture::TearDown();
    }

    ProductVariantListScreen* open(std::optional<long long> templateId = std::nullopt)
    {
        auto* list = new ProductVariantListScreen(templateId, ProductListServices::forVariants(services()));
        navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Variants"); },
                                        QStringLiteral("inventory_app"), list, frameServices()));
        navigator.show();
        // These are EXPECT and not ASSERT because a fatal assertion can't be used in a function
        // that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(QTest::qWaitFor([list] { return !list->loading(); }, 10000));
        return list;
    }

    CurrencyFormat& currency = graph.currencyFormat;
};

}  // namespace

TEST_F(VariantList, GroupsTypedSearchAndChips)
{
    ProductVariantListScreen* list = open();
    EXPECT_TRUE(list->model().grouped());
    // Two collapsed groups.
    EXPECT_EQ(list->model().rowCount(), 2);
    // Two headers plus two variants give four rows, so row 0 is the group of Cola; opening the
    // Cake group would give three.
    list->activateRow(0);
    EXPECT_EQ(list->model().rowCount(), 4);

    QTest::keyClicks(list->searchField(), QStringLiteral("COLA"));
    list->applySearch();
    EXPECT_EQ(list->listing().shown().size(), 2u);
    // The chip narrows what the search left: both hits for "COLA" are drinks, so nothing remains.
    list->chips()[3]->click();  // Dessert
    EXPECT_TRUE(list->listing().shown().empty());
    EXPECT_TRUE(list->emptyState()->isVisible());

    // Only the text is cleared. The Dessert chip stays on, so the flat list holds one row, a
    // variant with no header above it.
    list->searchField()->clear();
    list->applySearch();
    list->viewSwitch()->click();
    EXPECT_FALSE(list->model().grouped());
    EXPECT_EQ(list->model().rowCount(), 1);
    EXPECT_EQ(list->model().variantAt(0).name, QStringLiteral("Cake Slice"));
}

TEST_F(VariantList, OneTemplateStartsFlatWithItsBannerAndReloadsWhenTheEditPageCloses)
{
    std::vector<ProductScreens::Request> opened;
    ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kVariantEdit),
                                   [&opened](const ProductScreens::Request& request) -> QWidget* {
                                       opened.push_back(request);
                                       return new QWidget;
                                   });
    ProductVariantListScreen* list = open(1);
    EXPECT_FALSE(list->model().grouped());
    ASSERT_TRUE(list->parentTemplate().has_value());
    EXPECT_TRUE(list->parentBanner()->isVisible());
    EXPECT_EQ(list->listing().shown().size(), 2u);

    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {},
                      list->listView()->visualRect(list->model().index(0)).center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].variantId, 1);
    EXPECT_EQ(navigator.pages().size(), 2);

    // A sale changes the stock while the edit page is open.
    products.updateProductVariant(1, Json{{"qty_available", 30.0}});
    // The seeded stock is 9.99, so 30.0 can only come from a reload. Waiting for loading() alone
    // could succeed on the old rows, before the reload has begun.
    navigator.pop();
    ASSERT_TRUE(QTest::qWaitFor(
        [list] { return !list->loading() && list->listing().shownVariant(0).qtyAvailable == 30.0; }, 10000));
}
