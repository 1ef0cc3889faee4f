/*
 * Takes the product template form from opening to stored record: rights, pages made on demand,
 * defaults, the lock on saving while data loads, validation, and the variants written along with a
 * template. A test opens a form, waits for its loaders, types or clicks, saves, and reads the
 * tables back. Saving ends some time after it is started, so the store is read after a wait. A
 * successful save of a new template puts another form on top, while an edit keeps its form and
 * refreshes it; this decides whether a test waits for topForm() to change or for waitSaved().
 */
#include "catalog_fixture.h"
#include "core/catalog/barcode_generator.h"
#include "support/held_write.h"
#include "ui/catalog/attributes_variants_tab.h"
#include "ui/catalog/general_information_tab.h"
#include "ui/catalog/prefixed_line_edit.h"
#include "ui/widgets/literal_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <future>

namespace {

class ProductForm : public CatalogFixture {
protected:
    // The counter gives each sign-in its own user name, clerk1 and then clerk2, so one test can
    // change rights by signing in twice.
    void signInWith(const QStringList& keys) { signIn(QStringLiteral("clerk%1").arg(++clerks_), keys); }
    int clerks_ = 0;

    // Page 0 is made together with the form, so this works before a tab has been switched.
    static GeneralInformationTab* general(ProductTemplateFormScreen* form)
    {
        return qobject_cast<GeneralInformationTab*>(form->formTabs()[0]);
    }
    // Page 1 exists only after its tab has been shown. Call pick() or switch the tab before using
    // this.
    static AttributesVariantsTab* attributes(ProductTemplateFormScreen* form)
    {
        return qobject_cast<AttributesVariantsTab*>(form->formTabs()[1]);
    }
    // Key clicks add to the text already there, hence the clear. Unlike setText, they also emit
    // textEdited, as a user's typing does.
    static void type(QLineEdit* field, const QString& text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }
    // Toggles one attribute value: a value that is already picked is taken off again. A failed
    // ASSERT in here leaves this helper but not the calling test, which goes on to its next line.
    void pick(ProductTemplateFormScreen* form, const QString& attribute, const QString& value)
    {
        form->tabWidget()->setCurrentIndex(1);
        QPushButton* chip = attributes(form)->chip(attribute, value);
        ASSERT_NE(chip, nullptr) << value.toStdString();
        QTest::mouseClick(chip, Qt::LeftButton);
        // A tap makes the chips anew, so a different button for the same value shows that the tab
        // has caught up. Pointers to chips from before the tap must not be used again.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QPushButton* shown = attributes(form)->chip(attribute, value);
            return shown && shown != chip;
        }));
    }

    // A stored shirt with two variants.
    ProductTemplate storeShirt()
    {
        // The barcodes are valid EAN-13, with digits weighted 1 and 3 in turn. For 200000000000
        // the sum is 2, so the check digit is 8; for 200000000001 it is 2 + 3 = 5, so the check
        // digit is 5.
        store.appendRecords("products", {Json{{"id", 1},
                                              {"name", "Shirt"},
                                              {"list_price", 12.0},
                                              {"standard_price", 4.0},
                                              {"categ_id", 4},
                                              {"categ_name", "Shirts"},
                                              {"uom_id", 1},
                                              {"uom_category_id", 1},
                                              {"barcode", "2000000000008"}}});
        // Red has a barcode and a stock of 5 and Blue has neither, so a save that rebuilds Red
        // instead of keeping it shows in those two fields.
        store.appendRecords("product_variants", {Json{{"id", 1},
                                                      {"product_tmpl_id", 1},
                                                      {"name", "Shirt - Red"},
                                                      {"barcode", "2000000000015"},
                                                      {"attribute_values", "{\"Color\":\"Red\"}"},
                                                      {"qty_available", 5.0}},
                                                 Json{{"id", 2},
                                                      {"product_tmpl_id", 1},
                                                      {"name", "Shirt - Blue"},
                                                      {"attribute_values", "{\"Color\":\"Blue\"}"}}});
        legacy.replaceProductSupplierInfo(1, {Json{{"partner_id", 3}, {"partner_name", "Acme"}, {"price", 3.0}}});
        // Read back from the store, so the form starts from a template parsed out of a record, as
        // stored, and not from one put together by hand.
        return ProductTemplate::fromMap(*store.findRecord("products", 1));
    }
};

}  // namespace

// A new form asks for the create key and a stored template for the edit key. The edit key does not
// open the first, and the view key does not open the second.
TEST_F(ProductForm, WithoutTheRightOnlyTheRefusalShows)
{
    struct Case {
        const char* what;
        QStringList keys;
        bool editing;
        bool denied;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"create without the create key",
         {"products.edit"},
         false,
         true,
         "You do not have permission to create products."},
        {"create with it", {"products.create"}, false, false, ""},
        {"edit with the view key only",
         {"products.templates.view"},
         true,
         true,
         "You do not have permission to edit products."},
        {"edit with the edit key", {"products.edit"}, true, false, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        signIn(QStringLiteral("u%1").arg(++n), c.keys);
        ProductTemplate given;
        // No product is stored under 99: being given a template is enough to make the form an
        // edit, and the right is judged on that.
        given.id = 99;
        ProductTemplateFormScreen* form = openForm(c.editing ? std::optional<ProductTemplate>(given) : std::nullopt);
        EXPECT_EQ(form->accessDenied(), c.denied) << c.what;
        EXPECT_EQ(form->saveButton()->isVisible(), !c.denied) << c.what;
        if (c.denied) {
            EXPECT_EQ(form->deniedText()->text(), QString::fromLatin1(c.text)) << c.what;
        }
        // A refused form is waited for as well, so that loading is over before the user is logged
        // out and the next case begins.
        ASSERT_TRUE(waitLoaded(form));
        users.logout();
    }
}

// The form opens at the cost of its first page: the others are made when
// their tab is first shown, and then show whole, with the form's state.
TEST_F(ProductForm, APageIsMadeWhenItsTabIsFirstShown)
{
    signInAdmin();
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    // Handles what is queued first, so that a page made by a delayed event would be counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->findChildren<ProductFormTab*>().size(), 1);
    EXPECT_EQ(form->tabWidget()->count(), 6);
    for (int i = 1; i < form->tabWidget()->count(); ++i) {
        form->tabWidget()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        // Showing tab i brings the count to i + 1: two pages after tab 1, six after tab 5. Pages
        // made earlier stay.
        EXPECT_EQ(form->findChildren<ProductFormTab*>().size(), i + 1);
        // The tab widget holds scroll areas; the page itself is the widget inside.
        auto* tab = qobject_cast<ProductFormTab*>(qobject_cast<QScrollArea*>(form->tabWidget()->widget(i))->widget());
        ASSERT_NE(tab, nullptr) << i;
        EXPECT_TRUE(tab->isVisible()) << i;
        EXPECT_GT(tab->height(), 0) << i;
        EXPECT_EQ(form->tabWidget()->tabText(i), LiteralText::of(tab->title())) << i;
    }
}

TEST_F(ProductForm, ANewFormShowsItsDefaults)
{
    signInAdmin();
    ProductTemplateFormScreen* form = openForm();
    // The button belongs to a stored template. It is visible on the form that is reopened after a
    // save.
    EXPECT_FALSE(form->refreshButton()->isVisible());
    ASSERT_TRUE(waitLoaded(form));
    QStringList titles;
    for (int i = 0; i < form->tabWidget()->count(); ++i) titles << form->tabWidget()->tabText(i);
    // A tab label takes a single ampersand as the mark of a shortcut letter, so a literal one has
    // to be doubled.
    EXPECT_EQ(titles, (QStringList{"General Information", "Attributes && Variants", "Sales", "Purchase", "Inventory",
                                   "Accounting"}));
    GeneralInformationTab* tab = general(form);
    // Good is the shown text; the record holds this type as "product".
    EXPECT_EQ(tab->typeBox()->currentText(), QStringLiteral("Good"));
    EXPECT_EQ(tab->categoryBox()->currentText(), QStringLiteral("Drinks"));
    EXPECT_EQ(tab->unitCategoryBox()->currentText(), QStringLiteral("Unit"));
    EXPECT_EQ(tab->saleUnitBox()->currentText(), QStringLiteral("Units"));
    EXPECT_TRUE(form->canBeSoldBox()->isChecked());
    EXPECT_TRUE(form->canBePurchasedBox()->isChecked());
    EXPECT_TRUE(form->saveButton()->isEnabled());

    // Another unit category: the units of that category.
    tab->unitCategoryBox()->setCurrentIndex(1);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it to
    // run what the form does on a choice.
    Q_EMIT tab->unitCategoryBox()->activated(1);
    // Both unit boxes have to follow, or the product would keep a unit from the category it has
    // left.
    EXPECT_EQ(tab->saleUnitBox()->currentText(), QStringLiteral("kg"));
    EXPECT_EQ(tab->purchaseUnitBox()->currentText(), QStringLiteral("kg"));
}

// Before every loader has finished, SAVE is disabled and neither the button
// nor the keys save: a save then would delete the stored variants.
TEST_F(ProductForm, ASaveBeforeLoadingFinishedIsImpossible)
{
    signInAdmin();
    const ProductTemplate shirt = storeShirt();
    std::promise<void> gate;
    // Shared, because the lambda below is stored in a copyable function object and a plain
    // std::future can only be moved.
    std::shared_future<void> opened = gate.get_future().share();
    ProductFormSources sources = ProductFormSources::standard(store, products, legacy, settings);
    auto variants = sources.variants;
    // Wraps the standard loader and holds it until the gate is set, which keeps the form in its
    // loading state while the tries below are made. The time limit lets the loader go on by itself
    // if the gate stays shut.
    sources.variants = [variants, opened](long long id) {
        opened.wait_for(std::chrono::seconds(10));
        return variants(id);
    };
    ProductTemplateFormScreen* form = openForm(shirt, sources);
    QSignalSpy finished(form, &ProductTemplateFormScreen::saveFinished);

    EXPECT_FALSE(form->saveButton()->isEnabled());
    // Three ways to save are tried: the direct call, Ctrl+S and the button. The direct call
    // matters most, since a disabled button does nothing to stop it.
    form->save();
    QTest::keyClick(form->nameField(), Qt::Key_S, Qt::ControlModifier);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(form->state().saving());
    EXPECT_EQ(finished.count(), 0);

    gate.set_value();
    ASSERT_TRUE(waitLoaded(form));
    EXPECT_TRUE(form->saveButton()->isEnabled());
    EXPECT_EQ(form->state().variants().size(), 2u);
    EXPECT_EQ(form->state().vendors().size(), 1u);
    // Both rows are still in the table, so the early tries have not touched it.
    EXPECT_EQ(store.countRecords("product_variants"), 2u);

    // Saved unchanged, the variants keep their ids and barcodes.
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitSaved(form));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(store.findRecord("product_variants", 1)->at("barcode"), "2000000000015");
    EXPECT_EQ(store.findRecord("product_variants", 2)->at("name"), "Shirt - Blue");
    EXPECT_EQ(legacy.getProductSupplierInfo(1).size(), 1u);
}

TEST_F(ProductForm, ALoaderThatFailsKeepsTheFormFromSaving)
{
    signInAdmin();
    const ProductTemplate shirt = storeShirt();
    ProductFormSources sources = ProductFormSources::standard(store, products, legacy, settings);
    // One failing loader is enough. Loading still comes to an end, so waitLoaded() succeeds, but
    // ended is not the same as complete and the save stays locked.
    sources.vendors = [](long long) -> std::vector<Json> { throw PosError(QStringLiteral("disk gone")); };
    ProductTemplateFormScreen* form = openForm(shirt, sources);
    ASSERT_TRUE(waitLoaded(form));
    EXPECT_FALSE(form->saveButton()->isEnabled());
    EXPECT_TRUE(snack().contains(QStringLiteral("disk gone"))) << snack().toStdString();
    // The refusal has to come from save() itself, as this call does not pass through the disabled
    // button.
    form->save();
    EXPECT_FALSE(form->state().saving());
}

// A second save cannot start while one runs: the template is stored once.
TEST_F(ProductForm, ASecondSaveWaitsForTheFirst)
{
    signInAdmin();
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    type(form->nameField(), QStringLiteral("Tea"));
    type(general(form)->listPriceField(), QStringLiteral("3.5"));
    {
        // Holds back the write to the products table until release(), so the first save is still
        // running when the others are tried.
        HeldWrite held(store, "products");
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // An ASSERT, since the tries below would prove nothing without a running save.
        ASSERT_TRUE(form->state().saving());
        EXPECT_FALSE(form->saveButton()->isEnabled());
        QTest::keyClick(form->nameField(), Qt::Key_S, Qt::AltModifier);
        form->save();
        held.release();
        // The top form is looked up on each round and checked for null, because the finished save
        // swaps the form. A saved id marks the one that took its place.
        ASSERT_TRUE(QTest::qWaitFor([this] { return topForm() && topForm()->state().savedId(); }, 10000));
    }
    // One row means that the shortcut and the direct call were dropped, not queued to run after
    // the first save.
    EXPECT_EQ(store.countRecords("products"), 1u);
}

TEST_F(ProductForm, ANewTemplateIsStoredAndReopened)
{
    signInAdmin();
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    type(form->nameField(), QStringLiteral("Shirt"));
    type(general(form)->listPriceField(), QStringLiteral("12"));
    type(general(form)->referenceField(), QStringLiteral("SH"));
    general(form)->categoryBox()->setCurrentIndex(2);
    // Index 2 is the category Shirts with id 4, as the stored record shows further down.
    Q_EMIT general(form)->categoryBox()->activated(2);
    pick(form, QStringLiteral("Color"), QStringLiteral("Red"));
    pick(form, QStringLiteral("Color"), QStringLiteral("Blue"));
    pick(form, QStringLiteral("Size"), QStringLiteral("Large"));
    // Two colors times one size give two variants, Red Large and Blue Large.
    EXPECT_EQ(attributes(form)->previewTiles().size(), 2);
    EXPECT_TRUE(attributes(form)->summaryBox()->isVisible());

    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // From here on the old pointer serves for comparison only; the test works with topForm(), as
    // the form it opened has been replaced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return topForm() && topForm() != form; }, 10000));
    EXPECT_EQ(snack(), QStringLiteral("Product template saved successfully! with 2 variants"));

    // The table was empty before, so the new template has id 1.
    const Json stored = *store.findRecord("products", 1);
    EXPECT_EQ(stored["categ_id"], 4);
    EXPECT_EQ(stored["categ_name"], "Shirts");
    // No unit was chosen in this test: the default shown by the form is what gets stored.
    EXPECT_EQ(stored["uom_id"], 1);
    EXPECT_EQ(stored["uom_name"], "Units");
    EXPECT_EQ(stored["type"], "product");
    const std::vector<Json> variants = products.getProductVariants(1);
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0]["name"], "Shirt - Red Large");
    // The code is the reference, the first letter of each value, and the variant's number counted
    // from 1: SH, then B for Blue and L for Large, then 2 for the second variant.
    EXPECT_EQ(variants[1]["default_code"], "SH-BL2");
    // No barcode was typed, so these come from the save.
    for (const Json& v : variants)
        EXPECT_TRUE(BarcodeGenerator::isValidEan13(QString::fromStdString(v["barcode"].get<std::string>())));

    // The stored template's form took the new form's place, titled Products.
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    EXPECT_EQ(frame->title(), QStringLiteral("Products"));
    // Depth 1 means that the form was replaced and not covered: there is no blank new form to go
    // back to.
    EXPECT_EQ(navigator.depth(), 1);
    ProductTemplateFormScreen* reopened = topForm();
    EXPECT_EQ(reopened->state().savedId(), 1);
    ASSERT_TRUE(waitLoaded(reopened));
    EXPECT_EQ(reopened->state().variants().size(), 2u);
    EXPECT_TRUE(reopened->refreshButton()->isVisible());
}

// The name, codes and prices of generated variants are those of the fields
// at the time of saving, also when they were typed after picking.
TEST_F(ProductForm, GeneratedVariantsTakeTheFieldsAtSaveTime)
{
    signInAdmin();
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    // Picked while name, price and reference are still blank. Values copied at this moment would
    // leave the variant without them.
    pick(form, QStringLiteral("Color"), QStringLiteral("Red"));
    form->tabWidget()->setCurrentIndex(0);
    type(form->nameField(), QStringLiteral("Cap"));
    type(general(form)->listPriceField(), QStringLiteral("9"));
    type(general(form)->referenceField(), QStringLiteral("CP"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return topForm() != form; }, 10000));
    const std::vector<Json> variants = products.getProductVariants(1);
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(variants[0]["name"], "Cap - Red");
    // CP was typed after the pick; R is for Red, and 1 for the first variant.
    EXPECT_EQ(variants[0]["default_code"], "CP-R1");
    EXPECT_EQ(variants[0]["list_price"], 9.0);
}

TEST_F(ProductForm, ValidationStopsTheSave)
{
    signInAdmin();
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    // Puts the attributes page in front, so that the price error arises on a page that is out of
    // sight.
    form->tabWidget()->setCurrentIndex(1);
    form->save();
    EXPECT_TRUE(form->nameError()->isVisibleTo(form));
    EXPECT_EQ(form->nameError()->text(), QStringLiteral("Product name is required"));
    // isHidden() reads the label's own flag. isVisibleTo(form) would be false here whatever the
    // label's state, because the page around it is hidden.
    EXPECT_FALSE(general(form)->salesPriceError()->isHidden());  // on the tab not shown too
    EXPECT_EQ(general(form)->salesPriceError()->text(), QStringLiteral("Sales price is required"));
    EXPECT_FALSE(form->state().saving());

    type(form->nameField(), QStringLiteral("  "));  // blanks pass the rule
    // The price rule asks for some text and not for a number: "abc" passes and is stored as 0.0.
    type(general(form)->listPriceField(), QStringLiteral("abc"));
    // Typing alone clears the error; no second save is needed for that.
    EXPECT_FALSE(form->nameError()->isVisibleTo(form));
    form->save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topForm() != form; }, 10000));
    EXPECT_EQ(store.findRecord("products", 1)->at("list_price"), 0.0);
}

TEST_F(ProductForm, ATakenInternalReferenceIsRefused)
{
    signInAdmin();
    store.appendRecords("products", {Json{{"id", 7}, {"name", "Tea"}, {"default_code", "AB"}}});
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    type(form->nameField(), QStringLiteral("Coffee"));
    type(general(form)->listPriceField(), QStringLiteral("2"));
    // The blanks around the reference do not make it a different one: it is compared, and named in
    // the message, as AB.
    type(general(form)->referenceField(), QStringLiteral(" AB "));
    form->save();
    ASSERT_TRUE(waitSaved(form));
    EXPECT_EQ(snack(), QStringLiteral("Internal Reference \"AB\" already exists. Please use a unique value."));
    EXPECT_EQ(store.countRecords("products"), 1u);
    // A refused save leaves the same form on top, unlike a successful one for a new template.
    EXPECT_EQ(topForm(), form);
}

TEST_F(ProductForm, CostIsHiddenWithoutItsRightAndKeptOnSave)
{
    signInWith({QStringLiteral("products.edit")});
    const ProductTemplate shirt = storeShirt();
    ProductTemplateFormScreen* form = openForm(shirt);
    ASSERT_TRUE(waitLoaded(form));
    EXPECT_FALSE(general(form)->costItem()->isVisibleTo(form));
    // The price is the one field changed, so a different cost afterwards could only come from the
    // save.
    type(general(form)->listPriceField(), QStringLiteral("14"));
    form->save();
    ASSERT_TRUE(waitSaved(form));
    const Json stored = *store.findRecord("products", 1);
    EXPECT_EQ(stored["list_price"], 14.0);
    // The clerk never saw the cost, yet it has to survive: a save that took a hidden field for an
    // empty one would lose the 4.0.
    EXPECT_EQ(stored["standard_price"], 4.0);
    ASSERT_TRUE(waitLoaded(form));  // the refresh after an edit
    EXPECT_EQ(snack(), QStringLiteral("Product data refreshed"));

    users.logout();
    signInWith({QStringLiteral("products.edit"), QStringLiteral("inventory.cost_price_view")});
    // The same shirt for a clerk who also holds the cost key: the field appears and shows the
    // stored 4.0.
    ProductTemplateFormScreen* withCost = openForm(shirt);
    ASSERT_TRUE(waitLoaded(withCost));
    EXPECT_TRUE(general(withCost)->costItem()->isVisibleTo(withCost));
    EXPECT_EQ(general(withCost)->costField()->text(), QStringLiteral("4.0"));
}

// The right is asked when the save runs, not only when the form was drawn.
TEST_F(ProductForm, TheSaveAsksTheRightItself)
{
    signInWith({QStringLiteral("products.create")});
    ProductTemplateFormScreen* form = openForm();
    ASSERT_TRUE(waitLoaded(form));
    type(form->nameField(), QStringLiteral("Tea"));
    type(general(form)->listPriceField(), QStringLiteral("2"));
    // The form stays open while the user changes, so it was drawn under the create key and is
    // saved under the edit key.
    users.logout();
    signInWith({QStringLiteral("products.edit")});
    form->save();
    // The refusal comes before a save is started, so there is nothing to wait for.
    EXPECT_FALSE(form->state().saving());
    EXPECT_EQ(snack(), QStringLiteral("You do not have permission to create products."));
    EXPECT_EQ(store.countRecords("products"), 0u);
}

TEST_F(ProductForm, KeptVariantsSurviveANewPick)
{
    signInAdmin();
    const ProductTemplate shirt = storeShirt();
    ProductTemplateFormScreen* form = openForm(shirt);
    ASSERT_TRUE(waitLoaded(form));
    // Red stays, Blue goes, Green comes.
    pick(form, QStringLiteral("Color"), QStringLiteral("Blue"));
    pick(form, QStringLiteral("Color"), QStringLiteral("Green"));
    const auto tiles = attributes(form)->previewTiles();
    // Two tiles: Red from the store and Green from the pick.
    ASSERT_EQ(tiles.size(), 2);
    form->save();
    ASSERT_TRUE(waitSaved(form));
    // Red keeps its record, with id, barcode and stock. Deleting the variants and making them anew
    // would lose the 5 in stock.
    const Json red = *store.findRecord("product_variants", 1);
    EXPECT_EQ(red["barcode"], "2000000000015");
    EXPECT_EQ(red["qty_available"], 5.0);
    EXPECT_FALSE(store.findRecord("product_variants", 2).has_value());
    // Green gets the new id 3 and not the 2 that Blue leaves free, and it starts with no stock.
    const Json green = *store.findRecord("product_variants", 3);
    EXPECT_EQ(green["name"], "Shirt - Green");
    EXPECT_EQ(green["qty_available"], 0.0);
}
