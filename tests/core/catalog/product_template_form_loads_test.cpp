/*
 * Checks what the product template form reads when it opens, refreshes or reads its variants
 * again, and what each failed read does to it. Loads builds a list of loads from replaceable read
 * functions; each load names its loaders, reads without touching the state, and returns a landing
 * that then changes the state. The tests run these steps in order on one thread, taking the
 * failure landing when a read throws. Failures fall into two kinds: those that block saving,
 * because the form would store incomplete data, and those that only leave something out.
 */
#include "core/catalog/product_template_form_loads.h"
#include "core/common/pos_error.h"
#include "form_cases.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Loader = ProductTemplateFormState::Loader;
using Loads = ProductTemplateFormLoads;

// Declared with the return type of the list reads, so it can be assigned to them directly. The row
// and recipe reads return other types, so their cases throw for themselves.
[[noreturn]] std::vector<Json> failingRead() { throw std::runtime_error("disk gone"); }

// Reads that answer for the stored shirt; a test breaks the ones it needs.
Loads::Reads shirtReads()
{
    Loads::Reads r;
    r.productRow = [](long long id) -> std::optional<Json> {
        // The row differs from the given template only in its name, which lets a test tell whether
        // the form shows the stored row or what it was given.
        ProductTemplate t = storedShirt();
        t.id = id;
        t.name = QStringLiteral("Shirt as stored");
        return t.toMap();
    };
    r.variants = [](long long) {
        return std::vector<Json>{
            Json{{"id", 1}, {"product_tmpl_id", 5}, {"name", "v"}, {"attribute_values", R"({"Size":"M"})"}}};
    };
    r.vendors = [](long long) { return std::vector<Json>{Json{{"id", 7}, {"partner_id", 3}}}; };
    r.units = [] {
        return std::vector<Json>{Json{{"id", 10}, {"name", "Units"}, {"category_id", 1}},
                                 Json{{"id", 11}, {"name", "Dozens"}, {"category_id", 1}}};
    };
    r.unitCategories = [] { return std::vector<Json>{Json{{"id", 1}, {"name", "Unit"}}}; };
    // The shirt's own category 2 is absent here, so the form has to add it to the offered ones
    // itself.
    r.categories = [] { return std::vector<Json>{Json{{"id", 3}, {"name", "Drinks"}}}; };
    r.attributes = [] { return std::vector<Json>{Json{{"name", "Size"}, {"values", {"M", "L"}}}}; };
    r.hasRecipe = [](long long) { return true; };
    return r;
}

// Runs a load as the form does, here on one thread: its loaders begin, it
// reads, and what it read (or how it failed) lands in the state.
Loads::Report landHere(const Loads::Load& load, ProductTemplateFormState& state)
{
    // Loading begins before the read, and a landing follows in either case. Without one after a
    // failure, the state would go on counting as loading.
    for (Loader l : load.loaders) state.beginLoading(l);
    Loads::Landing landing;
    try {
        landing = load.read();
    } catch (const std::exception& e) {
        landing = load.failed(PosError::messageOf(e));
    }
    // The state is changed here and not during the read, so a read that throws halfway leaves it
    // untouched.
    return landing(state);
}

void landAll(const std::vector<Loads::Load>& loads, ProductTemplateFormState& state)
{
    for (const Loads::Load& load : loads) landHere(load, state);
}

std::vector<Loader> loadersOfAll(const std::vector<Loads::Load>& loads)
{
    // One load may carry several loaders. Joining them lets the test check what is read, and in
    // which order, without fixing how it is grouped.
    std::vector<Loader> all;
    for (const Loads::Load& load : loads) all.insert(all.end(), load.loaders.begin(), load.loaders.end());
    return all;
}

}  // namespace

// A new form reads only what every form offers; a stored template also its
// row, variants, vendors and recipe; a template given without id is shown
// as given at once.
TEST(ProductTemplateFormLoads, WhatAFormReadsWhenItOpens)
{
    ProductTemplate copy = storedShirt();
    // Without an id there is nothing stored to read, so the form can show the given values right
    // away.
    copy.id.reset();
    struct Case {
        const char* what;
        std::optional<ProductTemplate> given;
        std::vector<Loader> loaders;
        QString nameAtOnce;
    };
    const std::vector<Loader> common = {Loader::categories, Loader::units, Loader::attributes};
    std::vector<Loader> stored = common;
    stored.insert(stored.end(), {Loader::product, Loader::variants, Loader::vendors, Loader::recipe});
    const std::vector<Case> cases = {
        {"new", std::nullopt, common, QString()},
        {"stored", storedShirt(), stored, QString()},
        {"a copy without id", copy, common, QStringLiteral("Shirt")},
    };
    for (const Case& c : cases) {
        ProductTemplateFormState state(c.given);
        // Only builds the loads; no read has run yet. That is why the stored template still has an
        // empty name below, while the copy already shows "Shirt".
        const std::vector<Loads::Load> loads = Loads::opening(shirtReads(), state);
        EXPECT_EQ(loadersOfAll(loads), c.loaders) << c.what;
        EXPECT_EQ(state.fields().name, c.nameAtOnce) << c.what;
    }
}

TEST(ProductTemplateFormLoads, AStoredTemplateLandsWhole)
{
    ProductTemplateFormState state(storedShirt());
    landAll(Loads::opening(shirtReads(), state), state);
    EXPECT_FALSE(state.loading());
    EXPECT_TRUE(state.canSave());
    EXPECT_EQ(state.fields().name, QStringLiteral("Shirt as stored"));
    EXPECT_EQ(state.variants().size(), 1u);
    EXPECT_EQ(state.vendors().size(), 1u);
    EXPECT_EQ(state.allUnits().size(), 2u);
    EXPECT_EQ(state.unitCategories().size(), 1u);
    // Unit 11 is the one the template itself names, not the first unit in the list.
    EXPECT_EQ(state.fields().selectedUomId, 11);
    // The template's own category is kept, offered with the stored ones.
    ASSERT_EQ(state.categories().size(), 2u);
    EXPECT_EQ(state.fields().categoryName, QStringLiteral("Shirts"));
    // The pick comes from the attribute values that the stored variant holds as JSON text.
    EXPECT_TRUE(state.isPicked(QStringLiteral("Size"), QStringLiteral("M")));
    EXPECT_TRUE(state.hasRecipe());
}

// A read that fails keeps the form from saving when the save depends on
// what it reads; the rest of the form still loads.
TEST(ProductTemplateFormLoads, AFailedReadLandsAsTheSaveNeeds)
{
    // Each case breaks one read, says whether saving is still allowed and checks what the form
    // shows. Plain function pointers are enough, since the lambdas capture nothing.
    struct Case {
        const char* what;
        void (*breakIt)(Loads::Reads&);
        bool saves;
        void (*check)(const ProductTemplateFormState&);
    };
    const std::vector<Case> cases = {
        {"categories: the standard names are offered", [](Loads::Reads& r) { r.categories = failingRead; }, false,
         [](const ProductTemplateFormState& s) {
             // Four standard names and the template's own make five. They only fill the list:
             // saving stays blocked, because the stored categories are not known.
             ASSERT_EQ(s.categories().size(), 5u);  // and the template's own
             EXPECT_EQ(s.categories().front().name, QStringLiteral("Drinks"));
         }},
        {"units", [](Loads::Reads& r) { r.units = failingRead; }, false,
         [](const ProductTemplateFormState& s) { EXPECT_TRUE(s.allUnits().empty()); }},
        {"unit categories: only their list is hidden", [](Loads::Reads& r) { r.unitCategories = failingRead; }, true,
         [](const ProductTemplateFormState& s) {
             // The units themselves come from another read and are complete, so the form can still
             // be saved.
             EXPECT_TRUE(s.unitCategories().empty());
             EXPECT_EQ(s.allUnits().size(), 2u);
         }},
        {"attributes", [](Loads::Reads& r) { r.attributes = failingRead; }, true,
         [](const ProductTemplateFormState& s) { EXPECT_EQ(s.availableAttributes().size(), 1u); }},
        {"the row: shown as given",
         [](Loads::Reads& r) {
             r.productRow = [](long long) -> std::optional<Json> { throw std::runtime_error("disk gone"); };
         },
         false,
         [](const ProductTemplateFormState& s) {
             // The name given on opening stays, not "Shirt as stored", and the variants still
             // land: one failed read does not cancel the others.
             EXPECT_EQ(s.fields().name, QStringLiteral("Shirt"));
             EXPECT_EQ(s.variants().size(), 1u);
         }},
        {"the variants", [](Loads::Reads& r) { r.variants = [](long long) { return failingRead(); }; }, false,
         [](const ProductTemplateFormState& s) { EXPECT_TRUE(s.variants().empty()); }},
        {"the vendors", [](Loads::Reads& r) { r.vendors = [](long long) { return failingRead(); }; }, false,
         [](const ProductTemplateFormState& s) { EXPECT_TRUE(s.vendors().empty()); }},
        {"the recipe: none",
         [](Loads::Reads& r) { r.hasRecipe = [](long long) -> bool { throw std::runtime_error("disk gone"); }; }, true,
         [](const ProductTemplateFormState& s) { EXPECT_FALSE(s.hasRecipe()); }},
    };
    for (const Case& c : cases) {
        // Names the case in failures raised inside its check function, which has no access to the
        // case.
        SCOPED_TRACE(c.what);
        Loads::Reads reads = shirtReads();
        c.breakIt(reads);
        ProductTemplateFormState state(storedShirt());
        landAll(Loads::opening(reads, state), state);
        EXPECT_FALSE(state.loading());
        EXPECT_EQ(state.canSave(), c.saves);
        // The error is compared only where saving is blocked; the other cases make no claim about
        // it.
        if (!c.saves) {
            EXPECT_EQ(state.loadError(), QStringLiteral("disk gone"));
        }
        c.check(state);
    }
}

TEST(ProductTemplateFormLoads, ARefreshReportsHowItWent)
{
    // The error is kept apart from the refreshed flag, because a refresh can end without either: a
    // template that is gone is not refreshed, yet there is no failure to report.
    struct Case {
        const char* what;
        void (*breakIt)(Loads::Reads&);
        bool refreshed;
        std::optional<QString> error;
        bool saves;
        const char* name;  // the name the form shows after it
    };
    const std::vector<Case> cases = {
        {"read again", [](Loads::Reads&) {}, true, std::nullopt, true, "Shirt as stored"},
        {"the template is gone: nothing to tell",
         [](Loads::Reads& r) { r.productRow = [](long long) -> std::optional<Json> { return std::nullopt; }; }, false,
         std::nullopt, true, "edited"},
        {"the row cannot be read",
         [](Loads::Reads& r) {
             // On opening, a row that cannot be read blocks saving. Here the form has already
             // loaded once, so it keeps its values and can still be saved.
             r.productRow = [](long long) -> std::optional<Json> { throw std::runtime_error("disk gone"); };
         },
         false, QStringLiteral("disk gone"), true, "edited"},
        // Vendor prices that could not be read again would be saved empty.
        {"the vendors cannot be read", [](Loads::Reads& r) { r.vendors = [](long long) { return failingRead(); }; },
         false, QStringLiteral("disk gone"), false, "Shirt as stored"},
        {"the recipe cannot be checked: none",
         [](Loads::Reads& r) { r.hasRecipe = [](long long) -> bool { throw std::runtime_error("no recipes"); }; }, true,
         std::nullopt, true, "Shirt as stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProductTemplateFormState state(storedShirt());
        // The form first opens with reads that work, so whatever goes wrong afterwards comes from
        // the refresh alone.
        landAll(Loads::opening(shirtReads(), state), state);
        // Marks the form as changed by hand. If the name is still "edited" afterwards, the stored
        // row did not land; in the vendors case it did land, although the refresh as a whole
        // counts as failed.
        state.fields().name = QStringLiteral("edited");
        Loads::Reads reads = shirtReads();
        c.breakIt(reads);
        const Loads::Report report = landHere(Loads::refresh(reads, 5), state);
        EXPECT_EQ(report.refreshed, c.refreshed);
        EXPECT_EQ(report.refreshError, c.error);
        EXPECT_FALSE(state.loading());
        EXPECT_EQ(state.canSave(), c.saves);
        EXPECT_EQ(state.fields().name, QString::fromLatin1(c.name));
    }
}

TEST(ProductTemplateFormLoads, TheStoredVariantsAreReadAgain)
{
    ProductTemplateFormState state(storedShirt());
    landAll(Loads::opening(shirtReads(), state), state);
    Loads::Reads reads = shirtReads();
    // Two variants instead of one, so that the new size shows the list was really replaced.
    reads.variants = [](long long) {
        return std::vector<Json>{Json{{"id", 1}, {"product_tmpl_id", 5}, {"name", "v"}},
                                 Json{{"id", 2}, {"product_tmpl_id", 5}, {"name", "w"}}};
    };
    // Reading only the variants again is not a refresh of the form, so the report says false even
    // though it worked.
    EXPECT_FALSE(landHere(Loads::storedVariants(reads, 5), state).refreshed);
    EXPECT_EQ(state.variants().size(), 2u);
    EXPECT_TRUE(state.canSave());

    // When this read fails, the two variants from before stay visible instead of being emptied,
    // but saving is blocked because they may no longer match the stored ones.
    reads.variants = [](long long) { return failingRead(); };
    landHere(Loads::storedVariants(reads, 5), state);
    EXPECT_EQ(state.variants().size(), 2u);
    EXPECT_FALSE(state.canSave());
}
