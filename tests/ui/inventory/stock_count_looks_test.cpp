/*
 * Walks once through the count, its dialog, the save and the reports, taking a picture at each
 * stop, and repeats the walk for each pairing of language and theme. The look is applied over the
 * fixture's goods before a screen is built and taken back after the screens are hidden. The steps
 * build on each other: the count saved on screen becomes the first report, a count sent through
 * the service becomes the second, and the reports list opens last to show both. The checks confirm
 * that a screen has reached the state to be pictured; the pictures are not compared here.
 */
#include "stock_count_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/inventory/stock_adjustment_import_export_dialog.h"
#include "ui/inventory/stock_adjustment_report_card.h"
#include "ui/inventory/stock_count_model.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

// Renders the stock count (for every good and for one variant), its import
// and export dialog and the reports list with an opened report, in English
// and Arabic, light and dark (written when VAXEL_SCREENSHOTS names a folder).
namespace {

// The parameter is a pair of language code and theme, read in SetUp.
class StockCountLooks : public StockCountFixture,
                        public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    void SetUp() override
    {
        // The base goes first: it writes the English goods and makes their moves, and the Arabic
        // rows below then replace the products under the same ids, so moves and variants still
        // point at them.
        StockCountFixture::SetUp();
        code = QString::fromLatin1(std::get<0>(GetParam()));
        const ThemeMode mode = std::get<1>(GetParam());
        arabic = applyLook(scope, code, mode);
        suffix = lookSuffix(code, mode);
        if (arabic) {
            // The rewrite replaces whole rows, so Cap's 5 on hand is given here as qty_available.
            // The variants are not rewritten and keep their English names.
            store.writeTable("products", {Json{{"id", 1}, {"name", "قميص"}, {"type", "product"}},
                                          Json{{"id", 2},
                                               {"name", "قبعة صوف"},
                                               {"default_code", "CAP"},
                                               {"standard_price", 3.5},
                                               {"qty_available", 5.0}},
                                          Json{{"id", 3}, {"name", "صابون"}, {"type", "consu"}}});
        }
        graph.currencyFormat.setSymbol(arabic ? QStringLiteral("ر.س") : QStringLiteral("SAR"));
        graph.currencyFormat.setPosition(QStringLiteral("after"));
    }
    void TearDown() override
    {
        // The base waits for running loads and hides the navigator before the look is reset, so
        // the change does not reach a screen still in use.
        StockCountFixture::TearDown();
        resetLook();
    }

    // Puts the screen inside the app's scaffold, so the pictures show it with its title. A failed
    // ASSERT in here leaves this helper alone; the test that called it goes on.
    void framed(QWidget* screen, const QString& title)
    {
        navigator.push(new OdooScaffold([title](const QObject*) { return title; }, QStringLiteral("inventory_app"),
                                        screen, frameServices()));
        navigator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    }

    QString code;
    QString suffix;
    bool arabic = false;
};

}  // namespace

TEST_P(StockCountLooks, CountAndReports)
{
    auto* screen = new StockAdjustmentScreen(services());
    framed(screen, QStringLiteral("Stock Adjustment"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 10000));
    ASSERT_EQ(screen->model().rowCount(), 3);
    // Rows 0 and 2 get their counts through the model and row 1 is left with its editor open, so
    // one picture shows both changed rows and a field being edited.
    screen->model().setData(screen->model().index(0, StockCountModel::kCount), QStringLiteral("7"));
    screen->model().setData(screen->model().index(2, StockCountModel::kCount), QStringLiteral("1.5"));
    const QModelIndex editing = screen->model().index(1, StockCountModel::kCount);
    screen->table()->setCurrentIndex(editing);
    screen->table()->edit(editing);
    // Lets the event loop run, so that the editor is laid out and painted before the picture.
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("stock_count") + suffix);

    screen->showImportExportDialog();
    ASSERT_NE(screen->importExportDialog(), nullptr);
    showAndSaveScreenshot(*screen->importExportDialog(), QStringLiteral("stock_count_import_export") + suffix);
    screen->importExportDialog()->reject();

    ASSERT_TRUE(saveCount(screen));
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("stock_count_saved") + suffix);

    auto* variant = new StockAdjustmentScreen(services(), 1, 10);
    framed(variant, QStringLiteral("Stock Adjustment"));
    // The banner is awaited by itself, as the picture is meant to include it.
    ASSERT_TRUE(QTest::qWaitFor([variant] { return variant->sourceBanner()->isVisible(); }, 10000));
    saveScreenshot(navigator, QStringLiteral("stock_count_variant") + suffix);

    // Goes through the service without a screen, to give the list a second report.
    ASSERT_TRUE(
        counts.process({StockCountLine{StockCountLine::Kind::product, 2, std::nullopt,
                                       QString::fromUtf8(arabic ? "قبعة صوف" : "Cap"), 1.5, 4, 3.5, std::nullopt}},
                       std::nullopt));
    auto* reports = new StockAdjustmentReportsScreen({counts, graph.currencyFormat});
    framed(reports, QStringLiteral("Stock Adjustment Reports"));
    ASSERT_TRUE(QTest::qWaitFor([reports] { return !reports->loading(); }, 10000));
    ASSERT_EQ(reports->cards().size(), 2);
    // Newest come first, so index 1 is the count saved on screen earlier.
    reports->cards()[1]->setExpanded(true);
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("stock_count_reports") + suffix);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, StockCountLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)),
                         [](const auto& param) {
                             // The names end up as en_light, en_dark, ar_light and ar_dark: unique
                             // and made of letters and underscores, as GoogleTest requires.
                             return std::string(std::get<0>(param.param)) +
                                    (std::get<1>(param.param) == ThemeMode::dark ? "_dark" : "_light");
                         });
