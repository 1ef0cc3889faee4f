#pragma once

#include "core/catalog/product_template_form_state.h"
#include "core/common/json.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The reads behind the product template form and how what each brings lands
// in the form's state. A load begins its loaders in the state, reads on a
// worker thread, and hands back a landing that the UI thread applies to the
// state: a landing puts the rows in, logs what failed and finishes its
// loaders (a failed read keeps the form from saving where the save depends
// on it).
//
// Threads: read runs on a worker and touches no state; a landing and
// everything else runs on the UI thread.
class ProductTemplateFormLoads {
public:
    using Loader = ProductTemplateFormState::Loader;

    // Where the form reads from; each read may throw.
    struct Reads {
        std::function<std::optional<Json>(long long id)> productRow;      // the stored template row
        std::function<std::vector<Json>(long long templateId)> variants;  // its variant rows
        std::function<std::vector<Json>(long long templateId)> vendors;   // its vendor prices
        std::function<std::vector<Json>()> units;                         // product_uom
        std::function<std::vector<Json>()> unitCategories;                // product_uom_category
        std::function<std::vector<Json>()> categories;                    // product_categories
        std::function<std::vector<Json>()> attributes;                    // product_attributes
        std::function<bool(long long id)> hasRecipe;                      // empty: no recipes
    };

    // What a landing tells the form beyond what it put in the state: how a
    // refresh of the stored template went.
    struct Report {
        bool refreshed = false;               // the stored row was read again
        std::optional<QString> refreshError;  // why the refresh failed
    };

    using Landing = std::function<Report(ProductTemplateFormState& state)>;

    struct Load {
        std::vector<Loader> loaders;
        // On a worker: reads, and returns how the rows land.
        std::function<Landing()> read;
        // How a read that threw lands, with the error's message.
        std::function<Landing(const QString& error)> failed;
    };

    // The loads a form starts when it opens: the categories, the units and
    // the attributes; for a stored template also its row with its variants
    // and vendors, and its recipe. A template given without id is put into
    // the state at once (nothing of it is stored).
    static std::vector<Load> opening(const Reads& reads, ProductTemplateFormState& state);
    // The stored template read again, with its vendors and recipe.
    static Load refresh(const Reads& reads, long long id);
    // The stored variants read again.
    static Load storedVariants(const Reads& reads, long long id);
};
