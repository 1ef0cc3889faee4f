/*
 * Types counts into the table as a user would, saves them, and reads the result back from the
 * cells, the snack bar and the stored tables. The cases follow a count from typing to its moves,
 * journal entry and report, and cover search, opening for one good, the user's right, a save that
 * fails midway, and CSV files in both directions. Loads and saves end later than the call that
 * starts them, so a test waits for them before it looks at the store. Expected sums come from the
 * fixture's goods: 5 Shirt S at 2 and 5 Cap at 3.5.
 */
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "stock_count_fixture.h"
#include "support/test_files.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/catalog/product_screens.h"
#include "ui/inventory/stock_adjustment_import_export_dialog.h"
#include "ui/inventory/stock_adjustment_report_card.h"
#include "ui/inventory/stock_count_model.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

namespace {

class StockCountScreen : public StockCountFixture {
protected:
    // The row showing the good of this name; -1 when none does.
    static int rowOf(StockAdjustmentScreen* screen, const QString& name)
    {
        // Compares the whole shown text, and looks through the rows on display, so a good hidden
        // by the search is not found.
        for (int row = 0; row < screen->model().rowCount(); ++row)
            if (screen->model().index(row, StockCountModel::kGood).data().toString() == name) return row;
        return -1;
    }
    // Gives the text as shown, so the comparisons cover decimals and signs too: "5.00", "+0.00".
    static QString cell(StockAdjustmentScreen* screen, int row, int column)
    {
        return screen->model().index(row, column).data().toString();
    }
    // Types into the count field of the row, as a user does: a click, then keys.
    static void typeCount(StockAdjustmentScreen* screen, int row, const QString& text)
    {
        QTableView* table = screen->table();
        const QModelIndex index = screen->model().index(row, StockCountModel::kCount);
        // The click below is aimed at the cell's place in the viewport, so the row has to be in
        // view first.
        table->scrollTo(index);
        // A field still open from earlier typing is used again without a click.
        if (!table->indexWidget(index))
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
        auto* field = qobject_cast<QLineEdit*>(table->indexWidget(index));
        ASSERT_NE(field, nullptr) << "the click opens the count field";
        // With everything selected, the first key replaces the old number instead of adding to it.
        field->selectAll();
        // Typing an empty text would send no key at all, so clearing the field takes a Backspace
        // on the selection.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }
    std::vector<Json> rows(const char* table) { return store.readTable(table); }
};

}  // namespace

TEST_F(StockCountScreen, TypedCountsSaveAsOneCountAndOnlyTheAdjustedReset)
{
    StockAdjustmentScreen* screen = openCount();
    ASSERT_EQ(screen->model().rowCount(), 3) << "the variants stand for their template; no consumable";
    const int cap = rowOf(screen, QStringLiteral("Cap"));
    const int shirtL = rowOf(screen, QStringLiteral("Shirt L"));
    EXPECT_EQ(cell(screen, cap, StockCountModel::kOnHand), QStringLiteral("5.00"));
    EXPECT_EQ(cell(screen, cap, StockCountModel::kDifference), QStringLiteral("+0.00"));
    // 5 × 2 for Shirt S plus 5 × 3.5 for Cap; Shirt L has none on hand and adds nothing.
    EXPECT_EQ(BidiText::withoutMarks(screen->totalValueLabel()->text()), QStringLiteral("27.50 EGP"));

    typeCount(screen, cap, QStringLiteral("2"));
    EXPECT_EQ(cell(screen, cap, StockCountModel::kDifference), QStringLiteral("-3.00"));
    // Follows the typed count before a save: 5 × 2 + 2 × 3.5 = 17.
    EXPECT_EQ(BidiText::withoutMarks(screen->totalValueLabel()->text()), QStringLiteral("17.00 EGP"));
    typeCount(screen, shirtL, QStringLiteral("4"));
    // Typed and then emptied, so the save below still counts 4 for Shirt L.
    typeCount(screen, shirtL, QString());
    EXPECT_EQ(screen->listing().shownItem(static_cast<std::size_t>(shirtL)).line.count, 4.0)
        << "an emptied field keeps the last number typed";

    ASSERT_TRUE(saveCount(screen));
    // Cap loses 3 at 3.5, which is -10.50; Shirt L gains 4 without a cost and changes the number
    // of items but not the value.
    EXPECT_EQ(snack(), QStringLiteral("✅ ADJ/00001: 2 item(s) adjusted\nValue difference: -10.50"));
    // After the save the counted quantity is the new quantity on hand, which brings the difference
    // back to zero.
    EXPECT_EQ(cell(screen, cap, StockCountModel::kOnHand), QStringLiteral("2.00"));
    EXPECT_EQ(cell(screen, cap, StockCountModel::kDifference), QStringLiteral("+0.00"));
    EXPECT_EQ(cell(screen, shirtL, StockCountModel::kOnHand), QStringLiteral("4.00"));
    // Two moves from the fixture's purchases and one for each of the two adjusted goods.
    EXPECT_EQ(rows("product_moves").size(), 4u);
    ASSERT_EQ(rows("journal_entries").size(), 1u) << "Shirt L has no cost";
    EXPECT_EQ(rows("products")[1]["qty_available"], 2.0);

    ASSERT_TRUE(saveCount(screen));
    EXPECT_EQ(snack(), QStringLiteral("Successfully updated 0 item(s)")) << "a second save has nothing to count";
    EXPECT_EQ(counts.getAllReports().size(), 1u);
}

TEST_F(StockCountScreen, SearchShowsSomeAndTheSaveCountsAll)
{
    StockAdjustmentScreen* screen = openCount();
    // Typed before the search hides this row, to show that a filter does not drop a pending count.
    typeCount(screen, rowOf(screen, QStringLiteral("Shirt S")), QStringLiteral("3.5"));
    QTest::keyClicks(screen->searchField(), QStringLiteral("cap"));
    ASSERT_EQ(screen->model().rowCount(), 1);
    EXPECT_EQ(screen->itemsLabel()->text(), QStringLiteral("1"));
    // Cap is the one row left, so it now sits at row 0.
    typeCount(screen, 0, QStringLiteral("6"));
    ASSERT_TRUE(saveCount(screen));
    // The store starts without reports, so the first count gets id 1.
    const std::optional<StockAdjustmentReport> report = counts.getReportById(1);
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ(report->lines.size(), 2u) << "the hidden Shirt S is counted too";
    EXPECT_EQ(report->lines[0].variantName, QStringLiteral("Shirt S"));
    EXPECT_EQ(screen->searchField()->text(), QStringLiteral("cap")) << "the search stays";

    // The keys are added after "cap", so the search becomes "capzzz" and matches no good.
    QTest::keyClicks(screen->searchField(), QStringLiteral("zzz"));
    EXPECT_EQ(screen->model().rowCount(), 0);
    EXPECT_TRUE(screen->emptyState()->isVisible());
}

TEST_F(StockCountScreen, OpenedForATemplateOrAVariant)
{
    // A template alone opens all its variants, here Shirt S and Shirt L; with a variant id as
    // well, that one row is left.
    StockAdjustmentScreen* shirt = openCount(1);
    EXPECT_EQ(shirt->model().rowCount(), 2);
    // The banner is awaited on its own, as the end of loading does not promise that it is visible
    // yet.
    ASSERT_TRUE(QTest::qWaitFor([shirt] { return shirt->sourceBanner()->isVisible(); }, 5000));
    EXPECT_TRUE(BidiText::withoutMarks(shirt->sourceBanner()->text()).startsWith(QStringLiteral("Product: Shirt")));

    StockAdjustmentScreen* large = openCount(1, 11);
    ASSERT_EQ(large->model().rowCount(), 1);
    EXPECT_EQ(cell(large, 0, StockCountModel::kGood), QStringLiteral("Shirt L"));
    ASSERT_TRUE(QTest::qWaitFor([large] { return large->sourceBanner()->isVisible(); }, 5000));
    EXPECT_TRUE(BidiText::withoutMarks(large->sourceBanner()->text()).startsWith(QStringLiteral("Variant: Shirt L")));

    // Soap is a consumable, which is not counted: naming it directly gives an empty list, not a
    // row.
    StockAdjustmentScreen* soap = openCount(3);
    EXPECT_EQ(soap->model().rowCount(), 0);
    EXPECT_TRUE(soap->emptyState()->isVisible());
}

TEST_F(StockCountScreen, TheRightIsAskedWhenItOpensAndWhenItSaves)
{
    StockAdjustmentScreen* screen = openCount();
    typeCount(screen, rowOf(screen, QStringLiteral("Cap")), QStringLiteral("1"));
    // The user changes while the screen is open with a count typed in, so the refusal has to come
    // from a check made at the save, not from the one at opening.
    users.logout();
    signIn(QStringLiteral("cashier"), {QStringLiteral("pos.access")});
    // True here means that the save has ended, not that it worked; the snack bar and the tables
    // tell which.
    ASSERT_TRUE(saveCount(screen));
    EXPECT_EQ(snack(), QStringLiteral("You do not have permission to adjust stock."));
    EXPECT_TRUE(counts.getAllReports().empty());
    // Still the two purchases of the fixture.
    EXPECT_EQ(rows("product_moves").size(), 2u);

    StockAdjustmentScreen* denied = openCount();
    EXPECT_EQ(denied->model().rowCount(), 0) << "nothing is loaded for a user without the right";
    EXPECT_FALSE(denied->saveButton()->isVisible());
}

TEST_F(StockCountScreen, AFailedSaveSaysSoAndLeavesNothing)
{
    StockAdjustmentScreen* screen = openCount();
    // Cap has a cost, so its count writes a journal entry and runs into the trigger. A good
    // without cost, such as Shirt L, writes none and would be saved.
    typeCount(screen, rowOf(screen, QStringLiteral("Cap")), QStringLiteral("1"));
    // SQLite accepts a trigger on an existing table alone, so the table is written, empty, before
    // the trigger is made.
    store.writeTable("journal_entries", {});
    store.appDb().sql().exec(
        "CREATE TRIGGER fail_count_entry BEFORE INSERT ON journal_entries BEGIN SELECT RAISE(ABORT, 'the disk said "
        "no'); END");
    ASSERT_TRUE(saveCount(screen));
    EXPECT_TRUE(snack().startsWith(QStringLiteral("Error saving adjustments: "))) << snack().toStdString();
    EXPECT_TRUE(snack().contains(QStringLiteral("the disk said no")));
    // The failing entry takes the stock move and the report with it: the count is stored whole or
    // not at all.
    EXPECT_EQ(rows("product_moves").size(), 2u);
    EXPECT_TRUE(counts.getAllReports().empty());
    EXPECT_EQ(cell(screen, rowOf(screen, QStringLiteral("Cap")), StockCountModel::kDifference), QStringLiteral("-4.00"))
        << "the typed count stays for another try";
}

TEST_F(StockCountScreen, AnImportedSheetIsACountAndTheListReloads)
{
    const QString sheet = home.path() + QStringLiteral("/count.csv");
    // One row that works, Cap to 7, and one for variant 99, which does not exist. The second is
    // reported as an error and does not hold back the first.
    ASSERT_TRUE(TestFiles::write(sheet, QByteArray("product_id,variant_id,new_quantity\n2,,7\n,99,1\n")));
    StockAdjustmentScreen::Services withSheet = services();
    // The screen is given its import runner from outside, so the test can build one that calls the
    // real import but takes the file from a fixed path.
    withSheet.importRunner = [this, sheet](QWidget* host) {
        auto* runner = new CsvImportRunner(
            host,
            [this](const CsvFileSource& source, const CsvProgress& progress) {
                return counts.importStockAdjustment(source, progress);
            },
            host);
        // Stands in for the file dialog, which would wait for a user.
        runner->setPicker([sheet](QWidget*) { return sheet; });
        return runner;
    };
    auto* screen = new StockAdjustmentScreen(withSheet);
    navigator.push(screen);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 10000));
    screen->importFromCsv();
    // Both have to be over: the import itself and the reload of the list that follows it.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->importRunner()->running() && !screen->loading(); }, 10000));
    ASSERT_EQ(counts.getAllReports().size(), 1u);
    EXPECT_TRUE(snack().startsWith(QStringLiteral("Updated 1 items, 1 errors"))) << snack().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [screen] { return screen->model().index(2, StockCountModel::kOnHand).data().toString() == "7.00"; }, 5000));
    EXPECT_EQ(rows("journal_entries").size(), 1u);
}

TEST_F(StockCountScreen, ExportAndTemplateGoToDownloads)
{
    StockAdjustmentScreen* screen = openCount();
    screen->showImportExportDialog();
    StockAdjustmentImportExportDialog* dialog = screen->importExportDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->entries().size(), 3);
    QTest::mouseClick(dialog->entries()[0], Qt::LeftButton);
    EXPECT_TRUE(snack().startsWith(QStringLiteral("Template downloaded to\n"))) << snack().toStdString();
    // The path is what follows the first line of the message. snack() has already taken out the
    // direction marks, which would otherwise be part of the file name.
    const QString templatePath = snack().mid(QStringLiteral("Template downloaded to\n").size());
    EXPECT_EQ(TestFiles::read(templatePath), QByteArray("product_id,variant_id,default_code,name,onhand_qty\n"
                                                        "100,,,Sample Product 1,0\n101,,,Sample Product 2,0\n"
                                                        ",200,,Sample Variant 1,0\n,201,,Sample Variant 2,0"));

    // Unlike a save, the export takes the rows the search shows, so Cap is the single line of the
    // file.
    QTest::keyClicks(screen->searchField(), QStringLiteral("cap"));
    screen->exportToCsv();
    ASSERT_TRUE(snack().startsWith(QStringLiteral("Exported to\n"))) << snack().toStdString();
    const QString exported = snack().mid(QStringLiteral("Exported to\n").size());
    EXPECT_TRUE(QFileInfo(exported).fileName().startsWith(QStringLiteral("stock_adjustment_")));
    // These lines end in \r\n while the template's end in \n, and neither file has a line end
    // after its last row. The total cost is 5.00 × 3.50 = 17.50.
    EXPECT_EQ(TestFiles::read(exported),
              QByteArray("product_id,variant_id,default_code,name,onhand_qty,new_quantity,"
                         "difference,cost,total_cost\r\n2,,CAP,Cap,5.00,5.00,0.00,3.50,17.50"));
    QTest::keyClicks(screen->searchField(), QStringLiteral("zzz"));
    screen->exportToCsv();
    EXPECT_EQ(snack(), QStringLiteral("No items to export"));
}

TEST_F(StockCountScreen, ACountSavedOnScreenShowsInTheReports)
{
    StockAdjustmentScreen* screen = openCount();
    // A typed 0 is a count like any other, unlike an emptied field: all 5 are gone, worth 5 × 3.5
    // = 17.50.
    typeCount(screen, rowOf(screen, QStringLiteral("Cap")), QStringLiteral("0"));
    ASSERT_TRUE(saveCount(screen));

    StockAdjustmentReportsScreen* reports = openReports();
    ASSERT_EQ(reports->cards().size(), 1);
    StockAdjustmentReportCard* card = reports->cards()[0];
    EXPECT_EQ(BidiText::withoutMarks(card->titleLabel()->text()), QStringLiteral("ADJ/00001"));
    // The line before it holds the time of the save, which differs from run to run, so the end
    // alone is compared.
    EXPECT_TRUE(card->subtitleLabel()->text().endsWith(QStringLiteral("1 items")));
    EXPECT_EQ(BidiText::withoutMarks(card->amountLabel()->text()), QStringLiteral("-17.50"));
    EXPECT_EQ(card->details(), nullptr) << "lines are read when the card opens";
    QTest::mouseClick(card->header(), Qt::LeftButton);
    ASSERT_TRUE(card->expanded());
    const QStringList shown = [card] {
        QStringList texts;
        for (QLabel* label : card->details()->findChildren<QLabel*>()) texts << BidiText::withoutMarks(label->text());
        return texts;
    }();
    // The report shows quantities with one decimal, where the count screen shows two.
    EXPECT_TRUE(shown.contains(QStringLiteral("5.0 → 0.0"))) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("-5.0")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Adjustment Lines:")));
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Stock Adjustment "))) << "the notes come first";
}
