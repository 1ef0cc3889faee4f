/*
 * Opens the unit set-up screen over a real store and checks what it shows when nothing is set up,
 * when categories are already stored, and when the table cannot be read. A test writes the
 * category table first and opens the screen second, since opening starts the check. The check and
 * the set-up end some time later, so waitSettled() stands between such an action and the
 * expectations on it, while the go-back click closes the page at once.
 */
#include "ui/inventory/uom_initialization_screen.h"
#include "core/inventory/uom_conversion_service.h"
#include "support/broken_table.h"
#include "uom_screens_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

class UomSetUpScreen : public UomScreensFixture {
protected:
    UomInitializationScreen* openScreen()
    {
        auto* screen = show(new UomInitializationScreen(store), QStringLiteral("Multi-UOM Setup"));
        // An expectation rather than an assertion, because ASSERT_TRUE needs a function that
        // returns void; after a timeout the caller still receives the screen.
        EXPECT_TRUE(waitSettled(screen));
        return screen;
    }
    static bool waitSettled(UomInitializationScreen* screen)
    {
        return QTest::qWaitFor([screen] { return !screen->loading(); }, 10000);
    }
};

}  // namespace

TEST_F(UomSetUpScreen, AnEmptyTableIsSetUp)
{
    store.writeTable(UomConversionService::kCategoryTable, {});
    store.writeTable(UomConversionService::kUomTable, {Json{{"id", 1}, {"name", "Bag"}}});
    UomInitializationScreen* screen = openScreen();
    EXPECT_EQ(screen->status(), QStringLiteral("⚠️ Not initialized"));
    EXPECT_TRUE(screen->initializeButton()->isVisible());
    EXPECT_FALSE(screen->goBackButton()->isVisible());

    QTest::mouseClick(screen->initializeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitSettled(screen));
    EXPECT_EQ(screen->status(), QStringLiteral("✅ Initialized successfully!"));
    EXPECT_EQ(snack(), QStringLiteral("✅ UOM Categories initialized! You can now use UOM dialog."));
    EXPECT_TRUE(screen->readyLabel()->isVisible());
    EXPECT_TRUE(screen->goBackButton()->isVisible());
    EXPECT_FALSE(screen->initializeButton()->isVisible());
    EXPECT_EQ(categories().size(), 5u);
    // Bag was stored with neither field, so set-up also completes existing units: it joins
    // category 1 as a reference unit.
    EXPECT_EQ(units()[0]["category_id"], 1);
    EXPECT_EQ(units()[0]["uom_type"], "reference");
}

TEST_F(UomSetUpScreen, StoredCategoriesAreReadyAndGoBackCloses)
{
    navigator.push(new QLabel(QStringLiteral("Menu")));
    UomInitializationScreen* screen = openScreen();
    EXPECT_EQ(screen->status(), QStringLiteral("✅ Initialized (2 categories)"));
    EXPECT_TRUE(screen->readyLabel()->isVisible());
    EXPECT_FALSE(screen->initializeButton()->isVisible());
    // Counted with the screen already on top, so the click must take away exactly one page.
    const int pages = navigator.depth();
    QTest::mouseClick(screen->goBackButton(), Qt::LeftButton);
    EXPECT_EQ(navigator.depth(), pages - 1);
}

TEST_F(UomSetUpScreen, AFailedCheckOffersTheCheckAgain)
{
    breakStoredTable(store, UomConversionService::kCategoryTable);
    UomInitializationScreen* screen = openScreen();
    EXPECT_TRUE(screen->status().startsWith(QStringLiteral("❌ Error: "))) << screen->status().toStdString();
    EXPECT_FALSE(screen->initializeButton()->isVisible());
    ASSERT_TRUE(screen->checkAgainButton()->isVisible());

    // An empty table replaces the broken one, so the second check succeeds and finds nothing
    // stored.
    store.writeTable(UomConversionService::kCategoryTable, {});
    QTest::mouseClick(screen->checkAgainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitSettled(screen));
    EXPECT_EQ(screen->status(), QStringLiteral("⚠️ Not initialized"));
    EXPECT_TRUE(screen->initializeButton()->isVisible());
    EXPECT_FALSE(screen->checkAgainButton()->isVisible());
}
