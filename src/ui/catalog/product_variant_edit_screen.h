#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_variant.h"
#include "core/catalog/product_variant_edit.h"
#include "core/catalog/product_variant_edit_state.h"
#include "ui/catalog/product_form_sources.h"
#include "ui/catalog/product_variant_list_screen.h"
#include "ui/shell/menu_item.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class BusyRing;
class PrefixedLineEdit;
class ProductVariantFields;
class ProductVariantLinks;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class VariantVendorCard;

// The back-office screen on which one stored product variant is edited on
// its own: its name, codes, prices, units, minimum quantity and expiry
// tracking, with its on-hand quantity and attribute values shown only; the
// banners to its template and the template's variant list; the stock count,
// replenishment, labels and recipes (each offered while its screen is
// registered); and the vendor prices its template shares with its siblings.
//
// The units, the template, the vendors and the recipe flag load on worker
// threads; Save (which needs the edit right) writes only the fields the
// screen edits, merged into the stored row, then the vendor list, off the UI
// thread. Save waits until the vendor list has loaded: a save before would
// replace the template's vendors with an empty list. The screen reads the
// variant again whenever a page it opened closes.
class ProductVariantEditScreen : public QWidget {
    Q_OBJECT
public:
    using Services = ProductVariantListScreen::Services;

    // Without sources, the standard ones over the services.
    ProductVariantEditScreen(ProductVariant variant, Services services,
                             std::optional<ProductFormSources> sources = std::nullopt, QWidget* parent = nullptr);
    ~ProductVariantEditScreen() override;

    const ProductVariantEditState& state() const { return state_; }
    const ProductVariant& variant() const { return state_.variant(); }
    const std::optional<ProductTemplate>& parentTemplate() const { return state_.parentTemplate(); }
    bool hasRecipe() const { return state_.hasRecipe(); }
    bool saving() const { return state_.saving(); }
    // Whether any of the loads (units, template, vendors, recipe, refresh) still runs.
    bool loading() const { return state_.loading(); }
    // The fields as typed now.
    ProductVariantEdit::Fields fields() const;

    QPushButton* productBanner() const;
    QPushButton* variantsBanner() const;
    QPushButton* saveButton() const { return save_; }
    QPushButton* discardButton() const { return discard_; }
    QToolButton* refreshButton() const { return refresh_; }
    QPushButton* updateQuantityButton() const;
    QPushButton* replenishButton() const;
    QPushButton* printLabelsButton() const;
    QPushButton* addIngredientButton() const;
    QLineEdit* nameField() const;
    QLineEdit* minSalePriceField() const;
    QLineEdit* defaultCodeField() const;
    QLineEdit* barcodeField() const;
    QLineEdit* listPriceField() const;
    QLineEdit* costField() const;
    QLineEdit* minQtyField() const;
    QLineEdit* onHandField() const;
    QComboBox* salesUnitBox() const;
    QComboBox* costUnitBox() const;
    QCheckBox* expirationSwitch() const;
    QLabel* costNote() const;
    QWidget* costItem() const;
    QWidget* attributesCard() const;
    VariantVendorCard* vendorCard() const;
    // The message under a field (hidden when its check passed).
    QLabel* errorOf(QLineEdit* field) const;

    // Save, Ctrl+S and Alt+S.
    void saveVariant();
    // The refresh icon: the stored cost and on-hand quantity, and the recipe flag.
    void refreshVariantData();

Q_SIGNALS:
    // A load has ended (the screen may still wait for others).
    void loaded();
    // A save has ended, stored or not.
    void saveFinished(bool stored);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    QWidget* buildActionBar(QWidget* parent);
    void retranslate();
    void updateButtons();

    void checkForRecipe();
    void loadUoms();
    void loadParentTemplate();
    void loadVendors();
    // After a page this screen opened has closed: the template, the stored
    // figures, and the vendors unless the user changed them here.
    void reloadAfterPage();
    // Runs work on a worker; done gets its value, failed the error's message.
    template <typename T>
    void load(std::function<T()> work, std::function<void(const T&)> done, std::function<void(const QString&)> failed);

    bool mayViewCost() const;

    ProductVariantEditState state_;
    Services services_;
    ProductFormSources sources_;

    ProductVariantLinks* links_ = nullptr;
    ProductVariantFields* fields_ = nullptr;
    QPushButton* save_ = nullptr;
    BusyRing* saveSpinner_ = nullptr;
    QPushButton* discard_ = nullptr;
    QToolButton* refresh_ = nullptr;
};
