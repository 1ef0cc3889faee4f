/*
 * Imports CSV files through CsvImportRunner and checks its result, the progress dialog, the
 * summary in the snack and the list of errors. A picker set by the test supplies the path, so no
 * file dialog opens. The import runs on another thread and reports through the finished signal; a
 * test waits for that signal, letting the event loop run, before it reads the store or the snack.
 * Texts are compared word for word, so the language is set through a LocalizationsScope. The
 * Arabic test mostly saves pictures of the same windows.
 */
#include "ui/catalog/csv_import_runner.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/csv_import_service.h"
#include "core/inventory/inventory_services.h"
#include "core/inventory/product_move_service.h"
#include "core/l10n/localizations_scope.h"
#include "support/screenshots.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"
#include "support/test_graph.h"
#include "ui/catalog/csv_import_progress_dialog.h"
#include "ui/catalog/import_errors_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <future>
#include <gtest/gtest.h>

namespace {

// A window standing in for the product list, a store with empty product
// tables and the template import over it.
class ImportRunner : public ::testing::Test {
protected:
    // Has to stay the first member: home and store refer into it and imports is built from its
    // parts, and C++ builds members in the order they are declared.
    TestGraph<InventoryServices> graph;
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    CsvImportService imports{store, graph.images, graph.productMoves};
    // Sets English whatever the computer's language, as the tests compare whole sentences.
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    QWidget window;

    void SetUp() override
    {
        store.writeTable("products", {});
        window.resize(900, 600);
        window.show();
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without a shown
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The direction belongs to the whole application. The Arabic test turns it round, and it would
    // stay so for later tests.
    void TearDown() override { QApplication::setLayoutDirection(Qt::LeftToRight); }

    CsvImportRunner::Import templateImport()
    {
        // The returned function keeps a pointer to the fixture. The runners are locals of the test
        // bodies, so they are gone before the fixture is.
        return [this](const CsvFileSource& source, const CsvProgress& progress) {
            return imports.importProductTemplates(source, progress);
        };
    }
    QString file(const QByteArray& content)
    {
        // The name is fixed, so two calls within a test give the same path.
        const QString path = home.filePath(QStringLiteral("products.csv"));
        EXPECT_TRUE(TestFiles::write(path, content));
        return path;
    }
    // Runs the import to its end and returns its result.
    CsvImportResult run(CsvImportRunner& runner)
    {
        // The spy has to listen before start(), or a quick import could finish unseen.
        QSignalSpy finished(&runner, &CsvImportRunner::finished);
        runner.start();
        EXPECT_TRUE(finished.wait(10000));
        // After a timeout the spy is empty and taking its first entry would fail, so an empty
        // result is returned; the EXPECT above has already recorded the failure.
        return finished.isEmpty() ? CsvImportResult{} : finished.takeFirst().at(0).value<CsvImportResult>();
    }
    ImportErrorsDialog* errorsDialog() { return window.findChild<ImportErrorsDialog*>(); }
};

}  // namespace

TEST_F(ImportRunner, ImportWithARejectedRowOffersItsErrors)
{
    CsvImportRunner runner(&window, templateImport());
    // The header is row 1, Tea row 2, the row without a name row 3 and Cola row 4. The bad row
    // does not stop the ones after it: two are imported and the error names row 3.
    const QString path = file("name,list_price\nTea,2\n,3\nCola,1.5\n");
    runner.setPicker([&](QWidget*) { return path; });
    const CsvImportResult result = run(runner);
    EXPECT_EQ(result.importedCount, 2);
    EXPECT_EQ(store.readTable("products").size(), 2u);
    // By the time finished is sent the progress dialog has been taken away.
    EXPECT_FALSE(runner.progressDialog());

    SnackBar* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->text(), QStringLiteral("Imported 2, 1 errors"));
    EXPECT_EQ(bar->actionText(), QStringLiteral("View Errors"));
    saveScreenshot(window, QStringLiteral("csv_import_summary_en"));
    bar->triggerAction();
    // The dialog is a child of the window, so it is found there by its type.
    ImportErrorsDialog* dialog = errorsDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import Errors"));
    EXPECT_EQ(dialog->lines(), QStringList{QStringLiteral("Row 3: Name is required")});
    saveScreenshot(*dialog, QStringLiteral("csv_import_errors_en"));
    dialog->findChild<QPushButton*>(QStringLiteral("importErrorsClose"))->click();
    // The closed dialog is gone only after the event loop has run, so this waits until it can no
    // longer be found.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !errorsDialog(); }, 5000));
}

TEST_F(ImportRunner, ImportWithoutErrorsShowsNoAction)
{
    CsvImportRunner runner(&window, templateImport());
    const QString path = file("name,list_price\nTea,2\n");
    runner.setPicker([&](QWidget*) { return path; });
    EXPECT_TRUE(run(runner).success);
    SnackBar* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->text(), QStringLiteral("Imported 1, 0 errors"));
    // An empty action text means that the snack has no button.
    EXPECT_TRUE(bar->actionText().isEmpty());
}

TEST_F(ImportRunner, FailuresShowTheReason)
{
    CsvImportRunner runner(&window, templateImport());
    // An empty path is what a cancelled choice looks like. The run still ends with finished, which
    // run() depends on, and its result is a failure.
    runner.setPicker([](QWidget*) { return QString(); });
    EXPECT_FALSE(run(runner).success);
    ASSERT_TRUE(SnackBar::current(&window));
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("Import failed: No file selected"));

    // "price" does not pass for "list_price". The message lists the columns it found, so the user
    // can see the wrong heading.
    const QString path = file("name,price\nTea,2\n");
    runner.setPicker([&](QWidget*) { return path; });
    run(runner);
    EXPECT_EQ(SnackBar::current(&window)->text(),
              QStringLiteral("Import failed: CSV must contain at least \"name\" and \"list_price\" columns. Found: "
                             "name, price"));

    // An import that throws is shown as a failure too.
    CsvImportRunner throwing(&window, [](const CsvFileSource&, const CsvProgress&) -> CsvImportResult {
        throw PosError(QStringLiteral("disk gone"));
    });
    throwing.setPicker([&](QWidget*) { return path; });
    // The exception does not leave the runner: it becomes a failed result, and finished is still
    // sent. The snack puts "Import failed: " before that result's message.
    EXPECT_EQ(run(throwing).message, QStringLiteral("Error importing CSV: disk gone"));
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("Import failed: Error importing CSV: disk gone"));
}

TEST_F(ImportRunner, ProgressDialogWhileTheImportRuns)
{
    // Holds the import between its two progress reports until the test lets it go, so the dialog
    // can be examined in a known state. A shared_future is used because it can be copied into the
    // lambda, which a plain future cannot.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Atomic because the import's thread writes it and the test's thread reads it. It starts as
    // true, so false proves that the import ran, and ran elsewhere.
    std::atomic<bool> onUiThread{true};
    CsvImportRunner runner(&window, [&, released](const CsvFileSource&, const CsvProgress& progress) {
        onUiThread = QThread::currentThread() == qApp->thread();
        progress(1, 4);
        released.wait();
        progress(4, 4);
        return CsvImportResult::finished(3, {}, QStringLiteral("Imported 3 products, 0 errors"));
    });
    // This import ignores its source, so the path need not lead to a file.
    runner.setPicker([](QWidget*) { return QStringLiteral("/any/file.csv"); });
    QSignalSpy finished(&runner, &CsvImportRunner::finished);
    runner.start();
    ASSERT_TRUE(runner.running());
    CsvImportProgressDialog* dialog = runner.progressDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isModal());
    // The report comes from another thread and reaches the dialog through the event loop. Once it
    // shows 1 of 4, onUiThread has been written too, as that happens before the report.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->value() == 1 && dialog->maximum() == 4; }, 5000));
    EXPECT_FALSE(onUiThread);
    // Neither Escape nor a close takes it away, and a second start does nothing.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    runner.start();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(runner.progressDialog(), dialog);
    saveScreenshot(*dialog, QStringLiteral("csv_import_progress_en"));

    // Comes before the wait for finished: the import would otherwise stay blocked and the wait
    // would time out.
    release.set_value();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(runner.running());
    EXPECT_FALSE(runner.progressDialog());
    // The snack is built from the counts and not from the result's own message, which says
    // "Imported 3 products, 0 errors".
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("Imported 3, 0 errors"));
}

TEST_F(ImportRunner, LooksInArabic)
{
    scope.setLocale(QLocale(QStringLiteral("ar")));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    CsvImportRunner runner(&window, templateImport());
    // Row 3 lacks a name, and row 4 has a formula as its name and "abc" as its price. The cell is
    // quoted, so each doubled quote inside it stands for a single one.
    const QString path = file("name,list_price\nشاي,2\n,3\n\"=HYPERLINK(\"\"http://x\"\")\",abc\n");
    runner.setPicker([&](QWidget*) { return path; });
    run(runner);
    SnackBar* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->actionText(), QStringLiteral("عرض الأخطاء"));
    saveScreenshot(window, QStringLiteral("csv_import_summary_ar"));
    bar->triggerAction();
    ImportErrorsDialog* dialog = errorsDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("أخطاء الاستيراد"));
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    saveScreenshot(*dialog, QStringLiteral("csv_import_errors_ar"));

    // A cell of the file within a line: it keeps its own order and is never cut.
    ImportErrorsDialog cells(&window, {QStringLiteral("Row 3: Name is required"),
                                       QStringLiteral("Row 4: Id =HYPERLINK(\"http://example.com/a/long/address\") is "
                                                      "already used by another product"),
                                       QStringLiteral("Row 5: =HYPERLINK(\"http://example.com/a/very/long/address/"
                                                      "that/does/not/fit/on/one/line\")")});
    cells.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&cells));
    saveScreenshot(cells, QStringLiteral("csv_import_cells_ar"));

    CsvImportProgressDialog progress(&window);
    progress.setProgress(40, 100);
    progress.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&progress));
    saveScreenshot(progress, QStringLiteral("csv_import_progress_ar"));
    // Ends the dialog through its own method, since close() and Escape leave it open, as the
    // progress test shows.
    progress.finish();
}

TEST(SharedImportRunner, ProductListsImportIntoTheStoreOfTheirImports)
{
    TestGraph<InventoryServices> graph;
    TempDataFolder& home = graph.home;
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    QWidget window;
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString templates = home.filePath(QStringLiteral("templates.csv"));
    const QString variants = home.filePath(QStringLiteral("variants.csv"));
    ASSERT_TRUE(TestFiles::write(templates, "name,list_price,qty_available\nTea,2,4\n"));
    // Product 1 is Tea, created by the other file, so the templates have to be imported before the
    // variants.
    ASSERT_TRUE(TestFiles::write(variants, "product_tmpl_id,name\n1,Tea large\n"));

    const CsvImportService imports(graph.store, graph.images, graph.productMoves);
    // Both runners are made before the first one starts, but they run one after the other. They
    // are children of the window, which deletes them.
    for (auto [runner, path] : {std::pair(CsvImportRunner::productTemplates(&window, imports), templates),
                                std::pair(CsvImportRunner::productVariants(&window, imports), variants)}) {
        EXPECT_EQ(runner->parent(), &window);
        runner->setPicker([path](QWidget*) { return path; });
        QSignalSpy finished(runner, &CsvImportRunner::finished);
        runner->start();
        ASSERT_TRUE(finished.wait(10000));
        EXPECT_TRUE(finished.takeFirst().at(0).value<CsvImportResult>().success);
    }
    SimpleDatabaseService& store = graph.store;
    EXPECT_EQ(store.readTable("products").size(), 1u);
    EXPECT_EQ(store.readTable("product_variants").size(), 1u);
    // The single move comes from Tea's qty_available of 4; the variant's row gives no quantity.
    // The count of variants above is also one, so the template's import adds none of its own.
    EXPECT_EQ(store.readTable(ProductMoveService::kTable).size(), 1u);
}
