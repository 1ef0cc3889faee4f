#pragma once

#include "core/common/json.h"
#include "ui/catalog/product_action_row.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/shell/menu_item.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class ProductTemplateFormState;
class QLabel;
class QPushButton;

// The product actions of the template form, under its action bar: the link
// to all product templates, and the row of buttons that lead to the screens
// other areas build for this product (stock count, replenishment, labels,
// recipes, its variants), each shown only while its screen is registered.
// An action that needs a stored template refuses while the template is new.
// A page that changes what is stored announces itself when it closes, so
// that the form reads the template again.
class ProductTemplateActions : public QWidget {
    Q_OBJECT
public:
    // suppliers: read off the UI thread for a replenishment.
    ProductTemplateActions(const ProductTemplateFormState& state, ProductTemplateFormScreen::Services services,
                           std::function<std::vector<Json>()> suppliers, QWidget* parent);

    void retranslate();
    // The buttons whose screens are registered now, and the variants' count.
    void showState();

    QPushButton* viewAllProductsLink() const { return viewAll_; }
    QPushButton* updateQuantityButton() const { return actionRow_->productButtons().updateQuantity; }
    QPushButton* replenishButton() const { return actionRow_->productButtons().replenish; }
    QPushButton* printLabelsButton() const { return actionRow_->productButtons().printLabels; }
    QPushButton* addIngredientButton() const { return actionRow_->productButtons().addIngredient; }
    QPushButton* variantsButton() const { return variants_; }

    void openProductTemplates();
    void updateQuantity();
    void replenishProduct();
    void printLabels();
    void navigateToRecipes();
    void openVariants();

Q_SIGNALS:
    // A page that may have changed the stored template has closed.
    void storedChanged();
    // The variant list has closed: the variants and the template may have changed.
    void variantsChanged();

private:
    QWidget* buildLinkRow();
    QWidget* buildActionRow();
    // Opens a screen of another area for this product; afterClose runs when
    // its page has gone (and this form still exists).
    void openProductScreen(const char* name, MenuItem::TitleBuilder title, std::function<void()> afterClose,
                           bool framed = true, std::optional<Json> draftBill = std::nullopt, Json initialLine = Json());
    // A refusal for an action that needs a stored template; false when stored.
    bool refuseUnsaved(const QString& message);

    const ProductTemplateFormState& state_;
    ProductTemplateFormScreen::Services services_;
    std::function<std::vector<Json>()> suppliers_;
    QLabel* linkLabel_ = nullptr;
    QPushButton* viewAll_ = nullptr;
    ProductActionRow* actionRow_ = nullptr;
    QPushButton* variants_ = nullptr;
};
