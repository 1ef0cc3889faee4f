/*
 * Works the units screen as a user would, by clicking and typing, and then compares the stored
 * rows, the cards and the snack bar text. A test writes its tables before openScreen(), because
 * the screen reads them when it opens; a later direct write shows up after a refresh or reload.
 * Adding, editing and the standard units finish within the click that confirms them. Deleting,
 * exporting and importing finish later, so those tests wait for a dialog, a file, a signal or a
 * message before they go on.
 */
#include "ui/inventory/uom_screen.h"
#include "core/common/app_paths.h"
#include "core/common/time.h"
#include "support/test_files.h"
#include "ui/catalog/csv_exchange_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/inventory/uom_dialog.h"
#include "ui/inventory/uom_list_card.h"
#include "ui/widgets/confirmation_dialog.h"
#include "uom_screens_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

class UomScreens : public UomScreensFixture {
protected:
    void TearDown() override
    {
        // Done here rather than at the end of the test that fixes the clock, because a failed
        // assertion leaves a test early and the fixed time would reach the next one.
        Clock::reset();
        UomScreensFixture::TearDown();
    }

    UomScreen* openScreen() { return show(new UomScreen(store, imports()), QStringLiteral("Unit of Measure")); }

    // Gives the titles in the order shown, so comparing the list checks sorting and filtering
    // together.
    static QStringList names(const UomScreen* screen)
    {
        QStringList out;
        for (UomListCard* card : screen->cards()) out << card->titleLabel()->text();
        return out;
    }
    // Returns the first match when two cards share a title. A missing card is reported with
    // ADD_FAILURE, since FAIL() cannot be used in a function that returns a value.
    static UomListCard* cardNamed(const UomScreen* screen, const QString& name)
    {
        for (UomListCard* card : screen->cards())
            if (card->titleLabel()->text() == name) return card;
        ADD_FAILURE() << "no card " << name.toStdString();
        return nullptr;
    }
    // The click returns while the dialog is still open, so a test can fill it in and confirm it
    // from the same thread.
    static UomDialog* openAdd(UomScreen* screen)
    {
        QTest::mouseClick(screen->addButton(), Qt::LeftButton);
        return screen->openDialog();
    }
    static bool waitIdle(UomScreen* screen)
    {
        return QTest::qWaitFor([screen] { return !screen->busy(); }, 10000);
    }
};

}  // namespace

TEST_F(UomScreens, ListedByCodeUnitsSearchedAndEmpty)
{
    store.writeTable(UomConversionService::kUomTable,
                     {Json{{"id", 1}, {"name", "box"}}, Json{{"id", 2}, {"name", "Zinc"}},
                      Json{{"id", 3}, {"name", "kg"}}, Json{{"id", 4}, {"name", "Kg"}}, Json{{"id", 5}}});
    UomScreen* screen = openScreen();
    // Sorting compares code units, so capitals come before small letters: K is 75, Z 90, b 98 and
    // k 107. The row without a name comes first although "Unnamed" would fall between Kg and Zinc,
    // so it is sorted by its missing name and not by the title shown.
    EXPECT_EQ(names(screen), (QStringList{"Unnamed", "Kg", "Zinc", "box", "kg"}));
    EXPECT_EQ(cardNamed(screen, "Zinc")->lineLabel()->text(), QStringLiteral("ID: 2"));

    // The search ignores case, so "KG" finds both spellings.
    QTest::keyClicks(screen->searchField(), QStringLiteral("KG"));
    EXPECT_EQ(names(screen), (QStringList{"Kg", "kg"}));
    // Typed keys are added to the text already there, so the search is now "KGx" and matches
    // nothing.
    QTest::keyClicks(screen->searchField(), QStringLiteral("x"));
    EXPECT_TRUE(screen->emptyTitle()->isVisible());
    EXPECT_EQ(screen->emptyTitle()->text(), QStringLiteral("No UOMs found"));
    EXPECT_EQ(screen->emptyLine()->text(), QStringLiteral("Try a different search term"));
    // The standard units are not offered here, because the table has units and the search merely
    // hides them.
    EXPECT_FALSE(screen->emptyAddStandardButton()->isVisible());

    store.writeTable(UomConversionService::kUomTable, {});
    // The search has to be cleared as well; the text for an empty table is expected with no search
    // term left.
    screen->searchField()->clear();
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(screen->emptyTitle()->text(), QStringLiteral("No units of measure yet"));
    EXPECT_EQ(screen->emptyLine()->text(), QStringLiteral("Tap + to add your first UOM"));
    EXPECT_TRUE(screen->emptyAddStandardButton()->isVisible());
}

TEST_F(UomScreens, AddThroughTheDialog)
{
    // Removes the fixture's categories, so the first dialog has none to choose from.
    store.writeTable(UomConversionService::kCategoryTable, {});
    UomScreen* screen = openScreen();
    UomDialog* dialog = openAdd(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Unit of Measure"));
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Crate"));
    // Without a stored category the dialog cannot be confirmed.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->categoryError()->isVisible());
    EXPECT_EQ(dialog->categoryError()->text(), QStringLiteral("Please select a category"));
    EXPECT_FALSE(dialog->nameError()->isVisible());
    dialog->reject();
    QCoreApplication::processEvents();
    EXPECT_TRUE(units().empty());

    store.writeTable(UomConversionService::kCategoryTable,
                     {Json{{"id", 1}, {"name", "Unit"}, {"name_ar", "وحدة"}}, Json{{"id", 2}, {"name", "Trays"}}});
    // The rejected dialog was opened without categories; a new one shows those stored since.
    dialog = openAdd(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->categoryBox()->itemText(0), QString::fromUtf8("Unit / وحدة"));
    // A missing Arabic name leaves its half of the label empty, and the separator stays.
    EXPECT_EQ(dialog->categoryBox()->itemText(1), QStringLiteral("Trays / "));
    // No category is chosen in advance, so the user has to pick one.
    EXPECT_EQ(dialog->categoryBox()->currentIndex(), -1);
    EXPECT_TRUE(dialog->typeButton("reference")->isChecked());
    // A reference unit has the fixed ratio 1, so the field opens for the other types.
    EXPECT_FALSE(dialog->ratioField()->isEnabled());
    dialog->nameField()->setText(QStringLiteral("  Piece "));
    dialog->categoryBox()->setCurrentIndex(0);
    // Setting the index from code does not send activated(), which Qt keeps for a choice by the
    // user, so the test sends it to stand for that choice.
    Q_EMIT dialog->categoryBox()->activated(0);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("UOM added successfully!"));
    // The table was empty, so the new unit gets id 1. Its name was stored without the spaces
    // around it.
    const Json added = unit(1);
    EXPECT_EQ(added["name"], "Piece");
    EXPECT_EQ(added["category_id"], 1);
    EXPECT_EQ(added["conversion_ratio"], 1.0);
    EXPECT_EQ(added["uom_type"], "reference");
    EXPECT_EQ(added["rounding"], 0.01);
    EXPECT_EQ(added["active"], true);
    EXPECT_EQ(names(screen), (QStringList{"Piece"}));
}

TEST_F(UomScreens, RatioTextsAreCheckedOnConfirm)
{
    UomScreen* screen = openScreen();
    UomDialog* dialog = openAdd(screen);
    ASSERT_NE(dialog, nullptr);
    dialog->nameField()->setText(QStringLiteral("Crate"));
    dialog->categoryBox()->setCurrentIndex(0);
    Q_EMIT dialog->categoryBox()->activated(0);
    dialog->typeButton("bigger")->click();
    ASSERT_TRUE(dialog->ratioField()->isEnabled());
    // NaN and Infinity need cases of their own: a comparison with NaN is false, so a check for
    // "zero or less" lets it pass, and Infinity is above zero. Spaces alone count as no entry and
    // get the other message.
    const std::vector<std::pair<QString, QString>> refused = {
        {QStringLiteral("abc"), QStringLiteral("Enter a positive number")},
        {QStringLiteral("0"), QStringLiteral("Enter a positive number")},
        {QStringLiteral("-2"), QStringLiteral("Enter a positive number")},
        {QStringLiteral("NaN"), QStringLiteral("Enter a positive number")},
        {QStringLiteral("Infinity"), QStringLiteral("Enter a positive number")},
        {QStringLiteral("   "), QStringLiteral("Please enter ratio")},
    };
    // A refused text leaves the dialog open, so one dialog serves the whole list.
    for (const auto& [text, error] : refused) {
        dialog->ratioField()->setText(text);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible()) << text.toStdString();
        EXPECT_EQ(dialog->ratioError()->text(), error) << text.toStdString();
    }
    EXPECT_TRUE(units().empty());
    // The spaces are dropped before the text is read, so " 12 " is stored as 12.0.
    dialog->ratioField()->setText(QStringLiteral(" 12 "));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(unit(1)["conversion_ratio"], 12.0);
    EXPECT_EQ(unit(1)["uom_type"], "bigger");
}

TEST_F(UomScreens, EditKeepsWhatTheDialogShows)
{
    // Ton is a reference unit with a ratio other than 1 and carries an odoo_id. Lost points at
    // category 77, which is not stored.
    store.writeTable(
        UomConversionService::kUomTable,
        {Json{{"id", 4},
              {"name", "Ton"},
              {"category_id", 2},
              {"conversion_ratio", 1000},
              {"uom_type", "reference"},
              {"rounding", 0.5},
              {"odoo_id", 9}},
         Json{{"id", 5}, {"name", "Lost"}, {"category_id", 77}, {"conversion_ratio", 3.0}, {"uom_type", "bigger"}}});
    UomScreen* screen = openScreen();
    QTest::mouseClick(cardNamed(screen, "Ton")->editButton(), Qt::LeftButton);
    UomDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Unit of Measure"));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Update"));
    EXPECT_EQ(dialog->categoryBox()->currentText(), QString::fromUtf8("Weight / وزن"));
    // A reference unit keeps its stored ratio, greyed, until the reference
    // option is chosen again.
    EXPECT_EQ(dialog->ratioField()->text(), QStringLiteral("1000"));
    EXPECT_FALSE(dialog->ratioField()->isEnabled());
    // Changing to another type opens the field and leaves its text alone; choosing reference is
    // what puts 1.0 in it.
    dialog->typeButton("smaller")->click();
    EXPECT_TRUE(dialog->ratioField()->isEnabled());
    EXPECT_EQ(dialog->ratioField()->text(), QStringLiteral("1000"));
    dialog->typeButton("reference")->click();
    EXPECT_EQ(dialog->ratioField()->text(), QStringLiteral("1.0"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("UOM updated successfully!"));
    const Json ton = unit(4);
    EXPECT_EQ(ton["conversion_ratio"], 1.0);
    // The stored rounding of 0.5 is overwritten with the same 0.01 a new unit gets, while odoo_id
    // is carried over from the stored row.
    EXPECT_EQ(ton["rounding"], 0.01);
    EXPECT_EQ(ton["odoo_id"], 9);

    // A unit whose category is gone opens with the box empty and keeps it.
    QTest::mouseClick(cardNamed(screen, "Lost")->editButton(), Qt::LeftButton);
    dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->categoryBox()->currentIndex(), -1);
    // The stored number's form shows in the text: 3.0 keeps its decimal, while Ton's whole number
    // was shown as 1000.
    EXPECT_EQ(dialog->ratioField()->text(), QStringLiteral("3.0"));
    // Unlike a new unit, this one is accepted with nothing selected in the box, because the dialog
    // still holds the category id 77 it was opened with.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(unit(5)["category_id"], 77);
    EXPECT_EQ(unit(5)["conversion_ratio"], 3.0);
}

TEST_F(UomScreens, AnEditOfAUnitDeletedMeanwhileSaysSo)
{
    store.writeTable(UomConversionService::kUomTable, {Json{{"id", 4}, {"name", "Tray"}, {"category_id", 1}}});
    UomScreen* screen = openScreen();
    QTest::mouseClick(cardNamed(screen, "Tray")->editButton(), Qt::LeftButton);
    UomDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    // Unit 4 disappears while its dialog is open. The save has to look the id up again and must
    // not write the old row back.
    store.writeTable(UomConversionService::kUomTable, {Json{{"id", 5}, {"name", "Other"}}});
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("Error saving UOM: The UOM no longer exists"));
    EXPECT_EQ(units(), (std::vector<Json>{Json{{"id", 5}, {"name", "Other"}}}));
    // The list is read again after the failed save too, so Tray's card goes away.
    EXPECT_EQ(names(screen), (QStringList{"Other"}));
}

TEST_F(UomScreens, AddStandardTwiceAndBesideAPiece)
{
    store.writeTable(UomConversionService::kUomTable, {Json{{"id", 1}, {"name", "Piece"}}});
    UomScreen* screen = openScreen();
    // The first run adds 16 units to the one already there, giving 17. The second finds them by
    // name and adds none, so the count stays at 17.
    for (int run = 0; run < 2; ++run) {
        QTest::mouseClick(screen->addStandardButton(), Qt::LeftButton);
        ConfirmationDialog* ask = screen->openConfirmation();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->confirmButton()->text(), QStringLiteral("Add Standard UOMs"));
        QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
        EXPECT_EQ(snack(), QStringLiteral("Standard UOMs added successfully!")) << run;
        EXPECT_EQ(units().size(), 17u) << run;
    }
    // The plain "Piece" does not count as the standard one, whose name is in two languages, so
    // that one is added under the next id, 2.
    EXPECT_EQ(unit(2)["name"], "Piece / قطعة");
    EXPECT_EQ(screen->cards().size(), 17);

    // Cancelling adds nothing.
    store.writeTable(UomConversionService::kUomTable, {});
    // With the table empty after this reload, the button in the empty view is there to click.
    screen->loadUoms();
    QTest::mouseClick(screen->emptyAddStandardButton(), Qt::LeftButton);
    ASSERT_NE(screen->openConfirmation(), nullptr);
    QTest::mouseClick(screen->openConfirmation()->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(units().empty());
}

TEST_F(UomScreens, AUnitInUseIsNotDeleted)
{
    store.writeTable(UomConversionService::kUomTable,
                     {Json{{"id", 3}, {"name", "Kg"}, {"category_id", 2}}, Json{{"id", 4}, {"name", "Tray"}}});
    // The product names unit 3 twice, for stock and in uom_po_id, but counts once. With the
    // variant below that makes the 2 in the message.
    store.writeTable("products", {Json{{"id", 1}, {"name", "Rice"}, {"uom_id", 3}, {"uom_po_id", 3}}});
    store.writeTable("product_variants", {Json{{"id", 7}, {"product_tmpl_id", 1}, {"uom_id", 3}}});
    UomScreen* screen = openScreen();

    QTest::mouseClick(cardNamed(screen, "Kg")->deleteButton(), Qt::LeftButton);
    // The uses are counted before the dialog opens, so it is not there right after the click.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->openConfirmation() != nullptr; }, 10000));
    ConfirmationDialog* told = screen->openConfirmation();
    EXPECT_EQ(told->windowTitle(), QStringLiteral("Delete UOM"));
    EXPECT_TRUE(told->findChild<QLabel*>() != nullptr);
    bool saysCount = false;
    // The dialog may hold several labels, so it is enough that one of them has the full sentence.
    for (QLabel* label : told->findChildren<QLabel*>())
        saysCount |= label->text() == QStringLiteral("\"Kg\" cannot be deleted: 2 products or variants use it.");
    EXPECT_TRUE(saysCount);
    // This dialog is a notice and not a question: the one button left closes it and deletes
    // nothing.
    EXPECT_FALSE(told->cancelButton()->isVisible());
    QTest::mouseClick(told->confirmButton(), Qt::LeftButton);
    // Without this wait the next check could run before the screen has finished, and would pass
    // even if the unit were deleted afterwards.
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_NE(unit(3), nullptr);

    // Nothing refers to Tray, so the same click now leads to a real question, and confirming it
    // deletes the unit.
    QTest::mouseClick(cardNamed(screen, "Tray")->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->openConfirmation() != nullptr; }, 10000));
    QTest::mouseClick(screen->openConfirmation()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("UOM deleted successfully"); }, 10000));
    EXPECT_EQ(unit(4), nullptr);
    EXPECT_EQ(names(screen), (QStringList{"Kg"}));
}

TEST_F(UomScreens, TemplateExportAndImport)
{
    // The export file is named after the current time, so the clock is fixed to make the name
    // known.
    Clock::setFixed(QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 250)));
    store.writeTable(UomConversionService::kUomTable,
                     {Json{{"id", 1}, {"name", "Piece"}, {"category_id", 1}, {"uom_type", "reference"}},
                      Json{{"id", 2}, {"name", "Sack"}, {"category", "Bags"}}});
    UomScreen* screen = openScreen();
    const QString downloads = AppPaths::downloadsDir();

    screen->showImportExportDialog();
    CsvExchangeDialog* choices = screen->openImportExport();
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->windowTitle(), QStringLiteral("Import/Export UOMs"));
    QTest::mouseClick(choices->entry(CsvExchangeDialog::Choice::exportFile), Qt::LeftButton);
    // 14:05:09.250 becomes 14-05-09: the milliseconds are dropped, and dashes replace the colons,
    // which Windows does not allow in file names.
    const QString exported = QDir(downloads).filePath(QStringLiteral("uoms_export_2025-03-01T14-05-09.csv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(exported); }, 5000));
    EXPECT_EQ(snack(), QStringLiteral("Exported to\n") + exported);
    // Lines are joined with CR LF and the last one has no line end. Piece has a category_id but no
    // category text, so its last column is empty.
    EXPECT_EQ(TestFiles::read(exported), QByteArray("id,name,category\r\n1,Piece,\r\n2,Sack,Bags"));

    screen->downloadTemplate();
    const QString saved = QDir(downloads).filePath(QStringLiteral("uom_import.csv"));
    EXPECT_EQ(snack(), QStringLiteral("Template saved to\n") + saved);
    EXPECT_TRUE(TestFiles::read(saved).startsWith("id,name,category"));

    // The shipped template imports as it stands.
    screen->importRunner()->setPicker([&](QWidget*) { return saved; });
    bool reloaded = false;
    // Connected before the import starts, so the signal cannot be missed.
    QObject::connect(screen, &UomScreen::uomsLoaded, screen, [&] { reloaded = true; });
    screen->importFromCsv();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloaded; }, 10000));
    EXPECT_EQ(snack(), QStringLiteral("Imported 2 UOMs, 0 errors"));
    // The template holds Sack and Tray. The import adds rows without matching names, so the Sack
    // already stored now appears twice.
    EXPECT_EQ(names(screen), (QStringList{"Piece", "Sack", "Sack", "Tray"}));

    // An empty path stands for a file chooser that was cancelled.
    screen->importRunner()->setPicker([](QWidget*) { return QString(); });
    screen->importFromCsv();
    EXPECT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Import failed: No file selected"); }, 10000))
        << snack().toStdString();

    store.writeTable(UomConversionService::kUomTable, {});
    // The clock still stands at the same second, so another export would use this same name. The
    // old file has to go, or the last check could not tell whether one was written.
    QFile::remove(exported);
    screen->exportToCsv();
    EXPECT_EQ(snack(), QStringLiteral("No UOMs to export"));
    EXPECT_FALSE(QFile::exists(exported));
}
