#pragma once

#include "core/common/json.h"
#include "ui/catalog/product_action_row.h"
#include "ui/catalog/product_variant_list_screen.h"
#include "ui/shell/menu_item.h"

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

class ProductVariantEditState;
class QPushButton;
class QWidget;

// The ways out of the variant edit screen: the banners that lead to the
// variant's template and to its sibling variants (shown once the template
// has loaded), and the row of buttons that lead to the screens other areas
// build for the variant (stock count, replenishment, labels, recipes), each
// shown only while its screen is registered. A page opened here announces
// when it has gone, so that the screen reads again what the page may have
// changed.
class ProductVariantLinks : public QObject {
    Q_OBJECT
public:
    // The texts, messages and navigator are those of host; productName
    // reads the name as typed; suppliers are read off the UI thread.
    ProductVariantLinks(const ProductVariantEditState& state, ProductVariantListScreen::Services services,
                        std::function<std::vector<Json>()> suppliers, std::function<QString()> productName,
                        QWidget* host);

    QWidget* buildBanners(QWidget* parent);
    QWidget* buildButtonRow(QWidget* parent);
    void retranslate();
    void showBanners();
    void showOffered();

    QPushButton* productBanner() const { return productBanner_; }
    QPushButton* variantsBanner() const { return variantsBanner_; }
    QPushButton* updateQuantityButton() const { return buttonRow_->productButtons().updateQuantity; }
    QPushButton* replenishButton() const { return buttonRow_->productButtons().replenish; }
    QPushButton* printLabelsButton() const { return buttonRow_->productButtons().printLabels; }
    QPushButton* addIngredientButton() const { return buttonRow_->productButtons().addIngredient; }

    void navigateToParentTemplate();
    void openVariantList();
    void navigateToStockAdjustment();
    void replenishVariant();
    void printLabels();
    void navigateToRecipes();

Q_SIGNALS:
    // A page opened here has gone (announced once the event loop runs again).
    void pageClosed();

private:
    // Opens a screen of another area for this variant.
    void openProductScreen(const char* name, MenuItem::TitleBuilder title, std::optional<Json> draftBill = std::nullopt,
                           Json initialLine = Json(), bool framed = true);
    void pushPage(QWidget* screen, MenuItem::TitleBuilder title, bool framed = true);

    const ProductVariantEditState& state_;
    ProductVariantListScreen::Services services_;
    std::function<std::vector<Json>()> suppliers_;
    std::function<QString()> productName_;
    QWidget* host_;
    QPushButton* productBanner_ = nullptr;
    QPushButton* variantsBanner_ = nullptr;
    ProductActionRow* buttonRow_ = nullptr;
};
