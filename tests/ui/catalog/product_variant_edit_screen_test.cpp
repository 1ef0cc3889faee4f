/*
 * Opens the edit screen of a stored variant, edits it through its fields and buttons, and compares
 * the stored record with what was typed. A recurring pattern is to change the record in the store
 * while the screen is open, which shows which fields a save writes and which it leaves alone.
 * Loading and saving end after the call that starts them, so waitIdle() comes between an action
 * and its checks. Screens reached by links are replaced by labels that record the request they
 * were opened with.
 */
#include "ui/catalog/product_variant_edit_screen.h"
#include "catalog_fixture.h"
#include "core/inventory/csv_import_service.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/add_vendor_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/catalog/product_screens.h"
#include "ui/catalog/variant_vendor_card.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <stdexcept>

namespace {

// Stores one template with two variants. Variant 7 has its fields filled in and is the one edited,
// while variant 8 is a sparse sibling that shows what is shared through the template.
class VariantEditScreen : public CatalogFixture {
protected:
    void SetUp() override
    {
        CatalogFixture::SetUp();
        store.writeTable("products", {Json{{"id", 1}, {"name", "Shirt"}}});
        // The unit numbers 1 and 2 are what the unit boxes show as Units and Dozens. The attribute
        // values are JSON held as text, not a nested object.
        store.writeTable(
            "product_variants",
            {Json{{"id", 7},
                  {"product_tmpl_id", 1},
                  {"name", "Shirt S"},
                  {"default_code", "SH-S"},
                  {"barcode", "6221000000017"},
                  {"list_price", 12.0},
                  {"standard_price", 5.0},
                  {"qty_available", 4.0},
                  {"uom_id", 1},
                  {"uom_po_id", 2},
                  {"attribute_values", "{\"Size\":\"S\"}"},
                  {"active", 1}},
             Json{{"id", 8}, {"product_tmpl_id", 1}, {"name", "Shirt M"}, {"list_price", 12.0}, {"active", 1}}});
        // The supplier that the add-vendor dialog offers and that the replenishing order refers
        // to.
        store.appendRecords("partners", {Json{{"id", 5}, {"name", "Acme"}, {"is_supplier", 1}}});
        currency.setSymbol(QStringLiteral("SAR"));
    }
    void TearDown() override
    {
        for (const char* name : {ProductScreens::kStockAdjustment, ProductScreens::kLabelPreview,
                                 ProductScreens::kRecipes, ProductScreens::kVendorBill})
            ProductScreens::registerScreen(QString::fromLatin1(name), {});
        CatalogFixture::TearDown();
    }

    // The import service is created in the capture, so it lives inside the factory and is still
    // there whenever the screen calls it.
    ProductVariantEditScreen::Services screenServices()
    {
        return ProductVariantEditScreen::Services{services(), currency,
                                                  [imports = CsvImportService(store, images, moves)](QWidget* host) {
                                                      return CsvImportRunner::productVariants(host, imports);
                                                  }};
    }
    // The normal readers as a value. A test replaces a single function in its own copy and passes
    // that to open(), leaving the other readers as they are.
    ProductFormSources sources() { return ProductFormSources::standard(store, products, legacy, settings); }
    // The screen for a stored variant, in its frame on the navigator, loaded.
    ProductVariantEditScreen* open(long long id, std::optional<ProductFormSources> given = std::nullopt)
    {
        // The id must be in the store, as the result of findRecord() is dereferenced unchecked.
        // The screen starts from this snapshot of the record, so later changes in the store are
        // unknown to it until it reads again.
        auto* screen = new ProductVariantEditScreen(ProductVariant::fromMap(*store.findRecord("product_variants", id)),
                                                    screenServices(), std::move(given));
        navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Variant"); },
                                        QStringLiteral("inventory_app"), screen, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(waitIdle(screen));
        return screen;
    }
    // Waits for loading and saving together, because a save is followed by a fresh read of the
    // stored figures. False means that ten seconds ran out.
    static bool waitIdle(ProductVariantEditScreen* screen)
    {
        return QTest::qWaitFor([screen] { return !screen->loading() && !screen->saving(); }, 10000);
    }
    // The factory keeps the name as a bare pointer, so pass a string that lasts, such as the
    // ProductScreens constants.
    void registerStandIn(const char* name)
    {
        ProductScreens::registerScreen(QString::fromLatin1(name), [this, name](const ProductScreens::Request& r) {
            requests.push_back({QString::fromLatin1(name), r});
            return new QLabel(QString::fromLatin1(name));
        });
    }
    // Reads the store anew on each call, so it shows what was written and not what the screen
    // holds.
    Json stored(long long id) { return *store.findRecord("product_variants", id); }
    // Vendors are stored for the template, here template 1, and not for the variant.
    std::vector<std::string> vendorNames()
    {
        std::vector<std::string> names;
        for (const Json& row : legacy.getProductSupplierInfo(1)) names.push_back(row["partner_name"]);
        return names;
    }

    CurrencyFormat currency{settings};
    std::vector<std::pair<QString, ProductScreens::Request>> requests;
};

}  // namespace

TEST_F(VariantEditScreen, ASaveWritesWhatWasTypedAndKeepsAMoveMadeWhileTheScreenWasOpen)
{
    signInAdmin();
    ProductVariantEditScreen* screen = open(7);
    EXPECT_EQ(screen->nameField()->text(), QStringLiteral("Shirt S"));
    EXPECT_EQ(screen->listPriceField()->text(), QStringLiteral("12.0"));
    EXPECT_EQ(screen->onHandField()->text(), QStringLiteral("4.0"));
    EXPECT_EQ(screen->salesUnitBox()->currentText(), QStringLiteral("Units"));
    EXPECT_EQ(screen->costUnitBox()->currentText(), QStringLiteral("Dozens"));
    EXPECT_TRUE(screen->productBanner()->isVisible());
    EXPECT_TRUE(screen->productBanner()->text().startsWith(QStringLiteral("Product: Shirt")));
    EXPECT_TRUE(screen->variantsBanner()->text().startsWith(QStringLiteral("Variants: Shirt variants")));
    ASSERT_NE(screen->attributesCard(), nullptr);

    type(screen->nameField(), QStringLiteral("Shirt Small"));
    // The spaces around the number are part of the test: the stored price has to be the number
    // 14.5.
    type(screen->listPriceField(), QStringLiteral("  14.5 "));
    // An emptied barcode is stored as null and not as an empty text, while the emptied minimum
    // quantity on the next line becomes 0.0.
    screen->barcodeField()->clear();
    type(screen->minQtyField(), QString());
    screen->costUnitBox()->setCurrentIndex(2);  // kg
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by the user,
    // so the test emits it itself.
    Q_EMIT screen->costUnitBox()->activated(2);
    QTest::mouseClick(screen->expirationSwitch(), Qt::LeftButton);
    // A sale while the screen is open takes two from the stock and changes the cost.
    products.updateProductVariant(7, Json{{"qty_available", 2.0}});

    QTest::keyClick(screen->nameField(), Qt::Key_S, Qt::ControlModifier);
    // The shortcut has started the save but the write has not ended yet, and the save button is
    // hidden meanwhile.
    ASSERT_TRUE(screen->saving());
    EXPECT_TRUE(screen->saveButton()->isHidden());
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_EQ(snack(), QStringLiteral("Variant updated successfully!"));
    const Json row = stored(7);
    EXPECT_EQ(row["name"], "Shirt Small");
    EXPECT_EQ(row["list_price"], 14.5);
    EXPECT_TRUE(row["barcode"].is_null());
    // The code was not touched on the screen, and the save leaves it as it was.
    EXPECT_EQ(row["default_code"], "SH-S");
    EXPECT_EQ(row["min_qty"], 0.0);
    EXPECT_EQ(row["uom_po_id"], 3);
    EXPECT_EQ(row["expiration_tracking"], 1);
    EXPECT_EQ(row["qty_available"], 2.0);
    // After the save the stored figures show again.
    EXPECT_EQ(screen->onHandField()->text(), QStringLiteral("2.0"));
}

TEST_F(VariantEditScreen, AFieldThatFailsItsCheckShowsWhyAndNothingIsWritten)
{
    signInAdmin();
    ProductVariantEditScreen* screen = open(7);
    type(screen->minSalePriceField(), QStringLiteral("ten"));
    // Two fields are wrong at the same time, and both show their own message: the check does not
    // stop at the first. The list price is valid and shows none.
    screen->nameField()->clear();
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    // The checks run inside the click, so there is nothing to wait for: no save was started and
    // the stored name is the old one.
    EXPECT_FALSE(screen->saving());
    EXPECT_EQ(screen->errorOf(screen->minSalePriceField())->text(), QStringLiteral("Please enter a valid number"));
    EXPECT_TRUE(screen->errorOf(screen->minSalePriceField())->isVisible());
    EXPECT_EQ(screen->errorOf(screen->nameField())->text(), QStringLiteral("Please enter a variant name"));
    EXPECT_FALSE(screen->errorOf(screen->listPriceField())->isVisible());
    EXPECT_EQ(stored(7)["name"], "Shirt S");
}

TEST_F(VariantEditScreen, SavingNeedsTheEditRightAndTheCostNeedsItsOwn)
{
    // This right is enough to open the screen and type in it. The edit right is asked for only
    // when saving.
    signIn(QStringLiteral("viewer"), {QStringLiteral("product_templates")});
    ProductVariantEditScreen* screen = open(7);
    type(screen->nameField(), QStringLiteral("Renamed"));
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("You do not have permission to edit products."));
    EXPECT_EQ(stored(7)["name"], "Shirt S");
    navigator.pop();

    // An editor who may not see the cost neither sees it nor writes it.
    signIn(QStringLiteral("editor"), {QStringLiteral("products.edit")});
    screen = open(7);
    EXPECT_FALSE(screen->costItem()->isVisible());
    // The cost rises from 5.0 to 6.5 behind the open screen. The editor cannot see the cost, so
    // the save must leave 6.5 in place instead of writing the 5.0 that was loaded.
    products.updateProductVariant(7, Json{{"standard_price", 6.5}});
    type(screen->nameField(), QStringLiteral("Renamed"));
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_EQ(stored(7)["name"], "Renamed");
    EXPECT_EQ(stored(7)["standard_price"], 6.5);
}

TEST_F(VariantEditScreen, WithARecipeTheCostIsCalculatedAndNotWritten)
{
    signInAdmin();
    ProductFormSources withRecipe = sources();
    // Only variant 7 is said to have a recipe; the other sources stay the standard ones.
    withRecipe.variantHasRecipe = [](long long id) { return id == 7; };
    ProductVariantEditScreen* screen = open(7, withRecipe);
    EXPECT_TRUE(screen->hasRecipe());
    EXPECT_FALSE(screen->costField()->isEnabled());
    EXPECT_EQ(screen->costNote()->text(), QStringLiteral("Calculated from recipe ingredients"));
    // The recipe's own calculation meanwhile is not undone by the save.
    products.updateProductVariant(7, Json{{"standard_price", 7.25}});
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_EQ(stored(7)["standard_price"], 7.25);
    // The screen reads the record again after the save, so the calculated cost replaces the 5.0 it
    // was opened with.
    EXPECT_EQ(screen->costField()->text(), QStringLiteral("7.25"));
}

TEST_F(VariantEditScreen, AVendorAddedInTheDialogIsStoredForTheTemplateAndShowsOnTheSibling)
{
    signInAdmin();
    // The row carries its own vendor name, "Old", although partner 5 is stored as Acme. The table
    // shows the name from the row, so the old row and the new one can be told apart.
    legacy.saveProductSupplierInfo(
        Json{{"product_tmpl_id", 1}, {"partner_id", 5}, {"partner_name", "Old"}, {"price", 3.0}, {"delay", 2}});
    ProductVariantEditScreen* screen = open(7);
    VariantVendorCard* card = screen->vendorCard();
    ASSERT_EQ(card->vendorTable()->rowCount(), 1);
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << card->vendorTable()->item(0, c)->text();
    // The second cell reads "0.0" because the stored row gives no value for it; the price and the
    // delay come from the row.
    EXPECT_EQ(cells, (QStringList{"Old", "0.0", currency.format(3.0), "2 Days"}));

    // The old row goes, a new one comes from the dialog.
    QTest::mouseClick(card->vendorTable()->cellWidget(0, 4), Qt::LeftButton);
    EXPECT_TRUE(card->noVendorsText()->isVisible());
    QTest::mouseClick(card->addLineButton(), Qt::LeftButton);
    // The dialog does not open within the click, so the test waits for it before using its fields.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->openDialog() != nullptr; }, 10000));
    AddVendorDialog* dialog = card->openDialog();
    dialog->vendorBox()->setCurrentIndex(0);
    type(dialog->unitPriceField(), QStringLiteral("4.5"));
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    // So far the new vendor is only on the card. The save writes the card's list for the template,
    // replacing the old row, which is why Acme alone is left afterwards.
    ASSERT_EQ(card->vendors().size(), 1u);
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_EQ(vendorNames(), (std::vector<std::string>{"Acme"}));

    // Variant 8 was never edited. It shows Acme at 4.5 because both variants belong to template 1.
    ProductVariantEditScreen* sibling = open(8);
    ASSERT_EQ(sibling->vendorCard()->vendorTable()->rowCount(), 1);
    EXPECT_EQ(sibling->vendorCard()->vendorTable()->item(0, 0)->text(), QStringLiteral("Acme"));
    EXPECT_EQ(sibling->vendorCard()->vendorTable()->item(0, 2)->text(), currency.format(4.5));
}

TEST_F(VariantEditScreen, VendorsThatCouldNotBeReadAreNeverWrittenBack)
{
    signInAdmin();
    legacy.saveProductSupplierInfo(Json{{"product_tmpl_id", 1}, {"partner_id", 5}, {"partner_name", "Acme"}});
    ProductFormSources failing = sources();
    // The read fails by throwing, and the screen still has to finish loading, since open() waits
    // for that.
    failing.vendors = [](long long) -> std::vector<Json> { throw std::runtime_error("disk gone"); };
    ProductVariantEditScreen* screen = open(7, failing);
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->vendorCard()->noVendorsText()->text(), QStringLiteral("Error loading vendors: disk gone"));
    EXPECT_FALSE(screen->vendorCard()->addLineButton()->isEnabled());
    // Calls the save directly, past the disabled button, so the method has to refuse by itself.
    // The card is empty after the failed read, and writing it back would wipe the stored Acme row.
    screen->saveVariant();
    EXPECT_FALSE(screen->saving());
    EXPECT_EQ(vendorNames(), (std::vector<std::string>{"Acme"}));
}

TEST_F(VariantEditScreen, TheLinksOpenForTheVariantAndTheScreenReadsAgainWhenTheyClose)
{
    signInAdmin();
    ProductVariantEditScreen* screen = open(7);
    EXPECT_FALSE(screen->updateQuantityButton()->isVisible());
    navigator.pop();
    for (const char* name : {ProductScreens::kStockAdjustment, ProductScreens::kRecipes, ProductScreens::kVendorBill,
                             ProductScreens::kLabelPreview})
        registerStandIn(name);
    screen = open(7);
    // Typed but not saved. The name has to survive the fresh read after a link closes, and the
    // recipe request below already carries it.
    type(screen->nameField(), QStringLiteral("Shirt Small"));

    QTest::mouseClick(screen->updateQuantityButton(), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].second.templateId, 1);
    EXPECT_EQ(requests[0].second.variantId, 7);
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(), QStringLiteral("Stock Adjustment"));
    // The count changes the stock; the screen shows it once the count has gone.
    products.updateProductVariant(7, Json{{"qty_available", 9.0}});
    navigator.pop();
    // Closing the count makes the screen read the stock again, from 4.0 to 9.0, without dropping
    // the unsaved name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->onHandField()->text() == QStringLiteral("9.0"); }, 10000));
    EXPECT_EQ(screen->nameField()->text(), QStringLiteral("Shirt Small"));

    QTest::mouseClick(screen->addIngredientButton(), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].second.productName, QStringLiteral("Shirt Small"));
    EXPECT_EQ(requests[1].second.variantId, 7);
    navigator.pop();
    // The read after a closed link has to end before the next button is pressed.
    ASSERT_TRUE(waitIdle(screen));

    // Replenishing: the template was bought from Acme (the variant never was).
    store.appendRecords("purchase_orders", {Json{{"id", 1},
                                                 {"partner_id", 5},
                                                 {"order_date", "2025-01-01T10:00:00.000"},
                                                 {"lines", Json::array({Json{{"product_id", 1}, {"quantity", 3}}})}}});
    QTest::mouseClick(screen->replenishButton(), Qt::LeftButton);
    // The bill does not open within the click, unlike the two links before it, so the test waits
    // for the third request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 3u; }, 10000));
    const ProductScreens::Request& bill = requests[2].second;
    ASSERT_TRUE(bill.draftBill.has_value());
    EXPECT_EQ((*bill.draftBill)["partner_id"], 5);
    // The line names the template as its product and the variant apart.
    EXPECT_EQ(bill.initialLine["product_id"], 1);
    EXPECT_EQ(bill.initialLine["variant_id"], 7);
    // The line is in the variant's purchase unit, uom_po_id 2, and not in its sales unit 1.
    EXPECT_EQ(bill.initialLine["product_uom"], 2);
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(), QStringLiteral("Purchase Orders"));
    navigator.pop();
    ASSERT_TRUE(waitIdle(screen));

    QTest::mouseClick(screen->printLabelsButton(), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 4u);
    // The label request carries the variant itself, so its barcode can be compared with the stored
    // one.
    EXPECT_EQ(requests[3].second.variant->barcode, QStringLiteral("6221000000017"));
    navigator.pop();
    ASSERT_TRUE(waitIdle(screen));

    // The banner opens the template's form.
    QTest::mouseClick(screen->productBanner(), Qt::LeftButton);
    EXPECT_NE(topForm(), nullptr);
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(), QStringLiteral("Shirt"));
}
