#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_variant.h"
#include "core/common/json.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

// The screens the product template form opens for one product that other
// areas build: the stock adjustment, the barcode label preview, the recipes,
// the vendor bill form, the variant list and a variant's edit screen. An area registers its screen
// under the class name; the form offers an action only while its screen is
// registered.
//
// Threads: the UI thread only.
class ProductScreens {
public:
    static constexpr const char* kStockAdjustment = "StockAdjustmentScreen";
    static constexpr const char* kLabelPreview = "BarcodeLabelPreviewScreen";
    static constexpr const char* kRecipes = "RecipeListScreen";
    static constexpr const char* kVendorBill = "PurchaseOrderFormScreen";
    static constexpr const char* kVariantList = "ProductVariantListScreen";
    static constexpr const char* kVariantEdit = "ProductVariantEditScreen";

    // What the screen is opened for.
    struct Request {
        // The template as the form was given it (none for a new template).
        std::optional<ProductTemplate> product;
        std::optional<long long> templateId;
        // The name typed in the form (the recipes screen shows it).
        QString productName;
        // The vendor bill form: a draft bill for one unit, or none, with the
        // line to start from when there is no draft.
        std::optional<Json> draftBill;
        Json initialLine;
        // The variant the screen is opened for (the stock count of one
        // variant, its recipes, its edit screen).
        std::optional<long long> variantId;
        std::optional<ProductVariant> variant;
    };
    using Builder = std::function<QWidget*(const Request& request)>;

    ProductScreens() = delete;

    // Registers (or, with an empty builder, removes) a screen.
    static void registerScreen(const QString& name, Builder builder);
    static Builder builderFor(const QString& name);
    static bool registered(const QString& name) { return static_cast<bool>(builderFor(name)); }
};
