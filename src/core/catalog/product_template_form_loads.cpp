/*
 * Builds the loads that fill the product form. Each load splits its work in two: a read that only
 * calls the functions in Reads, and a landing that alone changes the form state. When the read
 * throws, failed makes the landing from the error message instead. opening chooses the loads for a
 * new or an edited product, refresh reads a saved one again, and storedVariants reads only its
 * variants. Each landing calls finishLoading for every loader its load lists, whether the read
 * worked or not, so no loader is left waiting.
 */
#include "core/catalog/product_template_form_loads.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"

#include <memory>
#include <utility>

namespace {

using Loader = ProductTemplateFormLoads::Loader;
using Load = ProductTemplateFormLoads::Load;
using Report = ProductTemplateFormLoads::Report;
using State = ProductTemplateFormState;

// How a read's value (none when the read threw, with its error) lands.
template <typename T>
using Land = std::function<Report(State& state, std::optional<T> value, const QString& error)>;

// Both closures hold their own copy of land, so one function handles success (a value and an empty
// error) and failure (no value and the message).
template <typename T>
Load loadOf(std::vector<Loader> loaders, std::function<T()> read, Land<T> land)
{
    Load load;
    load.loaders = std::move(loaders);
    load.read = [read = std::move(read), land]() -> ProductTemplateFormLoads::Landing {
        // Held through a shared pointer so that copies of the landing share one value instead of
        // copying the rows. The landing moves the value out, so it may run only once.
        auto value = std::make_shared<T>(read());
        return [land, value](State& state) { return land(state, std::move(*value), QString()); };
    };
    load.failed = [land](const QString& error) -> ProductTemplateFormLoads::Landing {
        return [land, error](State& state) { return land(state, std::nullopt, error); };
    };
    return load;
}

std::optional<QString> failureOf(const QString& error)
{
    // An empty error text stands for success throughout these loads.
    return error.isEmpty() ? std::nullopt : std::optional<QString>(error);
}

// Runs a read; a throw leaves its message in error.
template <typename Read>
void guarded(Read&& read, QString& error)
{
    // Catches std::exception and what derives from it; anything else leaves the read that called
    // this.
    try {
        read();
    } catch (const std::exception& e) {
        error = PosError::messageOf(e);
    }
}

Load categories(const ProductTemplateFormLoads::Reads& reads)
{
    return loadOf<std::vector<Json>>({Loader::categories}, reads.categories,
                                     [](State& state, std::optional<std::vector<Json>> rows, const QString& error) {
                                         if (rows) {
                                             state.applyCategories(*rows);
                                         } else {
                                             Log::error(QStringLiteral("Error loading categories: ") + error);
                                             // The form gets the fallback categories, yet the
                                             // loader still finishes with the error.
                                             state.applyCategoryFallback();
                                         }
                                         state.finishLoading(Loader::categories,
                                                             rows ? std::nullopt : std::optional<QString>(error));
                                         return Report{};
                                     });
}

Load units(const ProductTemplateFormLoads::Reads& reads)
{
    using Units = std::pair<std::vector<Json>, std::vector<Json>>;
    // Copies the two functions into the closure, so the load does not depend on the caller's Reads
    // staying alive.
    return loadOf<Units>(
        {Loader::units},
        [units = reads.units, categories = reads.unitCategories] {
            std::vector<Json> unitCategories;
            try {
                unitCategories = categories();
            } catch (const std::exception& e) {
                // Without unit categories the form only hides their list.
                Log::error(QStringLiteral("Error loading UOM categories: ") + PosError::displayOf(e));
            }
            // A throw from units() is not caught here: it fails the whole load, and the categories
            // already read are dropped with it.
            return Units{units(), std::move(unitCategories)};
        },
        [](State& state, std::optional<Units> rows, const QString& error) {
            if (rows) {
                state.applyUnits(std::move(rows->first));
                state.applyUnitCategories(std::move(rows->second));
            } else {
                Log::error(QStringLiteral("Error loading UOMs: ") + error);
            }
            // Moving the two lists out leaves the optional itself filled, so rows still tells
            // whether the read worked.
            state.finishLoading(Loader::units, rows ? std::nullopt : std::optional<QString>(error));
            return Report{};
        });
}

Load attributes(const ProductTemplateFormLoads::Reads& reads)
{
    return loadOf<std::vector<Json>>(
        {Loader::attributes}, reads.attributes,
        [](State& state, std::optional<std::vector<Json>> rows, const QString& error) {
            // After a failure the state keeps the attributes it had.
            if (rows)
                state.applyAvailableAttributes(std::move(*rows));
            else
                Log::debug(QStringLiteral("DEBUG: Error loading available attributes: ") + error);
            state.finishLoading(Loader::attributes, rows ? std::nullopt : std::optional<QString>(error));
            return Report{};
        });
}

// The stored variants land: a read that failed, or rows that cannot be read,
// keep the form from saving.
void landVariants(State& state, const std::vector<Json>& rows, const QString& readError)
{
    std::optional<QString> failure;
    if (readError.isEmpty()) {
        // Rows that were read can still be refused here, and the message returned then counts like
        // a failed read. After a read error nothing is applied, so the state's variants stay as
        // they were.
        failure = state.applyStoredVariants(rows);
    } else {
        Log::debug(QStringLiteral("DEBUG: Error loading existing variants: ") + readError);
        failure = readError;
    }
    state.finishLoading(Loader::variants, failure);
}

// The vendor prices land; vendor prices that could not be read would be saved empty.
void landVendors(State& state, std::vector<Json> rows, const QString& readError)
{
    if (readError.isEmpty())
        state.applyVendors(std::move(rows));
    else
        Log::error(QStringLiteral("ERROR loading vendors: ") + readError);
    state.finishLoading(Loader::vendors, failureOf(readError));
}

// The stored row, then its variants, then its vendors, in this order.
struct Stored {
    // None with an empty rowError means that the read worked but found no row.
    std::optional<Json> row;
    QString rowError;
    std::vector<Json> variants;
    QString variantsError;
    std::vector<Json> vendors;
    QString vendorsError;
};

void landRow(State& state, const Stored& s)
{
    QString rowError = s.rowError;
    if (rowError.isEmpty()) {
        try {
            // When the row is gone, the form shows the template it was opened with. given() is
            // dereferenced unchecked here and below, so this landing is only for a form that is
            // editing a template.
            state.populate(s.row ? ProductTemplate::fromMap(*s.row) : *state.given());
        } catch (const std::exception& e) {
            rowError = PosError::messageOf(e);
        }
    }
    if (!rowError.isEmpty()) {
        Log::debug(QStringLiteral("DEBUG: Error reloading product from database: ") + rowError);
        // Reached after a failed read and also when fromMap or populate threw just above. The form
        // then shows the given template, while the error still goes to finishLoading.
        state.populate(*state.given());
    }
    state.finishLoading(Loader::product, failureOf(rowError));
}

Load stored(const ProductTemplateFormLoads::Reads& reads, long long id)
{
    return loadOf<Stored>(
        {Loader::product, Loader::variants, Loader::vendors},
        [id, reads] {
            // Each part has its own guard, so a failure in one does not keep the others from
            // loading. If only the vendors fail, row and variants still land normally.
            Stored s;
            guarded([&] { s.row = reads.productRow(id); }, s.rowError);
            guarded([&] { s.variants = reads.variants(id); }, s.variantsError);
            guarded([&] { s.vendors = reads.vendors(id); }, s.vendorsError);
            return s;
        },
        [](State& state, std::optional<Stored> read, const QString& error) {
            Stored s = read ? std::move(*read) : Stored{};
            // The read as a whole threw, so nothing is known about any part; giving all three the
            // error keeps each loader from finishing as if it had worked.
            if (!read) s.rowError = s.variantsError = s.vendorsError = error;
            landRow(state, s);
            landVariants(state, s.variants, s.variantsError);
            landVendors(state, std::move(s.vendors), s.vendorsError);
            return Report{};
        });
}

Load recipe(const ProductTemplateFormLoads::Reads& reads, long long id)
{
    // hasRecipe may be unset, and calling an empty std::function would throw; without it the
    // answer is no recipe.
    return loadOf<bool>(
        {Loader::recipe}, [id, check = reads.hasRecipe] { return check ? check(id) : false; },
        [](State& state, std::optional<bool> hasRecipe, const QString& error) {
            if (!hasRecipe) Log::error(QStringLiteral("Error checking for recipe: ") + error);
            state.setHasRecipe(hasRecipe.value_or(false));
            // Finishes without an error even when the check failed: that is logged and shown as no
            // recipe, but not handed on as a failed load.
            state.finishLoading(Loader::recipe);
            return Report{};
        });
}

// What a refresh reads: the row (none when the template is gone), its
// vendors and whether it has a recipe.
struct Fresh {
    std::optional<Json> row;
    std::vector<Json> vendors;
    // Kept apart from the row, so that a template can be refreshed even when its vendors could not
    // be read.
    QString vendorsError;
    bool hasRecipe = false;
};

Report landFresh(State& state, std::optional<Fresh> fresh, const QString& error)
{
    // There are three ways out. A stored row is applied, and refreshed becomes true if nothing
    // went wrong. A template that is gone leaves both refreshed and refreshError unset, which
    // tells the caller it no longer exists. A read that threw sets refreshError.
    Report report;
    if (fresh && fresh->row) {
        try {
            state.populate(ProductTemplate::fromMap(*fresh->row));
            if (fresh->vendorsError.isEmpty()) {
                state.applyVendors(std::move(fresh->vendors));
            } else {
                Log::error(QStringLiteral("ERROR loading vendors: ") + fresh->vendorsError);
                // The template's own fields are already replaced at this point; only the vendors
                // stay as they were, and the refresh counts as not done.
                report.refreshError = fresh->vendorsError;
            }
            state.setHasRecipe(fresh->hasRecipe);
        } catch (const std::exception& e) {
            report.refreshError = PosError::messageOf(e);
        }
    } else if (!fresh) {
        report.refreshError = error;
    }
    // These finish without an error even after a failed refresh; the report carries the message
    // instead.
    for (Loader l : {Loader::product, Loader::recipe}) state.finishLoading(l);
    // Vendor prices that could not be read again would be saved empty.
    state.finishLoading(Loader::vendors, fresh ? failureOf(fresh->vendorsError) : std::nullopt);
    report.refreshed = !report.refreshError && fresh && fresh->row;
    return report;
}

}  // namespace

std::vector<Load> ProductTemplateFormLoads::opening(const Reads& reads, ProductTemplateFormState& state)
{
    // These three loads serve every form; a new product needs no others.
    std::vector<Load> loads{categories(reads), units(reads), attributes(reads)};
    if (!state.editing()) return loads;
    const std::optional<long long> id = state.savedId();
    if (!id) {
        // A template without a saved id has no rows to read, so it fills the form at once from the
        // given values, before any load has landed.
        state.populate(*state.given());
        return loads;
    }
    loads.push_back(stored(reads, *id));
    loads.push_back(recipe(reads, *id));
    return loads;
}

Load ProductTemplateFormLoads::refresh(const Reads& reads, long long id)
{
    return loadOf<Fresh>(
        {Loader::product, Loader::vendors, Loader::recipe},
        [id, reads] {
            Fresh f;
            // Not guarded: without the row there is nothing to refresh, so a throw fails the whole
            // load and reaches landFresh as error.
            f.row = reads.productRow(id);
            if (!f.row) return f;
            guarded([&] { f.vendors = reads.vendors(id); }, f.vendorsError);
            try {
                // A check that is unset or throws leaves this false, and landFresh then sets the
                // form to no recipe.
                f.hasRecipe = reads.hasRecipe && reads.hasRecipe(id);
            } catch (const std::exception& e) {
                Log::error(QStringLiteral("Error checking for recipe: ") + PosError::displayOf(e));
            }
            return f;
        },
        landFresh);
}

Load ProductTemplateFormLoads::storedVariants(const Reads& reads, long long id)
{
    return loadOf<std::vector<Json>>(
        {Loader::variants}, [id, variants = reads.variants] { return variants(id); },
        [](State& state, std::optional<std::vector<Json>> rows, const QString& error) {
            // Lands through the same function as the variants read at opening, so a failure here
            // is passed to finishLoading in the same way.
            landVariants(state, rows ? *rows : std::vector<Json>{}, rows ? QString() : error);
            return Report{};
        });
}
