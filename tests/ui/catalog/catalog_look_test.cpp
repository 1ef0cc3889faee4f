/*
 * Brings the catalogue's screens and dialogs into chosen states and hands them to the screenshot
 * helper, once for each pair of language and theme. The fixture applies the look and signs in an
 * administrator before a test body runs; the tests then write their rows, push a screen, wait for
 * it to load and let pending events run before a picture is taken. Rows have to be in the store
 * before the screen that reads them opens. Assertions are few and guard mainly the states the
 * pictures depend on. One navigator serves a whole test, so size, tab and selection carry over
 * from one picture to the next until they are set back.
 */
#include "catalog_fixture.h"
#include "core/inventory/csv_import_service.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/l10n/localizations_scope.h"
#include "core/printing/network_printer_service.h"
#include "core/settings/currency_format.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/catalog/attribute_card.h"
#include "ui/catalog/attribute_dialog.h"
#include "ui/catalog/attributes_screen.h"
#include "ui/catalog/attributes_variants_tab.h"
#include "ui/catalog/camera_capture_dialog.h"
#include "ui/catalog/category_dialog.h"
#include "ui/catalog/category_import_export_dialog.h"
#include "ui/catalog/category_screen.h"
#include "ui/catalog/csv_import_progress_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/catalog/import_errors_dialog.h"
#include "ui/catalog/product_template_list_screen.h"
#include "ui/catalog/purchase_tab.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// Renders the product template form and the attributes screen in English and
// Arabic, light and dark. The pictures are written when VAXEL_SCREENSHOTS
// names a folder.
namespace {

// The parameter pairs a language code with a theme. What is derived from it is kept in members, so
// test bodies choose their sample texts by the arabic flag and add the suffix to the picture
// names.
class CatalogLooks : public CatalogFixture, public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    // The base goes first because it fills the tables and sizes the navigator. The look is applied
    // before a test creates a screen, so widgets are built in the right language and direction
    // from the start. The suffix keeps the four runs from writing over each other's pictures.
    void SetUp() override
    {
        CatalogFixture::SetUp();
        code = QString::fromLatin1(std::get<0>(GetParam()));
        const ThemeMode mode = std::get<1>(GetParam());
        arabic = applyLook(scope, code, mode);
        suffix = lookSuffix(code, mode);
        signInAdmin();
    }
    // The base waits for running loaders and hides the navigator first; only then is the look put
    // back, so that the next test does not inherit this one's language or theme.
    void TearDown() override
    {
        CatalogFixture::TearDown();
        resetLook();
    }

    LocalizationsScope scope{qApp};
    QString code;
    QString suffix;
    bool arabic = false;
};

}  // namespace

TEST_P(CatalogLooks, ProductTemplateForm)
{
    // The category and unit ids point at rows the fixture wrote: category 4 is Shirts and unit 1
    // is Units, in unit category 1. Only the name changes with the language.
    store.appendRecords("products", {Json{{"id", 1},
                                          {"name", arabic ? "قميص قطني" : "Cotton shirt"},
                                          {"default_code", "SH"},
                                          {"barcode", "2000000000008"},
                                          {"list_price", 12.5},
                                          {"standard_price", 4.0},
                                          {"categ_id", 4},
                                          {"categ_name", "Shirts"},
                                          {"uom_id", 1},
                                          {"uom_category_id", 1},
                                          {"type", "product"},
                                          {"description", "Sold in the summer collection."}}});
    // The variants belong to the template through product_tmpl_id 1. Their attribute values are
    // JSON kept as text inside a string field, hence the escaped quotes. Red Large, Blue Large and
    // Red Small are three of the four possible pairs, and the second has no code, so the picture
    // also shows a variant without one.
    store.appendRecords("product_variants", {Json{{"id", 1},
                                                  {"product_tmpl_id", 1},
                                                  {"name", "Cotton shirt - Red Large"},
                                                  {"default_code", "SH-RL1"},
                                                  {"list_price", 12.5},
                                                  {"qty_available", 5.0},
                                                  {"attribute_values", "{\"Color\":\"Red\",\"Size\":\"Large\"}"}},
                                             Json{{"id", 2},
                                                  {"product_tmpl_id", 1},
                                                  {"name", "Cotton shirt - Blue Large"},
                                                  {"list_price", 12.5},
                                                  {"qty_available", 30.0},
                                                  {"attribute_values", "{\"Color\":\"Blue\",\"Size\":\"Large\"}"}},
                                             Json{{"id", 3},
                                                  {"product_tmpl_id", 1},
                                                  {"name", "Cotton shirt - Red Small"},
                                                  {"default_code", "SH-RS3"},
                                                  {"list_price", 12.5},
                                                  {"qty_available", 80.0},
                                                  {"attribute_values", "{\"Color\":\"Red\",\"Size\":\"Small\"}"}}});
    // The template is read back from the store instead of being built by hand, so the form starts
    // from the row as it was saved.
    ProductTemplateFormScreen* form = openForm(ProductTemplate::fromMap(*store.findRecord("products", 1)));
    ASSERT_TRUE(waitLoaded(form));
    QCoreApplication::processEvents();
    // The flags and the tabs start on the leading side.
    const int flagX = form->canBeSoldBox()->mapTo(form, QPoint()).x();
    EXPECT_EQ(flagX < form->width() / 2, !arabic);
    saveScreenshot(navigator, QStringLiteral("product_form_general") + suffix);
    navigator.resize(1280, 1100);  // the whole page
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("product_form_general_page") + suffix);

    form->tabWidget()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto* tab = qobject_cast<AttributesVariantsTab*>(form->formTabs()[1]);
    // Chips are looked up by the stored English texts in both languages; only the label on the
    // chip is translated.
    ASSERT_NE(tab->chip(QStringLiteral("Color"), QStringLiteral("Red")), nullptr);
    // The chips read the built-in values in the language; the previews keep the stored texts.
    EXPECT_EQ(tab->chip(QStringLiteral("Color"), QStringLiteral("Red"))->text(),
              arabic ? QStringLiteral("أحمر") : QStringLiteral("Red"));
    // Red is checked because stored variants use it, and the three preview tiles match the three
    // variant rows written above.
    EXPECT_TRUE(tab->chip(QStringLiteral("Color"), QStringLiteral("Red"))->isChecked());
    EXPECT_EQ(tab->previewTiles().size(), 3);
    saveScreenshot(navigator, QStringLiteral("product_form_variants") + suffix);
    navigator.resize(1280, 1500);
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("product_form_variants_page") + suffix);
    navigator.resize(1280, 720);

    // The other tabs.
    form->state().vendors().push_back(
        Json{{"partner_id", 3}, {"partner_name", arabic ? "شركة النور" : "Acme"}, {"min_qty", 2.0}, {"price", 3.0}});
    const char* tabs[] = {"sales", "purchase", "inventory", "accounting"};
    // The first two tabs were pictured above, so the names are offset by two: i = 0 is tab 2,
    // sales, and i = 3 is tab 5, accounting. The position in the tab widget and in formTabs() has
    // to stay the same for this to hold.
    for (int i = 0; i < 4; ++i) {
        form->tabWidget()->setCurrentIndex(2 + i);
        form->formTabs()[2 + i]->showState();
        QCoreApplication::processEvents();
        saveScreenshot(navigator, QStringLiteral("product_form_%1").arg(QLatin1String(tabs[i])) + suffix);
    }
    navigator.resize(1280, 1100);
    form->tabWidget()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("product_form_sales_page") + suffix);
    navigator.resize(1280, 720);

    // An empty save shows the rules under their fields.
    form->tabWidget()->setCurrentIndex(0);
    form->nameField()->clear();
    // QLineEdit::clear() emits textChanged but not textEdited, so the state's name is emptied too
    // and the save finds no name whichever signal the form listens to.
    form->state().fields().name.clear();
    form->save();
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("product_form_errors") + suffix);
}

TEST_P(CatalogLooks, NewFormAndRefusal)
{
    // With no template given, the form opens for a new product.
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("product_form_new") + suffix);
    form->tabWidget()->setCurrentIndex(4);
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("product_form_new_inventory") + suffix);
    form->tabWidget()->setCurrentIndex(3);
    auto* purchase = qobject_cast<PurchaseTab*>(form->formTabs()[3]);
    // The supplier has to be stored before the dialog opens, so that there is a vendor to choose
    // in the picture.
    store.appendRecords("partners", {Json{{"id", 1}, {"name", "Acme"}, {"is_supplier", 1}}});
    purchase->showAddVendorDialog();
    // The dialog may not exist yet when the call above returns. It is first waited for and then
    // given time to be exposed, because both the wait for exposure and the picture dereference it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return purchase->openDialog() != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(purchase->openDialog()));
    saveScreenshot(*purchase->openDialog(), QStringLiteral("add_vendor_dialog") + suffix);
    purchase->openDialog()->reject();

    // Ends the administrator's session from SetUp, so that the next form is opened by a user who
    // may only view templates.
    users.logout();
    signIn(QStringLiteral("viewer"), {QStringLiteral("products.templates.view")});
    ProductTemplate given;
    // An id is enough here. The products table is empty in this test, and the refusal does not
    // depend on finding the row.
    given.id = 1;
    ProductTemplateFormScreen* denied = openForm(given);
    // The refusal is checked before loading has ended, so it must be decided when the form opens
    // and not as a result of the load.
    ASSERT_TRUE(denied->accessDenied());
    ASSERT_TRUE(waitLoaded(denied));
    saveScreenshot(navigator, QStringLiteral("product_form_denied") + suffix);
}

// A new product on a till without categories: the form says so and keeps
// none; the import's rows taken without their pictures; the camera's dialog
// where the camera cannot be started.
TEST_P(CatalogLooks, NoCategoriesImportWarningsAndTheCamera)
{
    // Replaces the three categories the fixture wrote. This must come before openForm(), as the
    // form loads its choices when it opens.
    store.writeTable("product_categories", {});
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    EXPECT_TRUE(form->state().fields().categoryName.isEmpty());
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("product_form_no_categories") + suffix);

    // Errors and warnings are passed as separate lists but shown together, so one of each makes
    // two lines. Both this dialog and the camera's are local objects with the form as parent; they
    // are destroyed at the end of the test, before the form, so the form does not try to delete
    // them.
    ImportErrorsDialog lines(form, {QStringLiteral("Row 3: Name is required")},
                             {QStringLiteral("Row 5: imported without its picture: \"C:\\Users\\me\\tea.jpg\" is "
                                             "neither a web address (http:// or https://) nor a picture in the "
                                             "images folder")});
    EXPECT_EQ(lines.lines().size(), 2);
    showAndSaveScreenshot(lines, QStringLiteral("import_errors_and_warnings") + suffix);

    CameraCaptureDialog camera(form);
    showAndSaveScreenshot(camera, QStringLiteral("camera_dialog") + suffix);
    // Whether a camera exists depends on the machine, so the button is checked only where there is
    // none: it must then be disabled.
    if (!CameraCaptureDialog::available()) {
        EXPECT_FALSE(camera.captureButton()->isEnabled());
    }
    camera.reject();
}

TEST_P(CatalogLooks, ProductTemplateList)
{
    // The four arrays are read side by side by index, so an entry added to one needs a partner in
    // the others and a higher loop bound.
    const char* names[] = {"Cotton shirt", "Karak tea", "Delivery", "Bread", "Orange juice", "Old stock"};
    const char* arabicNames[] = {"قميص قطني", "شاي كرك", "توصيل", "خبز", "عصير برتقال", "مخزون قديم"};
    const char* types[] = {"product", "consu", "service", "product", "consu", "product"};
    const char* categories[] = {"Shirts", "Drinks", "Food", "Food", "Drinks", "Food"};
    // Prices and quantities grow with the index so that rows differ: i = 3 gives id 4, Bread,
    // price 10.0, quantity 36.0 and purchasable, since 3 % 2 is 1. The first row has quantity 0,
    // and the last, i = 5, is the only inactive one.
    for (long long i = 0; i < 6; ++i)
        store.appendRecords("products", {Json{{"id", i + 1},
                                              {"name", arabic ? arabicNames[i] : names[i]},
                                              {"type", types[i]},
                                              {"categ_name", categories[i]},
                                              {"list_price", 2.5 * static_cast<double>(i + 1)},
                                              {"qty_available", 12.0 * static_cast<double>(i)},
                                              {"can_be_sold", 1},
                                              {"can_be_purchased", i % 2},
                                              {"active", i == 5 ? 0 : 1}}});
    CurrencyFormat currency(settings);
    currency.setSymbol(arabic ? QStringLiteral("ر.س") : QStringLiteral("SAR"));
    currency.setPosition(QStringLiteral("after"));
    // The import runner is made by a callback when the list needs one, with the widget it should
    // work over. The callback captures the fixture and uses its stores, so it must not be called
    // after the test has ended.
    auto* list = new ProductTemplateListScreen(ProductTemplateListScreen::Services{
        services(), currency, [this](QWidget* host) {
            return CsvImportRunner::productTemplates(host, CsvImportService(store, images, moves));
        }});
    navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Products"); },
                                    QStringLiteral("inventory_app"), list, frameServices()));
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->loading(); }, 10000));
    // Six products were stored, but "Old stock" is inactive and is left out of the listing by
    // default.
    EXPECT_EQ(list->listing().shown().size(), 5u);
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("product_list") + suffix);

    // Holding one product starts the selection and toggling adds another, so the picture shows
    // selection mode with more than one item. It is cancelled afterwards, so that the later
    // pictures show the ordinary list.
    list->pressAndHold(2);
    list->toggleSelected(4);
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("product_list_selecting") + suffix);
    list->cancelSelection();

    list->showImportDialog();
    ASSERT_NE(list->openDialog(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->openDialog()));
    saveScreenshot(*list->openDialog(), QStringLiteral("product_list_import") + suffix);
    list->openDialog()->reject();

    list->searchField()->setText(QStringLiteral("zzz"));
    // The search is run directly, so the picture does not depend on when the list acts on the
    // changed text.
    list->applySearch();
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("product_list_empty") + suffix);
}

TEST_P(CatalogLooks, AttributesScreen)
{
    auto* screen = new AttributesScreen(store, users);
    navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Attributes"); },
                                    QStringLiteral("inventory_app"), screen, frameServices()));
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    // Size and Color are opened while Material and Style stay closed, so one picture shows both
    // states of a card.
    screen->cards()[0]->setExpanded(true);
    screen->cards()[1]->setExpanded(true);
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("attributes") + suffix);

    // Passing an existing attribute, here Color, opens the dialog for editing with its values
    // filled in, instead of an empty one for adding.
    screen->showAttributeDialog(screen->attributes()[1]);
    AttributeDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    saveScreenshot(*dialog, QStringLiteral("attribute_dialog") + suffix);
    dialog->reject();
}

TEST_P(CatalogLooks, CategoryScreen)
{
    store.writeTable("network_printers",
                     {Json{{"id", 1}, {"name", "Grill"}, {"ip_address", "10.0.0.5"}, {"is_active", 1}}});
    // The rows cover different printer cases: Food is tied to printer 1, which exists; Drinks and
    // the Arabic-named row have none; Bar refers to printer 9, which is not in the table above.
    store.writeTable("product_categories",
                     {Json{{"id", 1}, {"name", "Food"}, {"printer_id", 1}}, Json{{"id", 3}, {"name", "Drinks"}},
                      Json{{"id", 4}, {"name", "مشروبات"}}, Json{{"id", 12}, {"name", "Bar"}, {"printer_id", 9}}});
    NetworkPrinterService printers{store};
    auto* screen = new CategoryScreen(store, printers, users, CsvImportService(store, images, moves));
    navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Categories"); },
                                    QStringLiteral("inventory_app"), screen, frameServices()));
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 10000));
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("categories") + suffix);

    // No search has been entered yet, so the filtered list still holds all the categories and
    // index 1 is the second one shown.
    screen->showCategoryDialog(screen->filteredCategories()[1]);
    CategoryDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    saveScreenshot(*dialog, QStringLiteral("category_dialog") + suffix);
    dialog->reject();
    // Lets the closing of the category dialog be handled before the next dialog is opened over the
    // same screen.
    QCoreApplication::processEvents();

    screen->showImportExportDialog();
    ASSERT_NE(screen->openImportExport(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen->openImportExport()));
    saveScreenshot(*screen->openImportExport(), QStringLiteral("category_import_export") + suffix);
    screen->openImportExport()->reject();

    screen->searchField()->setText(QStringLiteral("zzz"));
    // Unlike the product list above, no explicit search call is made: changing the text is enough
    // for this screen.
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("categories_empty") + suffix);
}

// Two languages times two themes run each test four times.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, CatalogLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)),
                         [](const auto& param) {
                             // Builds the readable part of the test name, such as "ar_dark" or
                             // "en_light". GoogleTest requires these names to be unique and made
                             // of letters, digits and underscores, so a language code with a
                             // hyphen would not do here.
                             return std::string(std::get<0>(param.param)) +
                                    (std::get<1>(param.param) == ThemeMode::dark ? "_dark" : "_light");
                         });
