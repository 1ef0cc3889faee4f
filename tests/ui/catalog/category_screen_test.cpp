/*
 * Works the category screen through its buttons and dialogs, then compares the cards it shows with
 * the rows in the store. A test signs a user in where rights matter, opens the screen in the
 * navigator and waits for its first load. After a change it waits for both the snack text and the
 * end of the reload before it looks at the cards. The store, the clock and the signed-in user are
 * shared with the screen, so a test can change them behind its back.
 */
#include "ui/catalog/category_screen.h"
#include "catalog_fixture.h"
#include "core/common/app_paths.h"
#include "core/common/time.h"
#include "core/printing/network_printer_service.h"
#include "support/test_files.h"
#include "ui/catalog/category_card.h"
#include "ui/catalog/category_dialog.h"
#include "ui/catalog/category_import_export_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Categories Food (1), Drinks (3) and Shirts (4); printer 1 active, 2 not.
class Categories : public CatalogFixture {
protected:
    void SetUp() override
    {
        CatalogFixture::SetUp();
        store.writeTable(NetworkPrinterService::kTable,
                         {Json{{"id", 1}, {"name", "Grill"}, {"ip_address", "10.0.0.5"}, {"is_active", 1}},
                          Json{{"id", 2}, {"name", "Bar"}, {"ip_address", "10.0.0.6"}, {"is_active", 0}}});
    }
    void TearDown() override
    {
        // Runs even when a test stopped at an ASSERT, so the time fixed by the export test does
        // not reach the next one.
        Clock::reset();
        CatalogFixture::TearDown();
    }

    CategoryScreen* openScreen()
    {
        // The navigator takes the screen and nothing here deletes it. The window has to be shown,
        // because isVisible() is false for a widget whose parents are hidden.
        auto* screen = new CategoryScreen(store, printers, users, CsvImportService(store, images, moves));
        navigator.push(screen);
        navigator.show();
        // EXPECT and not ASSERT: gtest's ASSERT returns without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(waitLoaded(screen));
        return screen;
    }
    static bool waitLoaded(const CategoryScreen* screen)
    {
        // Lets the event loop run for up to ten seconds, as the load needs it to finish, and gives
        // false when the time is over.
        return QTest::qWaitFor([screen] { return !screen->loading(); }, 10000);
    }
    // Once the snack says text and the reload that follows a change has ended.
    bool showsAfterReload(const CategoryScreen* screen, const QString& text)
    {
        // Both halves are needed. The snack alone may appear while the cards are still the old
        // ones, and loading() is also false before the change has begun.
        return QTest::qWaitFor([&] { return snack() == text && !screen->loading(); }, 10000);
    }
    static QStringList names(const CategoryScreen* screen)
    {
        // Keeps the order of the cards, so comparing this list checks the sorting too.
        QStringList out;
        for (CategoryCard* card : screen->cards()) out << card->titleLabel()->text();
        return out;
    }
    CategoryCard* cardNamed(const CategoryScreen* screen, const QString& name)
    {
        // Gives the first card with that name. Without one the failure is recorded and null
        // returned, so a test has to ASSERT first where it wants to stop cleanly. The tests look a
        // card up again after each change instead of keeping the pointer.
        for (CategoryCard* card : screen->cards())
            if (card->titleLabel()->text() == name) return card;
        ADD_FAILURE() << "no card " << name.toStdString();
        return nullptr;
    }
    Json storedCategory(long long id)
    {
        // Reads the store and not the screen. A missing row comes back as JSON null, which is why
        // a deleted category can be compared with nullptr.
        for (const Json& row : store.readTable("product_categories"))
            if (row["id"] == id) return row;
        return nullptr;
    }
    static QString downloads() { return AppPaths::downloadsDir(); }

    NetworkPrinterService printers{store};
};

}  // namespace

TEST_F(Categories, SortedByCodeUnitsSearchedAndEmpty)
{
    store.writeTable("product_categories", {Json{{"id", 1}, {"name", "apple"}}, Json{{"id", 2}, {"name", "Zebra"}},
                                            Json{{"id", 3}, {"name", "Bread"}}, Json{{"id", 4}}});
    CategoryScreen* screen = openScreen();
    // Code units put B (66) before Z (90) before a (97). The row without a name sorts as an empty
    // string and so comes first, though by its shown text "Unnamed" it would stand between Bread
    // and Zebra.
    EXPECT_EQ(names(screen), (QStringList{"Unnamed", "Bread", "Zebra", "apple"}));

    // A capital E finds the small e in three names, so case does not count. "Unnamed" has an e too
    // but drops out: the search looks at the stored name and not at the text shown in its place.
    QTest::keyClicks(screen->searchField(), QStringLiteral("E"));
    EXPECT_EQ(names(screen), (QStringList{"Bread", "Zebra", "apple"}));
    const std::vector<std::pair<QString, QString>> empties = {
        {QStringLiteral(" "), QStringLiteral("No categories found")},
        {QString(), QStringLiteral("No categories yet")},
    };
    store.writeTable("product_categories", {});
    screen->loadCategories();
    // loadCategories() only starts the read; the flag is already set when it returns.
    EXPECT_TRUE(screen->loading());
    ASSERT_TRUE(waitLoaded(screen));
    // A single blank counts as a search and gives "found"; an empty field gives "yet".
    for (const auto& [search, title] : empties) {
        screen->searchField()->setText(search);
        EXPECT_TRUE(screen->emptyTitle()->isVisible());
        EXPECT_EQ(screen->emptyTitle()->text(), title);
    }
}

TEST_F(Categories, AddEditAndDeleteThroughTheDialogs)
{
    signIn(QStringLiteral("u"), {QStringLiteral("products.categories")});
    store.writeTable("product_categories", {Json{{"id", 1}, {"name", "Food"}}, Json{{"id", 2}, {"name", "Drinks"}},
                                            Json{{"id", 7}, {"name", "Bar"}, {"printer_id", 2}}});
    CategoryScreen* screen = openScreen();
    ASSERT_NE(cardNamed(screen, "Bar"), nullptr);
    // Printer 2 is inactive, so the card falls back to its number. The active printer 1 reads
    // "Kitchen: Grill" further down.
    EXPECT_EQ(cardNamed(screen, "Bar")->printerLabel()->text(), QStringLiteral("Printer #2"));

    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    CategoryDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->printerBox()->count(), 2);  // No Printer, Grill
    // The inactive Bar is left out. Index 0 therefore means no printer and index 1 Grill, which
    // the index checks below rely on.
    EXPECT_EQ(dialog->printerBox()->itemText(1), QStringLiteral("Grill (10.0.0.5)"));
    // Blanks alone are no name. The dialog stays open with its error, and the same dialog is then
    // filled in properly.
    QTest::keyClicks(dialog->nameField(), QStringLiteral("   "));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->nameError()->isVisible());
    EXPECT_EQ(dialog->nameError()->text(), QStringLiteral("Please enter a category name"));
    dialog->nameField()->setText(QStringLiteral("  Tea "));
    dialog->printerBox()->setCurrentIndex(1);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(showsAfterReload(screen, QStringLiteral("Category added successfully!")));
    // The new id is the highest plus one: 1, 2 and 7 are taken, so Tea gets 8 and the gap from 3
    // to 6 is not filled. Its name is stored without the blanks around it.
    const Json added = storedCategory(8);
    EXPECT_EQ(added["name"], "Tea");
    EXPECT_EQ(added["printer_id"], 1);
    EXPECT_EQ(added["active"], true);
    EXPECT_EQ(cardNamed(screen, "Tea")->printerLabel()->text(), QStringLiteral("Kitchen: Grill"));

    QTest::mouseClick(cardNamed(screen, "Tea")->editButton(), Qt::LeftButton);
    // Editing opens another dialog, so the pointer is fetched again; the one used for adding has
    // done its work.
    dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->printerBox()->currentIndex(), 1);
    dialog->printerBox()->setCurrentIndex(0);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(showsAfterReload(screen, QStringLiteral("Category updated successfully!")));
    // "No Printer" is stored as null. The time of creation must survive an edit, so it is compared
    // with the row read before.
    EXPECT_EQ(storedCategory(8)["printer_id"], nullptr);
    EXPECT_EQ(storedCategory(8)["created_at"], added["created_at"]);
    // Without a printer the card has no label at all, not an empty one.
    EXPECT_EQ(cardNamed(screen, "Tea")->printerLabel(), nullptr);

    QTest::mouseClick(cardNamed(screen, "Tea")->deleteButton(), Qt::LeftButton);
    ConfirmationDialog* confirm = screen->openConfirmation();
    ASSERT_NE(confirm, nullptr);
    // The card's button just opens the question; the row goes once this button is pressed.
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(showsAfterReload(screen, QStringLiteral("Category deleted successfully")));
    EXPECT_EQ(storedCategory(8), nullptr);
    EXPECT_EQ(names(screen), (QStringList{"Bar", "Drinks", "Food"}));

    // The id freed at the top is given again.
    screen->showCategoryDialog(std::nullopt);
    screen->openDialog()->nameField()->setText(QStringLiteral("Again"));
    QTest::mouseClick(screen->openDialog()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(showsAfterReload(screen, QStringLiteral("Category added successfully!")));
    EXPECT_EQ(storedCategory(8)["name"], "Again");
}

TEST_F(Categories, AChangeToAGoneCategoryAndTheLastLoadAskedFor)
{
    signIn(QStringLiteral("u"), {QStringLiteral("products.categories")});
    CategoryScreen* screen = openScreen();
    QTest::mouseClick(cardNamed(screen, "Food")->editButton(), Qt::LeftButton);
    ASSERT_NE(screen->openDialog(), nullptr);
    // Replaces the table while the dialog for Food (1) is open, so the save finds no row with that
    // id. It must report this and not bring Food back; the reload after the error then shows the
    // table as it is now.
    store.writeTable("product_categories", {Json{{"id", 3}, {"name", "Drinks"}}});
    QTest::mouseClick(screen->openDialog()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(showsAfterReload(screen, QStringLiteral("Error saving category: The category no longer exists")));
    EXPECT_EQ(names(screen), (QStringList{"Drinks"}));

    // Two loads asked for one after the other: the list shows what the last read.
    store.writeTable("product_categories", {Json{{"id", 1}, {"name", "Old"}}});
    screen->loadCategories();
    store.writeTable("product_categories", {Json{{"id", 2}, {"name", "New"}}});
    // The first load may have read "Old" already. Whichever of the two ends first, that result
    // must not stay on the screen.
    screen->loadCategories();
    ASSERT_TRUE(waitLoaded(screen));
    EXPECT_EQ(names(screen), (QStringList{"New"}));
}

TEST_F(Categories, TheRightIsAskedAsEachChangeRuns)
{
    // Kept to prove at the end that none of the refused actions touched the table.
    const std::vector<Json> before = store.readTable("product_categories");
    // This right is enough to open the screen and see the cards, but not to change them.
    signIn(QStringLiteral("viewer"), {QStringLiteral("inventory.access")});
    CategoryScreen* screen = openScreen();
    const QString refused = QStringLiteral("You do not have permission to manage categories.");

    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    EXPECT_EQ(screen->openDialog(), nullptr);
    EXPECT_EQ(snack(), refused);
    QTest::mouseClick(screen->cards()[0]->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(screen->openConfirmation(), nullptr);
    // The picker fails the test when called: the right has to be checked before a file is asked
    // for.
    screen->importRunner()->setPicker([](QWidget*) -> QString {
        ADD_FAILURE() << "the file was asked for";
        return {};
    });
    screen->importFromCsv();
    EXPECT_EQ(snack(), refused);

    // Granted when the dialog opened, gone when it saves.
    signIn(QStringLiteral("manager"), {QStringLiteral("products.categories")});
    QTest::mouseClick(screen->cards()[0]->editButton(), Qt::LeftButton);
    ASSERT_NE(screen->openDialog(), nullptr);
    screen->openDialog()->nameField()->setText(QStringLiteral("Renamed"));
    // Changes the user while the dialog is open. The save must ask for the right of the user
    // signed in now, not of the one who opened the dialog.
    signIn(QStringLiteral("viewer2"), {});
    QTest::mouseClick(screen->openDialog()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), refused);
    EXPECT_EQ(store.readTable("product_categories"), before);
}

TEST_F(Categories, ExportImportAndTemplate)
{
    signIn(QStringLiteral("u"), {QStringLiteral("products.categories")});
    // Fixes the time so that the file name is known: 14:05:09.250 becomes 14-05-09. The
    // milliseconds are dropped, and the colons give way to hyphens, since Windows does not allow
    // them in file names.
    Clock::setFixed(QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 250)));
    EXPECT_EQ(CategoryScreen::exportFileName(Clock::now()),
              QStringLiteral("categories_export_2025-03-01T14-05-09.csv"));
    CategoryScreen* screen = openScreen();

    screen->showImportExportDialog();
    CategoryImportExportDialog* choices = screen->openImportExport();
    ASSERT_NE(choices, nullptr);
    QTest::mouseClick(choices->entry(CategoryImportExportDialog::Choice::exportFile), Qt::LeftButton);
    const QString exported = QDir(downloads()).filePath(QStringLiteral("categories_export_2025-03-01T14-05-09.csv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(exported); }, 5000));
    EXPECT_EQ(snack(), QStringLiteral("Exported to\n") + exported);
    // Rows come as 1, 3, 4 and not in the alphabetical order of the cards. Lines are parted by
    // CRLF with none after the last, and a category without a printer ends in an empty field.
    EXPECT_EQ(TestFiles::read(exported), QByteArray("id,name,printer_id\r\n1,Food,\r\n3,Drinks,\r\n4,Shirts,"));

    screen->downloadTemplate();
    const QString saved = QDir(downloads()).filePath(QStringLiteral("category_import.csv"));
    EXPECT_EQ(snack(), QStringLiteral("Template saved to\n") + saved);
    EXPECT_TRUE(TestFiles::read(saved).startsWith("name,printer_id"));

    const QString file = home.filePath(QStringLiteral("new.csv"));
    // The blank line counts neither as a category nor as an error, hence 2 and 0 in the snack.
    TestFiles::write(file, "name\nZebra\n\napple\n");
    screen->importRunner()->setPicker([&](QWidget*) { return file; });
    bool reloaded = false;
    // Connected before the import starts, or the signal could be missed. It is awaited because the
    // cards are right only after the reload that follows the import.
    QObject::connect(screen, &CategoryScreen::categoriesLoaded, screen, [&] { reloaded = true; });
    screen->importFromCsv();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloaded; }, 10000));
    EXPECT_EQ(snack(), QStringLiteral("Imported 2 categories, 0 errors"));
    EXPECT_EQ(names(screen), (QStringList{"Drinks", "Food", "Shirts", "Zebra", "apple"}));

    // The screen is not reloaded and still shows its cards, so the message below proves that the
    // export reads the store.
    store.writeTable("product_categories", {});
    // The clock stands still, so a second export would use the same name. Without removing the
    // first file the last check would find that one.
    QFile::remove(exported);
    screen->exportToCsv();
    EXPECT_EQ(snack(), QStringLiteral("No categories to export"));
    EXPECT_FALSE(QFile::exists(exported));
}
