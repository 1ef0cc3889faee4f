/*
 * Takes the unit screens through the states worth a picture, once for each pairing of language and
 * theme. SetUp() applies the look and stores the units before a test builds its screen, and the
 * test then opens one dialog after another. A dialog goes through picture(), which checks its
 * reading direction and saves it, and is rejected before the next one opens. File names end in a
 * suffix made from the language and theme, which tells the runs apart.
 */
#include "core/l10n/localizations_scope.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/catalog/csv_exchange_dialog.h"
#include "ui/inventory/uom_category_dialog.h"
#include "ui/inventory/uom_category_screen.h"
#include "ui/inventory/uom_dialog.h"
#include "ui/inventory/uom_initialization_screen.h"
#include "ui/inventory/uom_screen.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/material_icons.h"
#include "uom_screens_fixture.h"

#include <QApplication>
#include <QLineEdit>

// Renders the unit screens and their dialogs in English and Arabic, light
// and dark. The pictures are written when VAXEL_SCREENSHOTS names a folder.
namespace {

class UomLooks : public UomScreensFixture, public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    void SetUp() override
    {
        // The base leaves the unit table empty and stores the categories 1 and 2 that the rows
        // below refer to, so it has to run first.
        UomScreensFixture::SetUp();
        const QString code = QString::fromLatin1(std::get<0>(GetParam()));
        const ThemeMode mode = std::get<1>(GetParam());
        arabic = applyLook(scope, code, mode);
        suffix = lookSuffix(code, mode);
        signInAdmin();
        // One unit of each type: a dozen is 12 pieces, and a gram is 0.001 of its category's
        // reference, which is not stored here.
        store.writeTable(UomConversionService::kUomTable,
                         {Json{{"id", 1}, {"name", "Piece / قطعة"}, {"category_id", 1}, {"uom_type", "reference"}},
                          Json{{"id", 2},
                               {"name", "Dozen / دزينة"},
                               {"category_id", 1},
                               {"conversion_ratio", 12.0},
                               {"uom_type", "bigger"}},
                          Json{{"id", 3},
                               {"name", "Gram / جرام"},
                               {"category_id", 2},
                               {"conversion_ratio", 0.001},
                               {"uom_type", "smaller"}}});
    }
    void TearDown() override
    {
        // The look is reset last, once background work has ended and the navigator is hidden.
        UomScreensFixture::TearDown();
        resetLook();
    }
    // Shows the dialog, checks it lies on the screen it was opened over,
    // and writes its picture.
    void picture(QWidget* dialog, const QString& name)
    {
        // The helper returns void because the fatal assertions need it; they leave this helper,
        // not the test that called it.
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // A dialog is a window of its own, so its direction is checked separately from the
        // screen's.
        EXPECT_EQ(dialog->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight) << name.toStdString();
        saveScreenshot(*dialog, name + suffix);
    }

    // Being a member of the derived class, the scope is built after the fixture's navigator and
    // destroyed before it.
    LocalizationsScope scope{qApp};
    QString suffix;
    bool arabic = false;
};

}  // namespace

TEST_P(UomLooks, UnitsScreenAndDialogs)
{
    UomScreen* screen = show(new UomScreen(store, imports()), QStringLiteral("Unit of Measure"));
    // Lets posted layout and paint events run, so the picture shows the finished screen.
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("uoms") + suffix);

    screen->showUomDialog(screen->shownUnits()[0]);
    picture(screen->openDialog(), QStringLiteral("uom_dialog"));
    screen->openDialog()->reject();
    QCoreApplication::processEvents();

    screen->showImportExportDialog();
    picture(screen->openImportExport(), QStringLiteral("uom_import_export"));
    screen->openImportExport()->reject();
    QCoreApplication::processEvents();

    screen->addStandardUoms();
    picture(screen->openConfirmation(), QStringLiteral("uom_add_standard"));
    screen->openConfirmation()->reject();
    QCoreApplication::processEvents();

    // The list is sorted by name, which puts Gram at index 1, between Dozen and Piece. Gram has id
    // 3, the unit this product uses, so the deletion below is refused.
    store.writeTable("products", {Json{{"id", 1}, {"name", "Rice"}, {"uom_id", 3}}});
    screen->deleteUom(screen->shownUnits()[1]);
    // The search for uses ends later, unlike the dialogs above, which are there as soon as the
    // call returns.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->openConfirmation() != nullptr; }, 10000));
    picture(screen->openConfirmation(), QStringLiteral("uom_in_use"));
    screen->openConfirmation()->reject();
    QCoreApplication::processEvents();

    store.writeTable(UomConversionService::kUomTable, {});
    // The table was emptied directly in the store, so the screen is told to read it again.
    screen->loadUoms();
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("uoms_empty") + suffix);
}

TEST_P(UomLooks, CategoriesScreenAndDialog)
{
    // Replaces the fixture's categories to add Trays, which has no Arabic name, so the picture
    // covers that case too.
    store.writeTable(UomConversionService::kCategoryTable,
                     {Json{{"id", 1}, {"name", "Unit"}, {"name_ar", "وحدة"}, {"sequence", 1}},
                      Json{{"id", 2}, {"name", "Weight"}, {"name_ar", "وزن"}, {"sequence", 2}},
                      Json{{"id", 6}, {"name", "Trays"}, {"sequence", 10}}});
    UomCategoryScreen* screen = show(new UomCategoryScreen(store), QStringLiteral("UOM Categories"));
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("uom_categories") + suffix);

    screen->showCategoryDialog(screen->shownCategories()[1]);
    picture(screen->openDialog(), QStringLiteral("uom_category_dialog"));
    screen->openDialog()->reject();
    QCoreApplication::processEvents();

    screen->deleteCategory(screen->shownCategories()[1]);
    picture(screen->openConfirmation(), QStringLiteral("uom_category_delete"));
    screen->openConfirmation()->reject();
}

TEST_P(UomLooks, SetUpScreen)
{
    // The fixture stores two categories; without them the screen starts in its not-initialized
    // state.
    store.writeTable(UomConversionService::kCategoryTable, {});
    auto* screen = show(new UomInitializationScreen(store), QStringLiteral("Multi-UOM Setup"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 10000));
    // Its texts are the language's, and so is the way it reads.
    EXPECT_EQ(screen->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    // A child widget follows its parent's direction unless it was given its own, so the button is
    // checked as well.
    EXPECT_EQ(screen->goBackButton()->layoutDirection(), screen->layoutDirection());
    // Its back arrow points to where the language reads from.
    const QString arrow = arabic ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back");
    // QIcon has no equality operator, so the rendered pixels are compared. Size and colour must
    // match the button's own, 18 and white. The button is still hidden at this point, yet its icon
    // is already set.
    EXPECT_EQ(screen->goBackButton()->icon().pixmap(18).toImage(),
              MaterialIcons::icon(arrow, 18, Qt::white).pixmap(18).toImage());
    saveScreenshot(navigator, QStringLiteral("uom_setup") + suffix);
    screen->initialize();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 10000));
    saveScreenshot(navigator, QStringLiteral("uom_setup_done") + suffix);
}

// Two languages times two themes run each test above four times.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, UomLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)),
                         [](const auto& param) {
                             // Test names may hold just letters, digits and underscores and must
                             // differ, so Arabic in the dark theme becomes "ar_dark".
                             return std::string(std::get<0>(param.param)) +
                                    (std::get<1>(param.param) == ThemeMode::dark ? "_dark" : "_light");
                         });
