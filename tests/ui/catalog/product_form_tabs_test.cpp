#include "catalog_fixture.h"
#include "core/cloud_seams/stock_cache.h"
#include "core/l10n/localizations_scope.h"
#include "core/till/product_search.h"
#include "core/till/till_catalog.h"
#include "ui/catalog/add_vendor_dialog.h"
#include "ui/catalog/attributes_variants_tab.h"
#include "ui/catalog/camera_capture_dialog.h"
#include "ui/catalog/general_information_tab.h"
#include "ui/catalog/inventory_tab.h"
#include "ui/catalog/prefixed_line_edit.h"
#include "ui/catalog/product_image_box.h"
#include "ui/catalog/product_screens.h"
#include "ui/catalog/purchase_tab.h"
#include "ui/catalog/sales_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#if VAXEL_CAMERA
#include <QCameraDevice>
#include <QMediaDevices>
#endif

namespace {

class ProductTabs : public CatalogFixture {
protected:
    void TearDown() override
    {
        for (const char* name : {ProductScreens::kStockAdjustment, ProductScreens::kLabelPreview,
                                 ProductScreens::kRecipes, ProductScreens::kVendorBill, ProductScreens::kVariantList})
            ProductScreens::registerScreen(QString::fromLatin1(name), {});
        ProductImageBox::setPicker({});
        ProductImageBox::setCameraCheck({});
        CatalogFixture::TearDown();
    }

    template <typename Tab>
    static Tab* tab(ProductTemplateFormScreen* form)
    {
        // Finds a tab by its type without bringing it to the front, and gives null when the form
        // has none. Values can be read from a tab behind, but isVisible() is false for everything
        // on it.
        for (ProductFormTab* t : form->formTabs())
            if (auto* found = qobject_cast<Tab*>(t)) return found;
        return nullptr;
    }
    template <typename Tab>
    static Tab* show(ProductTemplateFormScreen* form)
    {
        Tab* t = tab<Tab>(form);
        // Uses the place in formTabs() as the index in the tab widget, so both have to keep the
        // same order.
        form->tabWidget()->setCurrentIndex(static_cast<int>(form->formTabs().indexOf(t)));
        return t;
    }
    static void type(QLineEdit* field, const QString& text)
    {
        // Keys are sent instead of setText() because Qt emits textEdited for a user's typing but
        // not for a change made in code. An empty text leaves the field cleared and sends no key.
        field->clear();
        QTest::keyClicks(field, text);
    }
    // Registers a stand-in for a screen of another area; the requests it got land in `requests`.
    void registerStandIn(const char* name)
    {
        ProductScreens::registerScreen(QString::fromLatin1(name), [this, name](const ProductScreens::Request& r) {
            // Recorded before the screen is returned, so a test can read the request as soon as
            // the button has been clicked.
            requests.push_back({QString::fromLatin1(name), r});
            auto* screen = new QLabel(QString::fromLatin1(name));
            screen->setObjectName(QString::fromLatin1(name));
            return screen;
        });
    }
    ProductTemplate storeTea(const char* barcode)
    {
        // Adds the row with the fixed id 1, so a test calls this once. The template is read back
        // from the store, so the form gets what is stored.
        store.appendRecords("products", {Json{{"id", 1},
                                              {"name", "Tea"},
                                              {"list_price", 2.0},
                                              {"uom_id", 1},
                                              {"uom_category_id", 1},
                                              {"barcode", barcode}}});
        return ProductTemplate::fromMap(*store.findRecord("products", 1));
    }

    std::vector<std::pair<QString, ProductScreens::Request>> requests;
};

TEST_F(ProductTabs, TheSalesTabSharesThePricesAndAsksForTheSalesPrice)
{
    signInAdmin();
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    SalesTab* sales = show<SalesTab>(form);
    for (QLabel* suffix : sales->currencySuffixes()) EXPECT_EQ(suffix->text(), QStringLiteral("EGP"));
    type(sales->listPriceField(), QStringLiteral("7.5"));
    // The other tab is not in front, yet its field has the new text already: both show the one
    // price of the form.
    EXPECT_EQ(tab<GeneralInformationTab>(form)->listPriceField()->text(), QStringLiteral("7.5"));
    EXPECT_EQ(sales->costNote()->text(), QStringLiteral("Enter manually (no recipe)"));

    type(form->nameField(), QStringLiteral("Tea"));
    sales->listPriceField()->clear();
    // Emptying the field from code sends no textEdited, so the state is cleared by hand to match
    // it. The name is filled in, which leaves the price as the thing missing when the form is
    // saved.
    form->state().fields().listPrice.clear();
    form->save();
    EXPECT_TRUE(sales->salesPriceError()->isVisible());
    // This tab is behind the Sales tab, so isVisible() would be false whatever the label's state.
    // isHidden() tells about the label itself.
    EXPECT_FALSE(tab<GeneralInformationTab>(form)->salesPriceError()->isHidden());
    EXPECT_EQ(store.countRecords("products"), 0u);

    // The switches are the header's flags.
    QCheckBox* canBeSold = sales->switches()[0];
    EXPECT_TRUE(canBeSold->isChecked());
    QTest::mouseClick(canBeSold, Qt::LeftButton);
    EXPECT_FALSE(form->canBeSoldBox()->isChecked());
    QTest::mouseClick(sales->switches()[4], Qt::LeftButton);
    EXPECT_TRUE(form->state().fields().allowMultiUomPos);
}

TEST_F(ProductTabs, TheUnitBarcodesFollowTheUnitCategory)
{
    signInAdmin();
    store.writeTable("product_uom_category", {Json{{"id", 1}, {"name", "Unit"}}, Json{{"id", 2}, {"name", "Weight"}},
                                              Json{{"id", 3}, {"name", "Volume"}}});
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    SalesTab* sales = show<SalesTab>(form);
    EXPECT_TRUE(sales->uomBarcodesCard()->isVisible());
    ASSERT_NE(sales->uomBarcodeField(QStringLiteral("2")), nullptr);
    type(sales->uomBarcodeField(QStringLiteral("2")), QStringLiteral("6221000000024"));
    // The state keeps the barcode under the same text key that names the field.
    EXPECT_EQ(form->state().uomBarcode(QStringLiteral("2")), QStringLiteral("6221000000024"));

    GeneralInformationTab* general = tab<GeneralInformationTab>(form);
    general->unitCategoryBox()->setCurrentIndex(2);
    // QComboBox sends activated for a user's choice but not for setCurrentIndex(), so the signal
    // is sent by hand with the same index. Index 2 is the third category, Volume.
    Q_EMIT general->unitCategoryBox()->activated(2);  // Volume has no units
    // The Sales tab is still in front here, as tab() does not switch, so false means that the card
    // itself is hidden.
    EXPECT_FALSE(sales->uomBarcodesCard()->isVisible());
    EXPECT_EQ(show<InventoryTab>(form)->noUnitsBox()->text(), QStringLiteral("-"));
    EXPECT_TRUE(tab<InventoryTab>(form)->noUnitsBox()->isVisible());
}

TEST_F(ProductTabs, WithVariantsTheStockIsKeptPerVariant)
{
    signInAdmin();
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    InventoryTab* inventory = show<InventoryTab>(form);
    EXPECT_FALSE(inventory->variantsNote()->isVisible());
    EXPECT_TRUE(inventory->minQtyField()->isVisible());

    // The attributes tab comes to the front first, since a chip has to be on a shown tab to be
    // clicked like a real one.
    form->tabWidget()->setCurrentIndex(1);
    auto* attributes = tab<AttributesVariantsTab>(form);
    QPushButton* red = attributes->chip(QStringLiteral("Color"), QStringLiteral("Red"));
    ASSERT_NE(red, nullptr);
    QTest::mouseClick(red, Qt::LeftButton);
    // One value of one attribute is enough to make a variant. The rest of the test has no meaning
    // without one, so it stops here if there is none.
    ASSERT_FALSE(form->state().variants().empty());
    show<InventoryTab>(form);
    // The note may appear a little after the tab is shown, so it is waited for. The minimum
    // quantity then disappears, as it no longer belongs to the product as a whole.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inventory->variantsNote()->isVisible(); }));
    EXPECT_FALSE(inventory->minQtyField()->isVisible());
    SalesTab* sales = show<SalesTab>(form);
    // The total is that of the variants, and the new one has no stock yet.
    EXPECT_EQ(sales->totalQuantityLine()->text(), QStringLiteral("Total Quantity: 0 units"));
    EXPECT_FALSE(sales->onHandField()->isVisible());
}

TEST_F(ProductTabs, VendorsAreAddedFromTheSuppliersAndDeletedBeforeSaving)
{
    signInAdmin();
    // A partner who is not a supplier does not count, so the first try ends in a message and opens
    // no dialog.
    store.appendRecords("partners", {Json{{"id", 1}, {"name", "Walk-in"}, {"is_supplier", 0}}});
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    PurchaseTab* purchase = show<PurchaseTab>(form);
    EXPECT_TRUE(purchase->noVendorsText()->isVisible());
    purchase->showAddVendorDialog();
    // The suppliers are read in the background. Looking for the dialog before that ends would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !purchase->readingSuppliers(); }));
    EXPECT_EQ(snack(), QStringLiteral("No suppliers found. Please create one first."));
    EXPECT_EQ(purchase->openDialog(), nullptr);

    // Added while the form is open: the suppliers are read again at the next request, so the form
    // need not be reopened.
    store.appendRecords("partners", {Json{{"id", 2}, {"name", "Acme"}, {"is_supplier", 1}}});
    QTest::mouseClick(purchase->addLineButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return purchase->openDialog() != nullptr; }));
    AddVendorDialog* dialog = purchase->openDialog();
    EXPECT_EQ(dialog->vendorBox()->count(), 1);
    // Nothing is chosen beforehand even with one vendor in the box, so adding at once is refused
    // and the dialog stays open for another try.
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("Please select a vendor first"));
    EXPECT_TRUE(dialog->isVisible());
    dialog->vendorBox()->setCurrentIndex(0);
    // Neither entry is usable: "x" is not a number and "2.5" is not a whole number of days. Each
    // falls back to 1, and the untouched price is 0, as the expected row shows.
    type(dialog->minQuantityField(), QStringLiteral("x"));
    type(dialog->leadTimeField(), QStringLiteral("2.5"));
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    ASSERT_EQ(form->state().vendors().size(), 1u);
    EXPECT_EQ(form->state().vendors()[0],
              (Json{{"partner_id", 2}, {"partner_name", "Acme"}, {"min_qty", 1.0}, {"price", 0.0}, {"delay", 1}}));
    QTableWidget* table = purchase->vendorTable();
    ASSERT_EQ(table->rowCount(), 1);
    QStringList cells;
    // Columns 0 to 4 hold text, with the quantity at one decimal and the price at two. Column 5
    // holds the delete button as a widget, so it is clicked below through cellWidget().
    for (int c = 0; c < 5; ++c) cells << table->item(0, c)->text();
    EXPECT_EQ(cells, (QStringList{"Acme", "1.0", "units", "0.00", "1 Days"}));
    QTest::mouseClick(table->cellWidget(0, 5), Qt::LeftButton);
    // The line leaves the form's state at once, with no save in between.
    EXPECT_TRUE(form->state().vendors().empty());
    EXPECT_TRUE(purchase->noVendorsText()->isVisible());
}

TEST_F(ProductTabs, AVendorWithoutANameReadsUnknownInTheUsersLanguage)
{
    signInAdmin();
    // Stored once, before the loop, because the row has a fixed id.
    ProductTemplate tea = storeTea("111");
    for (const auto& [code, unknown] : {std::pair{"en", "Unknown"}, std::pair{"ar", "غير معروف"}}) {
        SCOPED_TRACE(code);
        // Made before the form and gone at the end of the pass, so each form is built in its own
        // language.
        LocalizationsScope scope{nullptr, QLocale(QString::fromLatin1(code))};
        ProductTemplateFormScreen* form = openForm(tea);
        ASSERT_TRUE(waitLoaded(form));
        form->state().vendors() = {Json{{"partner_id", 9}, {"min_qty", 1.0}, {"price", 0.0}, {"delay", 1}}};
        PurchaseTab* purchase = show<PurchaseTab>(form);
        // The vendor was put into the state directly, without a partner_name, and the tab is not
        // told of that. It has to be asked to draw itself again.
        purchase->showState();
        ASSERT_EQ(purchase->vendorTable()->rowCount(), 1);
        // The Arabic word is UTF-8 and would be garbled by fromLatin1, which suits the language
        // code.
        EXPECT_EQ(purchase->vendorTable()->item(0, 0)->text(), QString::fromUtf8(unknown));
    }
}

TEST_F(ProductTabs, ProductActionsAreOfferedOnlyForRegisteredScreens)
{
    signInAdmin();
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    // Without a registered screen the buttons are hidden, not just disabled.
    for (QPushButton* b : {form->updateQuantityButton(), form->replenishButton(), form->printLabelsButton(),
                           form->addIngredientButton(), form->variantsButton()})
        EXPECT_FALSE(b->isVisible());
    navigator.pop();

    for (const char* name : {ProductScreens::kStockAdjustment, ProductScreens::kLabelPreview, ProductScreens::kRecipes,
                             ProductScreens::kVendorBill, ProductScreens::kVariantList})
        registerStandIn(name);
    // A new form is opened for the second half, after the screens have been registered.
    form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    EXPECT_TRUE(form->updateQuantityButton()->isVisible());
    EXPECT_EQ(form->variantsButton()->text(), QStringLiteral("Variants 0"));
    const struct {
        QPushButton* button;
        const char* refusal;
    } refusals[] = {
        {form->updateQuantityButton(), "Please save the product before updating quantity"},
        {form->replenishButton(), "Please save the product before replenishing"},
        {form->printLabelsButton(), "Please save the product before printing labels"},
        {form->variantsButton(), "Please save the product to view variants"},
    };
    for (const auto& r : refusals) {
        QTest::mouseClick(r.button, Qt::LeftButton);
        EXPECT_EQ(snack(), QString::fromLatin1(r.refusal));
    }
    EXPECT_TRUE(requests.empty());

    // Recipes open for an unsaved product too, with the typed name and no id.
    type(form->nameField(), QStringLiteral("Soup"));
    QTest::mouseClick(form->addIngredientButton(), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, QLatin1String(ProductScreens::kRecipes));
    EXPECT_FALSE(requests[0].second.templateId.has_value());
    EXPECT_EQ(requests[0].second.productName, QStringLiteral("Soup"));
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(), QStringLiteral("Recipes"));
}

TEST_F(ProductTabs, PrintLabelsUsesTheBarcodeTheTemplateWasGiven)
{
    signInAdmin();
    registerStandIn(ProductScreens::kLabelPreview);
    registerStandIn(ProductScreens::kStockAdjustment);
    ProductTemplateFormScreen* form = openForm(storeTea(""));
    ASSERT_TRUE(waitLoaded(form));
    // The barcode is typed but not saved, and the template was stored with an empty one. Labels go
    // by the stored one, so printing is refused.
    type(tab<GeneralInformationTab>(form)->barcodeField(), QStringLiteral("6221000000017"));
    QTest::mouseClick(form->printLabelsButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("Product must have a barcode to print labels"));
    EXPECT_TRUE(requests.empty());

    // Replenishing prepares a draft bill from the supplier it was bought from.
    registerStandIn(ProductScreens::kVendorBill);
    store.appendRecords("partners", {Json{{"id", 5}, {"name", "Acme"}, {"is_supplier", 1}}});
    // This order links the product to its supplier: its line names product 1 and its partner is 5,
    // which makes Acme the partner on the bill.
    store.appendRecords("purchase_orders", {Json{{"id", 1},
                                                 {"partner_id", 5},
                                                 {"order_date", "2025-01-01T10:00:00.000"},
                                                 {"lines", Json::array({Json{{"product_id", 1}}})}}});
    form->replenishProduct();
    // The bill is prepared in the background, so the request is waited for. Its number, BILL/002,
    // follows the one order in the store.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requests.empty(); }));
    ASSERT_TRUE(requests[0].second.draftBill.has_value());
    EXPECT_EQ((*requests[0].second.draftBill)["partner_name"], "Acme");
    EXPECT_EQ((*requests[0].second.draftBill)["name"], "BILL/002");
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(), QStringLiteral("Purchase Orders"));
    navigator.pop();
    // Emptied so that the next check of the count starts from nothing.
    requests.clear();

    // The stock adjustment opens for the stored template; closing it reads the template again.
    QTest::mouseClick(form->updateQuantityButton(), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].second.templateId, 1);
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(), QStringLiteral("Stock Adjustment"));
    // Changes the quantity in the store while the adjustment is open, as the real screen would.
    // The form learns of it after the pop below and shows it with two decimals, 7 as "7.00".
    store.mergeRecord("products", 1, Json{{"qty_available", 7.0}});
    navigator.pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->state().fields().qtyAvailable == QStringLiteral("7.00"); }));
}

TEST_F(ProductTabs, PicturesComeFromThePickerOrAnAddress)
{
    signInAdmin();
    const QString picked = home.filePath(QStringLiteral("picked.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picked));
    // Answers in place of a file dialog: the camera throws and the gallery gives the picture. The
    // path is captured by value, since the picker is kept outside this test until TearDown.
    ProductImageBox::setPicker([picked](ProductImageBox::Source source, QWidget*) -> std::optional<QString> {
        if (source == ProductImageBox::Source::camera) throw PosError(QStringLiteral("No camera"));
        return picked;
    });
    // A stored path outside the images folder is not shown.
    store.appendRecords("products", {Json{{"id", 1}, {"name", "Tea"}, {"image_1920", picked.toStdString()}}});
    ProductTemplateFormScreen* form = openForm(ProductTemplate::fromMap(*store.findRecord("products", 1)));
    ASSERT_TRUE(waitLoaded(form));
    ProductImageBox* box = form->imageBox();
    EXPECT_FALSE(box->showsPicture());

    box->pickImage(ProductImageBox::Source::camera);
    // The picker's exception is caught by the box and shown as a snack, so the next pick can go on
    // as usual.
    EXPECT_EQ(snack(), QStringLiteral("Error picking image: No camera"));
    box->pickImage(ProductImageBox::Source::gallery);
    // This is the very file that was not shown as a stored path. Picked by the user, it is
    // accepted from outside the images folder.
    EXPECT_TRUE(form->state().fields().imagePicked);
    EXPECT_TRUE(box->showsPicture());

    box->showImageUrlDialog();
    ASSERT_NE(box->openDialog(), nullptr);
    auto* field = box->openDialog()->findChild<QLineEdit*>(QStringLiteral("imageUrlField"));
    // Leaves the address empty. Confirming that takes the picked picture away again.
    type(field, QString());
    QTest::mouseClick(box->openDialog()->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_FALSE(form->state().fields().selectedImage.has_value());
    EXPECT_FALSE(box->showsPicture());
    QStringList choices;
    // The menu is built for the caller, who deletes it. It is not opened, as its entries can be
    // read without that.
    QMenu* menu = box->choices();
    for (QAction* a : menu->actions()) choices << a->text();
    delete menu;
    QStringList offered{"Choose from Gallery", "Enter Image URL"};
    // The camera's entry comes first and depends on the computer, so the expected list is put
    // together the same way.
    if (CameraCaptureDialog::available()) offered.prepend(QStringLiteral("Take Photo"));
    EXPECT_EQ(choices, offered);
}

// "Take Photo" is offered only where the computer has a camera (this one,
// as Qt Multimedia sees it, or as a test says); a photo taken is kept as a
// picked picture is, at most 1920 on its longest side.
TEST_F(ProductTabs, APhotoIsOfferedWhereThereIsACamera)
{
    signInAdmin();
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
#if VAXEL_CAMERA
    const bool camera = !QMediaDevices::videoInputs().isEmpty();
#else
    // Built without Qt Multimedia: no camera, whatever the computer has.
    const bool camera = false;
#endif
    EXPECT_EQ(CameraCaptureDialog::available(), camera);
    const struct {
        const char* what;
        std::optional<bool> answer;  // none: the computer's own
        bool offered;
    } cases[] = {{"this computer", std::nullopt, camera}, {"a camera", true, true}, {"no camera", false, false}};
    for (const auto& c : cases) {
        // An answer replaces the check for a camera, and an empty function brings back the
        // computer's own. The value is copied into the lambda, which is kept outside the loop.
        if (c.answer)
            ProductImageBox::setCameraCheck([answer = *c.answer] { return answer; });
        else
            ProductImageBox::setCameraCheck({});
        QMenu* menu = form->imageBox()->choices();
        QStringList choices;
        for (QAction* a : menu->actions()) choices << a->text();
        delete menu;
        EXPECT_EQ(choices.contains(QStringLiteral("Take Photo")), c.offered) << c.what;
    }
    // Tried only where there is no camera, since with one the call could go on to take a photo and
    // wait for a user.
    if (!camera) {
        try {
            ProductImageBox::pickWithDialog(ProductImageBox::Source::camera, form);
            // Reached only when nothing was thrown, which would be the mistake.
            ADD_FAILURE() << "a photo without a camera";
        } catch (const PosError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("No camera is available on this computer"));
        }
    }

    const struct {
        QSize taken;
        QSize kept;
    } photos[] = {{{4000, 3000}, {1920, 1440}}, {{1080, 1920}, {1080, 1920}}, {{640, 480}, {640, 480}}};
    for (const auto& p : photos) {
        QImage photo(p.taken, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        const std::optional<QString> path = CameraCaptureDialog::keep(photo);
        ASSERT_TRUE(path.has_value());
        QImageReader kept(*path);
        EXPECT_EQ(kept.format(), QByteArray("jpeg"));
        EXPECT_EQ(kept.size(), p.kept);
        // keep() leaves a file behind and returns its path, so the test removes it.
        QFile::remove(*path);
    }
    // An empty image gives no path, so a caller has to check before using one.
    EXPECT_FALSE(CameraCaptureDialog::keep(QImage()).has_value());
}

// A product created in the form is at once in the till's catalogue: the
// scanner finds it by its barcode and the search row by its name.
TEST_F(ProductTabs, AProductCreatedInTheFormIsFoundAtTheTill)
{
    signInAdmin();
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    type(form->nameField(), QStringLiteral("Karak Tea"));
    type(tab<GeneralInformationTab>(form)->listPriceField(), QStringLiteral("3.5"));
    type(tab<GeneralInformationTab>(form)->barcodeField(), QStringLiteral("6221000000017"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // After the first save another form takes the place of this one. From here on topForm() is
    // used and not the old pointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return topForm() && topForm() != form; }, 10000));

    const StockCache noBranchStock([] { return false; });
    // Loaded from the store after the save, not handed over by the form, so the product is found
    // only if it was really stored.
    const TillCatalog catalogue = TillCatalog::load(products, store, noBranchStock);
    const std::optional<std::size_t> scanned = catalogue.findByBarcode(QStringLiteral("6221000000017"));
    ASSERT_TRUE(scanned.has_value());
    // The search by barcode gives a place in the catalogue and not the product itself.
    const TillProduct& product = catalogue.at(*scanned);
    EXPECT_EQ(product.name, QStringLiteral("Karak Tea"));
    EXPECT_EQ(product.price, 3.5);
    // Compares ids as well, so that a different product with the same name would not pass.
    EXPECT_EQ(product.productId(), topForm()->state().savedId());
    int found = 0;
    for (const TillProduct& p : catalogue.products())
        if (ProductSearch::matches(p, true, QString(), std::nullopt, QStringLiteral("karak"))) ++found;
    EXPECT_EQ(found, 1);
}

}  // namespace
