/*
 * Builds the variant screens over seeded rows and saves a picture of each state under a name that
 * ends in the look's suffix. The fixture applies the language and theme before a test creates its
 * widgets, and the flag it gets back picks Arabic or English text for the rows. Each body then
 * follows one path: write the tables, set the currency, show the window, wait for loading to end,
 * let pending events run, and take the picture. Beyond those waits and one check that a dialog
 * exists, the tests assert nothing about content, so the pictures are the result.
 */
#include "catalog_fixture.h"
#include "core/inventory/csv_import_service.h"
#include "core/l10n/localizations_scope.h"
#include "core/settings/currency_format.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/catalog/add_vendor_dialog.h"
#include "ui/catalog/csv_import_progress_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/catalog/product_picker_dialog.h"
#include "ui/catalog/product_screens.h"
#include "ui/catalog/product_variant_edit_screen.h"
#include "ui/catalog/product_variant_list_model.h"
#include "ui/catalog/product_variant_list_screen.h"
#include "ui/catalog/variant_vendor_card.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QToolButton>

// Renders the variant list, grouped and flat, its import dialog, the
// variant edit screen with its vendor dialog and the product picker in
// English and Arabic, light and dark (written when VAXEL_SCREENSHOTS names a folder).
namespace {

// Each run gets a pair of language code and theme mode. Fixture members hold what SetUp derives
// from it, so the test bodies read code, suffix and arabic and not the parameter.
class VariantLooks : public CatalogFixture, public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    void SetUp() override
    {
        CatalogFixture::SetUp();
        code = QString::fromLatin1(std::get<0>(GetParam()));
        const ThemeMode mode = std::get<1>(GetParam());
        // Has to come before the test creates its widgets and rows: the returned flag decides the
        // language of the seeded names, and the scope is what the texts of the interface follow.
        arabic = applyLook(scope, code, mode);
        suffix = lookSuffix(code, mode);
        signInAdmin();
    }
    void TearDown() override
    {
        CatalogFixture::TearDown();
        // resetLook takes nothing from the fixture: what it undoes is shared by the whole process
        // and would otherwise carry over into the next test.
        resetLook();
    }

    // Reads qApp while the fixture is being constructed, so the application object must exist
    // before the first test starts.
    LocalizationsScope scope{qApp};
    CurrencyFormat editCurrency{settings};
    QString code;
    QString suffix;
    bool arabic = false;
};

}  // namespace

TEST_P(VariantLooks, VariantList)
{
    store.writeTable("products", {Json{{"id", 1}, {"name", arabic ? "قميص" : "Shirt"}, {"categ_name", "Other"}},
                                  Json{{"id", 2}, {"name", arabic ? "شاي" : "Tea"}, {"categ_name", "Drinks"}}});
    const char* sizes[] = {"S", "M", "L"};
    std::vector<Json> variants;
    // Gives codes SH-S, SH-M and SH-L, prices 20, 21 and 22, and stock 0, 6 and 12, so the picture
    // includes a variant with none left. The attribute values are JSON kept as text, such as
    // {"Size":"S"}, and not a nested object.
    for (long long i = 0; i < 3; ++i)
        variants.push_back(Json{{"id", i + 1},
                                {"product_tmpl_id", 1},
                                {"name", std::string(arabic ? "قميص " : "Shirt ") + sizes[i]},
                                {"default_code", std::string("SH-") + sizes[i]},
                                {"attribute_values", std::string("{\"Size\":\"") + sizes[i] + "\"}"},
                                {"list_price", 20.0 + static_cast<double>(i)},
                                {"qty_available", 6.0 * static_cast<double>(i)},
                                {"active", 1}});
    // Has neither code nor attribute values, so the pictures also show a row with those parts
    // absent.
    variants.push_back(Json{{"id", 4},
                            {"product_tmpl_id", 2},
                            {"name", arabic ? "شاي كبير" : "Tea Large"},
                            {"list_price", 3.5},
                            {"qty_available", 40},
                            {"active", 1}});
    store.writeTable("product_variants", variants);
    // A reference, so the symbol and its position are set on the graph's own object, and before
    // the screen is created.
    CurrencyFormat& currency = graph.currencyFormat;
    currency.setSymbol(arabic ? QStringLiteral("ر.س") : QStringLiteral("SAR"));
    currency.setPosition(QStringLiteral("after"));
    auto* list = new ProductVariantListScreen(std::nullopt, ProductListServices::forVariants(services()));
    navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Variants"); },
                                    QStringLiteral("inventory_app"), list, frameServices()));
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->loading(); }, 10000));
    // Opens one group and leaves the other closed, so a single picture shows both states.
    list->activateRow(0);
    // Runs the pending layout and paint events; without this the picture could show the rows as
    // they were before the change.
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("variant_list_grouped") + suffix);

    // The same screen is switched over, so the flat picture shows the rows already loaded and
    // needs no second wait.
    list->viewSwitch()->click();
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("variant_list_flat") + suffix);

    // The call has to return while the dialog is still open, since the next lines look it up,
    // photograph it and close it from outside.
    list->showImportDialog();
    ASSERT_NE(list->openDialog(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->openDialog()));
    saveScreenshot(*list->openDialog(), QStringLiteral("variant_list_import") + suffix);
    list->openDialog()->reject();
}

TEST_P(VariantLooks, ProductPicker)
{
    // Covers two shapes: the first product has a variant that carries the code and cost, while the
    // second has no variant and carries its own.
    store.writeTable("products", {Json{{"id", 1}, {"name", arabic ? "قميص" : "Shirt"}, {"can_be_purchased", 1}},
                                  Json{{"id", 2},
                                       {"name", arabic ? "شاي أخضر" : "Green tea"},
                                       {"default_code", "TEA-01"},
                                       {"standard_price", 4.25},
                                       {"can_be_purchased", 1}}});
    store.writeTable("product_variants", {Json{{"id", 1},
                                               {"product_tmpl_id", 1},
                                               {"name", arabic ? "قميص كبير" : "Shirt Large"},
                                               {"default_code", "SH-L"},
                                               {"standard_price", 18.0},
                                               {"active", 1}}});
    // Declared outside the loop because both pickers are handed this object and must not outlive
    // it.
    CurrencyFormat currency(settings);
    currency.setSymbol(arabic ? QStringLiteral("ر.س") : QStringLiteral("SAR"));
    currency.setPosition(QStringLiteral("after"));
    // This test pushes no page; the navigator is shown to be the parent window of the pickers.
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    for (const bool multiSelect : {true, false}) {
        // A stack object with a parent is fine here: it is destroyed at the end of each round,
        // before the navigator, and a Qt child leaves its parent's list when it goes.
        ProductPickerDialog picker(multiSelect, ProductPickerDialog::Services{services(), currency}, &navigator);
        picker.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.loading(); }, 10000));
        // Only the picker for several products gets a row activated, to show a selection. The
        // single one is photographed before the test chooses anything.
        if (multiSelect) picker.activateRow(0);
        QCoreApplication::processEvents();
        saveScreenshot(
            picker,
            (multiSelect ? QStringLiteral("product_picker_many") : QStringLiteral("product_picker_one")) + suffix);
        picker.reject();
    }
}

TEST_P(VariantLooks, VariantEdit)
{
    store.writeTable("products", {Json{{"id", 1}, {"name", arabic ? "قميص قطن" : "Cotton shirt"}}});
    store.writeTable("product_variants", {Json{{"id", 7},
                                               {"product_tmpl_id", 1},
                                               {"name", arabic ? "قميص قطن كبير أحمر" : "Cotton shirt L Red"},
                                               {"default_code", "SH-L-RED"},
                                               {"barcode", "6221000000017"},
                                               {"list_price", 120.0},
                                               {"standard_price", 45.5},
                                               {"min_sale_price", 99.0},
                                               {"qty_available", 14.0},
                                               {"uom_id", 1},
                                               {"uom_po_id", 2},
                                               {"attribute_values", "{\"Size\":\"L\",\"Color\":\"Red\"}"},
                                               {"active", 1}}});
    store.appendRecords("partners",
                        {Json{{"id", 5}, {"name", arabic ? "شركة النور" : "Acme Textiles"}, {"is_supplier", 1}}});
    // The vendor's terms are tied to template 1 and not to variant 7, and they name partner 5, the
    // supplier added just above.
    legacy.saveProductSupplierInfo(Json{{"product_tmpl_id", 1},
                                        {"partner_id", 5},
                                        {"partner_name", arabic ? "شركة النور" : "Acme Textiles"},
                                        {"min_qty", 10.0},
                                        {"price", 42.0},
                                        {"delay", 3}});
    // The links show while their screens are registered.
    for (const char* name : {ProductScreens::kStockAdjustment, ProductScreens::kVendorBill,
                             ProductScreens::kLabelPreview, ProductScreens::kRecipes})
        ProductScreens::registerScreen(QString::fromLatin1(name),
                                       [](const ProductScreens::Request&) { return new QLabel; });
    // The screen lives on in the navigator after the test's body: so does its currency.
    editCurrency.setSymbol(arabic ? QStringLiteral("ر.س") : QStringLiteral("SAR"));
    editCurrency.setPosition(QStringLiteral("after"));
    // The record found is dereferenced without a check, so the row with id 7 must be in the store
    // before this point.
    auto* screen = new ProductVariantEditScreen(
        ProductVariant::fromMap(*store.findRecord("product_variants", 7)),
        ProductVariantEditScreen::Services{services(), editCurrency,
                                           [imports = CsvImportService(store, images, moves)](QWidget* host) {
                                               // The import service lives inside the closure and
                                               // not in the test body, because the screen, and the
                                               // callback with it, outlasts the body.
                                               return CsvImportRunner::productVariants(host, imports);
                                           }});
    // The size is set before the window is shown, so the form is laid out 1900 pixels high and
    // more of it fits into one picture.
    navigator.resize(1000, 1900);
    navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Cotton shirt L Red"); },
                                    QStringLiteral("inventory_app"), screen, frameServices()));
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }, 10000));
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("variant_edit") + suffix);

    // The dialog may not exist yet when this call returns, so the pointer is polled before it is
    // read. The import dialog in the list test is expected at once.
    screen->vendorCard()->showAddVendorDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->vendorCard()->openDialog() != nullptr; }, 10000));
    AddVendorDialog* dialog = screen->vendorCard()->openDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    saveScreenshot(*dialog, QStringLiteral("variant_edit_add_vendor") + suffix);
    dialog->reject();
    // Takes back the four registrations. They are static, so later tests in this process would
    // otherwise find these screens registered too.
    for (const char* name : {ProductScreens::kStockAdjustment, ProductScreens::kVendorBill,
                             ProductScreens::kLabelPreview, ProductScreens::kRecipes})
        ProductScreens::registerScreen(QString::fromLatin1(name), {});
}

// Two languages by two themes make four runs of each of the three tests.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, VariantLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)),
                         [](const auto& param) {
                             // Builds names such as en_light and ar_dark. GoogleTest accepts only
                             // letters, digits and underscores here, and each name must be unique
                             // within the suite.
                             return std::string(std::get<0>(param.param)) +
                                    (std::get<1>(param.param) == ThemeMode::dark ? "_dark" : "_light");
                         });
