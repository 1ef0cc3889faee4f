/*
 * Exercises the state behind the product template form without a window. Tests feed it through the
 * loader calls, populate() and the apply calls, change fields or picks, and read back the fields,
 * the row to store or the whole save request. A state built without a template stands for a new
 * product, one built from storedShirt() for an edited one. Lists and template may arrive in either
 * order, so the category cases run both orders and expect the same end. The last two tests cover
 * the conversion of the shown quantity between units and the exclusive choice between a picture
 * file and an address.
 */
#include "core/catalog/product_template_form_state.h"
#include "core/catalog/barcode_generator.h"
#include "form_cases.h"

#include <gtest/gtest.h>

namespace {

using Loader = ProductTemplateFormState::Loader;

// Two units share category 1 and the third is alone in category 2, so a test can move to a
// category where the unit chosen before does not exist.
std::vector<Json> units()
{
    return {Json{{"id", 10}, {"name", "Units"}, {"category_id", 1}},
            Json{{"id", 11}, {"name", "Dozens"}, {"category_id", 1}},
            Json{{"id", 20}, {"name", "kg"}, {"category_id", 2}}};
}

// The attributes go in as one string that holds JSON text, the way the stored column is read, and
// a null pointer becomes a JSON null. The pointer is tested first because a string cannot be built
// from a null pointer.
Json variantRow(long long id, const char* attributes)
{
    return Json{{"id", id},
                {"product_tmpl_id", 5},
                {"name", "v"},
                {"attribute_values", attributes ? Json(attributes) : Json(nullptr)}};
}

}  // namespace

// Builds a state with no template, so what it reads are the defaults before any loader has
// answered.
TEST(ProductTemplateFormState, ANewFormStartsWithTheDefaults)
{
    ProductTemplateFormState state;
    const auto& f = state.fields();
    EXPECT_FALSE(state.editing());
    // No category until the categories are offered (then "Drinks", when it is one).
    EXPECT_EQ(f.categoryName, QString());
    EXPECT_FALSE(f.categoryId.has_value());
    EXPECT_EQ(f.productType, QStringLiteral("product"));
    EXPECT_TRUE(f.isActive && f.canBeSold && f.canBePurchased);
    // Quantities are held as the text of the input field. The default is "0", while a populated
    // zero reads "0.0", so compare the text only where its source is known.
    EXPECT_EQ(f.minQty, QStringLiteral("0"));
    EXPECT_EQ(f.maxQty, QStringLiteral("0"));
    EXPECT_EQ(f.qtyAvailable, QStringLiteral("0"));
    // Unit category 1 is preset, which is why applying units() to a fresh form can choose unit 10
    // without anyone choosing a category.
    EXPECT_EQ(f.uomCategoryId, 1);
}

// A save is possible only once every loader has finished, while no other
// save runs, and never after a loader the save depends on failed.
TEST(ProductTemplateFormState, SavingWaitsForEveryLoader)
{
    // The list is written by hand, so a loader added to the enum is covered here only once it is
    // added to the list too.
    const std::vector<Loader> all = {Loader::product,    Loader::variants,   Loader::vendors, Loader::units,
                                     Loader::categories, Loader::attributes, Loader::recipe};
    ProductTemplateFormState state(storedShirt());
    // All seven loads start before the first one ends. The check then comes before each finish, so
    // it runs with 7 loads pending, then 6, down to 1, and must be false each time.
    for (Loader l : all) state.beginLoading(l);
    for (Loader l : all) {
        EXPECT_FALSE(state.canSave());
        state.finishLoading(l);
    }
    EXPECT_TRUE(state.canSave());
    state.setSaving(true);
    EXPECT_FALSE(state.canSave());  // a second save cannot start
    state.setSaving(false);
    EXPECT_TRUE(state.canSave());

    // One flag covers two expectations: a loader that blocks must both stop the save and leave a
    // load error, and one that does not must do neither.
    struct Case {
        Loader loader;
        bool blocks;
    };
    for (const Case& c : std::vector<Case>{{Loader::product, true},
                                           {Loader::variants, true},
                                           {Loader::vendors, true},
                                           {Loader::units, true},
                                           {Loader::categories, true},
                                           {Loader::attributes, false},
                                           {Loader::recipe, false}}) {
        // Each case needs its own state, because an error left by one loader would keep blocking
        // the save in the cases after it.
        ProductTemplateFormState failed(storedShirt());
        failed.beginLoading(c.loader);
        failed.finishLoading(c.loader, QStringLiteral("disk gone"));
        // The loader is printed as its number, so a failure tells which row of the table broke.
        EXPECT_EQ(failed.canSave(), !c.blocks) << static_cast<int>(c.loader);
        EXPECT_EQ(failed.loadError().has_value(), c.blocks);
    }
}

// A failed load is told once, when every loader has finished.
TEST(ProductTemplateFormState, ALoadErrorIsToldOnce)
{
    ProductTemplateFormState state(storedShirt());
    EXPECT_FALSE(state.takeLoadErrorToShow().has_value());
    state.beginLoading(Loader::units);
    // The vendors must start before the units fail. With no other load pending the error could be
    // taken at once, and the wait would go untested.
    state.beginLoading(Loader::vendors);
    state.finishLoading(Loader::units, QStringLiteral("disk gone"));
    EXPECT_FALSE(state.takeLoadErrorToShow().has_value());  // the vendors still load
    state.finishLoading(Loader::vendors);
    EXPECT_EQ(state.takeLoadErrorToShow(), QStringLiteral("disk gone"));
    // Taking the message uses it up, so the second call gives nothing. The failure itself remains,
    // and canSave() stays false afterwards.
    EXPECT_FALSE(state.takeLoadErrorToShow().has_value());
    EXPECT_FALSE(state.canSave());
}

// Shows how stored numbers become field text, and how the single image value is sorted into an
// address or a file path.
TEST(ProductTemplateFormState, PopulateFillsTheFields)
{
    ProductTemplateFormState state(storedShirt());
    // populate() gets a changed copy of the template the state was built with, so the minimum
    // price, picture and barcode expected below can only come from this call.
    ProductTemplate t = storedShirt();
    t.minSalePrice = 10.0;
    t.image1920 = QStringLiteral("https://img.example/shirt.png");
    // The unit id is text here, and uomBarcode() is asked with the same text "11".
    t.uomBarcodes = {ProductUOMBarcode{QStringLiteral("11"), QStringLiteral("Dozens"), QStringLiteral("555")}};
    state.populate(t);
    const auto& f = state.fields();
    EXPECT_EQ(f.listPrice, QStringLiteral("12.0"));
    EXPECT_EQ(f.standardPrice, QStringLiteral("0.5"));
    EXPECT_EQ(f.minQty, QStringLiteral("0.0"));
    EXPECT_EQ(f.minSalePrice, QStringLiteral("10.0"));
    // The quantity on hand is written with two decimals, 3.00, while the prices and the minimum
    // quantity above show one.
    EXPECT_EQ(f.qtyAvailable, QStringLiteral("3.00"));
    EXPECT_EQ(f.imageUrl, QStringLiteral("https://img.example/shirt.png"));
    EXPECT_FALSE(f.selectedImage.has_value());
    EXPECT_EQ(f.productType, QStringLiteral("consu"));
    EXPECT_EQ(state.uomBarcode(QStringLiteral("11")), QStringLiteral("555"));

    // The same image value now holds a path instead of an address. It has to land in selectedImage
    // and empty imageUrl, or the form would hold two pictures.
    t.image1920 = QStringLiteral("/home/u/pic.png");
    state.populate(t);
    EXPECT_EQ(state.fields().selectedImage, QStringLiteral("/home/u/pic.png"));
    EXPECT_TRUE(state.fields().imageUrl.isEmpty());
    t.image1920.reset();
    state.populate(t);  // no image: the image state stays
    EXPECT_EQ(state.fields().selectedImage, QStringLiteral("/home/u/pic.png"));
}

// Follows the sale unit through three situations: nothing chosen yet, a template's own unit, and a
// unit left behind when the category changes.
TEST(ProductTemplateFormState, UnitsDefaultAndFollowTheUnitCategory)
{
    ProductTemplateFormState fresh;
    fresh.applyUnits(units());
    // Unit 10 is the first one of the preset category 1, and it is taken for both sale and
    // purchase.
    EXPECT_EQ(fresh.fields().selectedUomId, 10);
    EXPECT_EQ(fresh.fields().selectedPurchaseUomId, 10);
    ASSERT_EQ(fresh.categoryUnits().size(), 2u);
    EXPECT_EQ(fresh.fields().uomBarcodes.size(), 2u);  // one field per unit of the category

    // The template's units stay when the units arrive after it.
    ProductTemplateFormState state(storedShirt());
    // The template's unit is 11, the second of its category. Were the default applied regardless,
    // applyUnits() would put 10 here and change the product's unit on the next save.
    state.populate(storedShirt());
    state.applyUnits(units());
    EXPECT_EQ(state.fields().selectedUomId, 11);
    EXPECT_EQ(state.effectiveSaleUnit()->at("id"), 11);

    // A sale unit outside the category: the category's first unit is saved.
    state.chooseUnitCategory(2);
    // Unit 11 belongs to category 1, so moving to category 2 empties the choice.
    // effectiveSaleUnit() then falls back to unit 20, and the row takes the name "kg" from that
    // fallback and not from the empty field.
    EXPECT_FALSE(state.fields().selectedUomId.has_value());
    EXPECT_EQ(state.effectiveSaleUnit()->at("id"), 20);
    EXPECT_EQ(state.templateRow(true)["uom_name"], "kg");
    state.chooseUnitCategory(3);  // a category without units
    EXPECT_FALSE(state.effectiveSaleUnit().has_value());
    EXPECT_TRUE(state.categoryUnits().empty());
}

// Checks that the category id, its name, the row to store and the entry marked in the list agree
// for each mix of template and offered categories.
TEST(ProductTemplateFormState, TheCategoryIsChosenById)
{
    const std::vector<Json> rows = {Json{{"id", 1}, {"name", "Food"}}, Json{{"id", 2}, {"name", "Shirts"}},
                                    Json{{"id", 3}, {"name", "Drinks"}}};
    // An empty given means a new form. id and name are what the fields must end with, and shown
    // tells whether the list has an entry to mark as chosen.
    struct Case {
        const char* what;
        std::optional<ProductTemplate> given;
        std::vector<Json> categories;
        std::optional<long long> id;
        QString name;
        bool shown;
    };
    // Three variations of the shirt: byName has a category name but no id, gone has id 99 that no
    // row offers, and none has neither.
    ProductTemplate byName = storedShirt();
    byName.categId.reset();
    ProductTemplate gone = storedShirt();
    gone.categId = 99;
    gone.categName = QStringLiteral("Old");
    ProductTemplate none = storedShirt();
    none.categId.reset();
    none.categName.reset();
    // Reading one row: with Food and Shirts offered but no Drinks, a new form takes the first
    // entry, so id 1 and "Food" are expected. With Drinks offered it takes id 3, although that row
    // comes last.
    const std::vector<Case> cases = {
        {"a new form takes Drinks", std::nullopt, rows, 3, QStringLiteral("Drinks"), true},
        {"a new form without Drinks takes the first",
         std::nullopt,
         {rows[0], rows[1]},
         1,
         QStringLiteral("Food"),
         true},
        // "No categories available": nothing is saved that the form did not show.
        {"no categories: none", std::nullopt, {}, std::nullopt, QString(), false},
        {"the template's own", storedShirt(), rows, 2, QStringLiteral("Shirts"), true},
        {"named only: the id is found", byName, rows, 2, QStringLiteral("Shirts"), true},
        // Kept as it was, and shown with the others.
        {"no longer offered: kept and shown", gone, rows, 99, QStringLiteral("Old"), true},
        {"no categories offered: its own shown", gone, {}, 99, QStringLiteral("Old"), true},
        {"a template without category", none, rows, 3, QStringLiteral("Drinks"), true},
    };
    for (const Case& c : cases) {
        // The category list may arrive before or after the template, and the outcome must not
        // depend on it. For a new form populate() is skipped, so both rounds do the same.
        for (bool categoriesFirst : {true, false}) {
            ProductTemplateFormState state(c.given);
            if (categoriesFirst) state.applyCategories(c.categories);
            if (c.given) state.populate(*c.given);
            if (!categoriesFirst) state.applyCategories(c.categories);
            EXPECT_EQ(state.fields().categoryId, c.id) << c.what;
            EXPECT_EQ(state.fields().categoryName, c.name) << c.what;
            EXPECT_EQ(state.chosenCategoryIndex().has_value(), c.shown) << c.what;
            const Json row = state.templateRow(true);
            // A missing category must be written as a JSON null under its key, for the id and for
            // the name alike.
            EXPECT_EQ(row["categ_id"], c.id ? Json(*c.id) : Json(nullptr)) << c.what;
            EXPECT_EQ(row["categ_name"], c.name.isEmpty() ? Json(nullptr) : Json(c.name)) << c.what;
            // What is saved is what the list shows as chosen.
            if (const auto shown = state.chosenCategoryIndex()) {
                // For the category 99 that is no longer offered, this proves that the index points
                // at the added entry "Old" and not at a neighbour.
                EXPECT_EQ(state.categories()[*shown].name, c.name) << c.what;
            }
        }
    }
    // The fallback supplies four categories without any being loaded, and the first of them is
    // chosen.
    ProductTemplateFormState fallback;
    fallback.applyCategoryFallback();
    ASSERT_EQ(fallback.categories().size(), 4u);
    EXPECT_EQ(fallback.categories()[3].name, QStringLiteral("Other"));
    EXPECT_EQ(fallback.chosenCategoryIndex(), 0u);
}

// Rebuilds the picked attributes from the stored variants and widens the offered attributes so
// that each picked value can be shown.
TEST(ProductTemplateFormState, StoredVariantsGiveThePick)
{
    ProductTemplateFormState state(storedShirt());
    // Only Color with Red and Green is offered. The stored rows also use Blue and Size, so both a
    // missing value and a missing attribute have to be added.
    state.applyAvailableAttributes({Json{{"name", "Color"}, {"values", {"Red", "Green"}}}});
    // The call returns an error only when a row cannot be read, so an empty result means success.
    // Row 4 has no attributes: it adds nothing to the pick but still counts as a variant.
    EXPECT_FALSE(state
                     .applyStoredVariants({variantRow(1, R"({"Color":"Red","Size":"M"})"),
                                           variantRow(2, R"({"Color":"Blue","Size":"M"})"),
                                           variantRow(3, R"({"Color":"Red","Size":"L"})"), variantRow(4, nullptr)})
                     .has_value());
    // Values keep the order in which they first appear and repeats are dropped: the rows give Red,
    // Blue, Red and M, M, L, which leaves Red, Blue and M, L.
    const VariantGenerator::Selection expected = {{"Color", {"Red", "Blue"}}, {"Size", {"M", "L"}}};
    EXPECT_EQ(state.selection(), expected);
    EXPECT_EQ(state.variants().size(), 4u);
    // Variants read from the store are not marked as generated, unlike those that setPicked()
    // makes.
    EXPECT_FALSE(state.variantsGenerated());
    // The offered attributes take the picked values they lack; Size is added.
    ASSERT_EQ(state.availableAttributes().size(), 2u);
    EXPECT_EQ(state.availableAttributes()[0]["values"], (Json{"Red", "Green", "Blue"}));
    EXPECT_EQ(state.availableAttributes()[1], (Json{{"name", "Size"}, {"values", {"M", "L"}}}));

    // No stored rows leave the pick as it is; an unreadable row is reported.
    state.applyStoredVariants({});
    EXPECT_EQ(state.variants().size(), 4u);
    Json bad = variantRow(9, nullptr);
    // A text where a price is expected is what makes this row unreadable; its missing attributes
    // alone would be accepted, as for row 4 above.
    bad["list_price"] = "cheap";
    EXPECT_TRUE(state.applyStoredVariants({bad}).has_value());
}

// Each setPicked() call rebuilds the variants from the whole pick, so the test reads them after a
// series of picks and again after taking the picks back.
TEST(ProductTemplateFormState, PickingGeneratesTheVariants)
{
    ProductTemplateFormState state;
    state.fields().name = QStringLiteral("Shirt");
    BarcodeGenerator barcodes(1734264000123LL);
    state.setPicked(QStringLiteral("Color"), QStringLiteral("Red"), true, barcodes);
    state.setPicked(QStringLiteral("Size"), QStringLiteral("L"), true, barcodes);
    state.setPicked(QStringLiteral("Color"), QStringLiteral("Blue"), true, barcodes);
    // Two colours times one size give two variants, "Red L" and "Blue L". Blue was picked after
    // the size, yet Color stays first because the attribute order follows the first pick of each
    // attribute.
    ASSERT_EQ(state.variants().size(), 2u);
    EXPECT_EQ(state.variants()[1].name, QStringLiteral("Shirt - Blue L"));
    EXPECT_TRUE(state.variantsGenerated());

    // A name typed afterwards reaches the generated variants when refreshed.
    state.fields().name = QStringLiteral("Tee");
    // fields() hands out a plain reference, so the state is not told when a name is typed into it.
    // The variants change only at this call.
    state.refreshGeneratedVariants();
    EXPECT_EQ(state.variants()[1].name, QStringLiteral("Tee - Blue L"));

    // An emptied attribute moves to the end when picked again.
    state.setPicked(QStringLiteral("Color"), QStringLiteral("Red"), false, barcodes);
    state.setPicked(QStringLiteral("Color"), QStringLiteral("Blue"), false, barcodes);
    state.setPicked(QStringLiteral("Color"), QStringLiteral("Red"), true, barcodes);
    // Taking away both colours drops the whole Color entry and leaves Size alone. Picking Red
    // again appends Color, so the order is now Size, Color.
    EXPECT_EQ(state.selection().back().first, QStringLiteral("Color"));
    state.setPicked(QStringLiteral("Color"), QStringLiteral("Red"), false, barcodes);
    state.setPicked(QStringLiteral("Size"), QStringLiteral("L"), false, barcodes);
    // With the last value gone there is no combination left, so the variants are emptied together
    // with the pick.
    EXPECT_TRUE(state.variants().empty());
    EXPECT_TRUE(state.selection().empty());
}

// Compares the row of a new template with that of an edited one. They differ in which columns are
// written at all, not only in the values.
TEST(ProductTemplateFormState, TheTemplateRow)
{
    ProductTemplateFormState fresh;
    fresh.applyUnits(units());
    auto& f = fresh.fields();
    f.name = QStringLiteral("  ");
    // The three price texts take different paths: "abc" is no number and becomes 0.0, " 7.25 " is
    // read despite its spaces, and the emptied minimum price becomes null, not 0.
    f.listPrice = QStringLiteral("abc");
    f.standardPrice = QStringLiteral(" 7.25 ");
    f.minSalePrice.clear();
    f.scaleCode = QStringLiteral("50010");
    // The scale code counts only with this flag set. Here the typed 50010 is left out and null is
    // written; the edited template below sets the flag and keeps it.
    f.isScaleProduct = false;
    fresh.setUomBarcode(QStringLiteral("10"), QStringLiteral("111"));
    // No unit in units() has the id 77. Its barcode is still written, under the name "Unknown".
    fresh.setUomBarcode(QStringLiteral("77"), QStringLiteral("222"));
    // The argument tells whether the cost is shown to the user. A new template writes its cost
    // even with false, since no stored cost exists to be kept.
    const Json row = fresh.templateRow(false);
    // The name is written as typed, spaces included.
    EXPECT_EQ(row["name"], "  ");
    EXPECT_EQ(row["list_price"], 0.0);
    EXPECT_EQ(row["standard_price"], 7.25);  // a new template writes its cost
    EXPECT_TRUE(row["min_sale_price"].is_null());
    EXPECT_TRUE(row["scale_code"].is_null());
    EXPECT_TRUE(row["default_code"].is_null());
    EXPECT_EQ(row["active"], 1);
    EXPECT_EQ(row["can_be_purchased"], 1);
    EXPECT_EQ(row["qty_available"], 0);
    EXPECT_EQ(row["uom_id"], 10);
    // Unit 11 also has a barcode field in the form but nothing was entered, so only the two units
    // with a barcode appear.
    EXPECT_EQ(row["uom_barcodes"], (Json{Json{{"uomId", "10"}, {"uomName", "Units"}, {"barcode", "111"}},
                                         Json{{"uomId", "77"}, {"uomName", "Unknown"}, {"barcode", "222"}}}));

    ProductTemplateFormState edited(storedShirt());
    edited.populate(storedShirt());
    edited.fields().isScaleProduct = true;
    edited.fields().scaleCode = QStringLiteral("50010");
    const Json withoutCost = edited.templateRow(false);
    // Leaving the key out differs from writing null or 0.0: an absent column does not touch the
    // stored cost.
    EXPECT_FALSE(withoutCost.contains("standard_price"));  // hidden cost: the stored one stays
    EXPECT_FALSE(withoutCost.contains("qty_available"));   // stock moves own it
    EXPECT_EQ(withoutCost["scale_code"], "50010");
    EXPECT_EQ(edited.templateRow(true)["standard_price"], 0.5);
}

// A save stores the form as it stands: a generated variant takes the name
// typed last, and the picture goes by where it came from.
TEST(ProductTemplateFormState, ASaveRequestCarriesTheForm)
{
    // picked decides which of the two image members the request must carry. The templateId of 5 is
    // the id of storedShirt(); a new form has none.
    struct Case {
        const char* what;
        std::optional<ProductTemplate> given;
        bool picked;
        std::optional<long long> templateId;
    };
    for (const Case& c : std::vector<Case>{{"new, picture picked", std::nullopt, true, std::nullopt},
                                           {"stored, picture of the row", storedShirt(), false, 5}}) {
        SCOPED_TRACE(c.what);
        ProductTemplateFormState state(c.given);
        if (c.given) state.populate(*c.given);
        BarcodeGenerator barcodes(1734264000123LL);
        state.fields().name = QStringLiteral("Shirt");
        state.setPicked(QStringLiteral("Size"), QStringLiteral("L"), true, barcodes);
        // The variant was generated while the name was "Shirt", and no refresh is called here. The
        // request must therefore refresh by itself to give "Tee - L".
        state.fields().name = QStringLiteral("Tee");
        state.fields().selectedImage = QStringLiteral("/pics/tee.png");
        // Both cases use the same path, so this flag alone decides between pickedImage and
        // storedImage.
        state.fields().imagePicked = c.picked;
        state.applyVendors({Json{{"id", 7}}});

        const ProductTemplateSaver::Request request = state.saveRequest(true);
        EXPECT_EQ(request.templateId, c.templateId);
        EXPECT_EQ(request.row["name"], "Tee");
        ASSERT_EQ(request.variants.size(), 1u);
        EXPECT_EQ(request.variants[0].name, QStringLiteral("Tee - L"));
        EXPECT_EQ(request.pickedImage.has_value(), c.picked);
        EXPECT_EQ(request.storedImage.has_value(), !c.picked);
        EXPECT_EQ(request.vendors.size(), 1u);
    }
}

namespace {

// Each category has a reference unit and units with a ratio to it. Box is a reference unit that
// carries a ratio of 6, and Pack has no ratio at all, to cover both odd cases.
std::vector<Json> convertibleUnits()
{
    return {Json{{"id", 1}, {"name", "Piece"}, {"category_id", 1}, {"uom_type", "reference"}},
            Json{{"id", 2}, {"name", "Dozen"}, {"category_id", 1}, {"uom_type", "bigger"}, {"conversion_ratio", 12.0}},
            Json{{"id", 3}, {"name", "Kilogram"}, {"category_id", 2}, {"uom_type", "reference"}},
            Json{{"id", 4}, {"name", "Gram"}, {"category_id", 2}, {"uom_type", "smaller"}, {"conversion_ratio", 0.001}},
            Json{{"id", 5}, {"name", "Box"}, {"category_id", 1}, {"uom_type", "reference"}, {"conversion_ratio", 6.0}},
            Json{{"id", 6}, {"name", "Pack"}, {"category_id", 1}, {"uom_type", "bigger"}}};
}

}  // namespace

// The quantity on hand shown in another unit goes through the reference unit.
TEST(ProductFormQuantity, ChoosingAUnitConvertsTheShownQuantity)
{
    ProductTemplate t = storedShirt();
    t.uomId = 2;
    t.qtyAvailable = 2.0;
    ProductTemplateFormState state(t);
    state.applyUnits(convertibleUnits());
    state.populate(t);
    // This is a reference to the live fields, so each check below sees what the latest call left.
    const auto& f = state.fields();
    // shown is the text after the unit is chosen, baseLine whether the line with the base quantity
    // appears, and base the same amount counted in the reference unit.
    struct Step {
        long long unit;
        const char* shown;
        bool baseLine;
        double base;
    };
    // 2 Dozen: no line; in Pieces 24.00, no line; back in Dozen 2.00 and "Equals 24.0 Base Units".
    EXPECT_EQ(f.qtyAvailable, QStringLiteral("2.00"));
    EXPECT_FALSE(state.showsBaseQuantity());
    // The steps build on each other, each starting from the quantity the one before left: 2 Dozen
    // times 12 is 24 Pieces, and 24 divided by 12 is 2 Dozen again. Changing their order changes
    // the expected numbers.
    const Step steps[] = {{1, "24.00", false, 24.0},
                          {2, "2.00", true, 24.0},
                          {5, "24.00", false, 24.0} /* a reference unit ignores its ratio */,
                          {6, "24.00", false, 24.0} /* a missing ratio is 1 */};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.unit);
        state.chooseQuantityUnit(s.unit);
        EXPECT_EQ(f.qtyAvailable, QString::fromLatin1(s.shown));
        EXPECT_EQ(state.showsBaseQuantity(), s.baseLine);
        EXPECT_DOUBLE_EQ(f.baseQuantity, s.base);
    }

    // Writing the fields directly sets a new start, 1.5 Kilogram, without converting anything.
    // Choosing Gram then gives 1.5 divided by 0.001, which is 1500, while the base quantity stays
    // 1.5.
    state.fields().qtyAvailable = QStringLiteral("1.5");
    state.fields().quantityUomId = 3;
    state.chooseQuantityUnit(4);
    EXPECT_EQ(f.qtyAvailable, QStringLiteral("1500.00"));
    EXPECT_DOUBLE_EQ(f.baseQuantity, 1.5);
    EXPECT_TRUE(state.showsBaseQuantity());

    // An empty quantity stays empty when the unit changes instead of turning into "0.00", and its
    // base quantity counts as 0.
    state.fields().qtyAvailable.clear();
    state.chooseQuantityUnit(3);
    EXPECT_TRUE(f.qtyAvailable.isEmpty());
    EXPECT_DOUBLE_EQ(f.baseQuantity, 0.0);
}

TEST(ProductFormPicture, APickedFileAndAnAddressExcludeEachOther)
{
    ProductTemplate t = storedShirt();
    t.image1920 = QStringLiteral("/etc/passwd");
    ProductTemplateFormState state(t);
    state.populate(t);
    EXPECT_EQ(state.fields().selectedImage, QStringLiteral("/etc/passwd"));
    EXPECT_FALSE(state.fields().imagePicked);  // from data: read only inside the images folder
    state.setImageUrl(QStringLiteral("https://img.example/a.jpg"));
    EXPECT_FALSE(state.fields().selectedImage.has_value());
    // Picking a file empties the address, just as setting an address above emptied the file. Only
    // this call marks the image as picked.
    state.pickImage(QStringLiteral("/home/u/pic.png"));
    EXPECT_TRUE(state.fields().imagePicked);
    EXPECT_TRUE(state.fields().imageUrl.isEmpty());
    state.setImageUrl(QString());  // OK with an empty field: no picture at all
    EXPECT_FALSE(state.fields().selectedImage.has_value());
    // The flag has to go together with the file, because a save request uses it to tell a picked
    // picture from a stored one.
    EXPECT_FALSE(state.fields().imagePicked);
}
