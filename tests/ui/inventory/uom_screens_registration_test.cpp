/*
 * Checks that the unit screens can be reached from the application's menu on a newly set-up store.
 * The test stores the standard data, registers the screens, and then builds the menu. It looks up
 * an entry by id, calls its builder, and shows the result under the entry's own title.
 */
#include "ui/inventory/uom_screens_registration.h"
#include "core/inventory/uom_conversion_service.h"
#include "ui/inventory/uom_category_screen.h"
#include "ui/inventory/uom_initialization_screen.h"
#include "ui/inventory/uom_screen.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/menu_screens.h"
#include "uom_screens_fixture.h"

namespace {

class UomRegistration : public UomScreensFixture {
protected:
    void TearDown() override
    {
        // The registry is shared by the whole program, so an empty builder replaces each one;
        // otherwise they would go on referring to this test's store after it is gone.
        for (const char* name : {"UomScreen", "UomCategoryScreen", "UomInitializationScreen"})
            MenuScreens::registerScreen(QString::fromLatin1(name), {});
        UomScreensFixture::TearDown();
    }

    // The entry of the menu tree with this id.
    static const MenuItem* entry(const std::vector<MenuItem>& items, const QString& id)
    {
        for (const MenuItem& item : items) {
            if (item.id == id) return &item;
            if (const MenuItem* found = entry(item.children, id)) return found;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(UomRegistration, TheMenuOpensTheThreeScreensOverAFreshStart)
{
    // A fresh data folder after the start-up set-up of the standard units.
    store.writeTable(UomConversionService::kCategoryTable, {});
    // The category table was emptied above, so the 5 categories and 20 units counted below come
    // from this call.
    graph.uoms.initialize();
    registerUomScreens(store, graph.images, graph.productMoves);
    const std::vector<MenuItem> menu = MenuConfig::mainMenu();

    const MenuItem* units = entry(menu, QStringLiteral("uom"));
    ASSERT_NE(units, nullptr);
    ASSERT_TRUE(units->screenBuilder);
    // The builder returns a general type, and the cast gives null if the entry opens some other
    // screen.
    auto* screen = qobject_cast<UomScreen*>(units->screenBuilder());
    ASSERT_NE(screen, nullptr);
    show(screen, units->title(screen));
    EXPECT_EQ(screen->cards().size(), 20);

    const MenuItem* categories = entry(menu, QStringLiteral("uom_categories"));
    ASSERT_NE(categories, nullptr);
    ASSERT_TRUE(categories->screenBuilder);
    auto* categoryScreen = qobject_cast<UomCategoryScreen*>(categories->screenBuilder());
    ASSERT_NE(categoryScreen, nullptr);
    show(categoryScreen, categories->title(categoryScreen));
    EXPECT_EQ(categoryScreen->cards().size(), 5);

    const MenuItem* setUp = entry(menu, QStringLiteral("uom_init"));
    ASSERT_NE(setUp, nullptr);
    ASSERT_TRUE(setUp->screenBuilder);
    auto* setUpScreen = qobject_cast<UomInitializationScreen*>(setUp->screenBuilder());
    ASSERT_NE(setUpScreen, nullptr);
    show(setUpScreen, setUp->title(setUpScreen));
    ASSERT_TRUE(QTest::qWaitFor([setUpScreen] { return !setUpScreen->loading(); }, 10000));
    // The categories are already stored, so the screen reports their number and does not offer to
    // set them up.
    EXPECT_EQ(setUpScreen->status(), QStringLiteral("✅ Initialized (5 categories)"));
}
