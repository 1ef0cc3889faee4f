#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_template_form_loads.h"
#include "core/catalog/product_template_form_state.h"
#include "core/catalog/product_template_saver.h"
#include "ui/catalog/product_form_sources.h"
#include "ui/catalog/product_form_tab.h"
#include "ui/shell/frame_services.h"
#include "ui/shell/menu_item.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AccessDeniedPanel;
class CurrencyFormat;
class ProductFormTabs;
class ProductTemplateActions;
class ProductTemplateHeader;
class ProductImageBox;
class DatabaseService;
class ImageStorageService;
class NotificationService;
class ProductMoveService;
class ProductSyncService;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QTabWidget;
class QToolButton;
class SettingsService;
class SimpleDatabaseService;
class UserService;

// The back-office screen on which one product template is created (none
// given) or edited, with its variants and vendor prices. It opens inside the
// back-office frame of the inventory application.
//
// The form loads its data on worker threads; SAVE stays disabled until every
// loader has finished without failing, and while a save runs (a save before
// the loaders finish would delete the stored variants and clear the units).
// The save itself (the right check first, then the template, its variants
// and vendors) runs off the UI thread.
//
// More tabs plug in through addTab: each shows and edits the same state.
class ProductTemplateFormScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kApplicationId = "inventory_app";

    struct Services {
        SimpleDatabaseService& store;
        ProductSyncService& products;
        DatabaseService& legacy;
        ImageStorageService& images;
        UserService& users;
        SettingsService& settings;
        // The product templates list the form opens shows prices in this
        // currency and imports with these stock moves.
        CurrencyFormat& currency;
        ProductMoveService& moves;
        // With users: the frame of the pages the form opens.
        NotificationService& notifications;
        VersionCheckService& versions;

        FrameServices frame() const { return {users, notifications, versions}; }
    };

    // Without sources, the standard ones over the services.
    ProductTemplateFormScreen(std::optional<ProductTemplate> given, Services services,
                              std::optional<ProductFormSources> sources = std::nullopt, QWidget* parent = nullptr);
    ~ProductTemplateFormScreen() override;

    // Pushes the form (for a template, or a new one) in the inventory
    // application's frame onto the navigator that shows `from`.
    static void open(QWidget* from, std::optional<ProductTemplate> given, MenuItem::TitleBuilder title,
                     Services services);

    const ProductTemplateFormState& state() const { return state_; }
    ProductTemplateFormState& state() { return state_; }
    // Whether the signed-in user lacks the right to use the form.
    bool accessDenied() const;

    // Adds a tab after the existing ones; the screen owns it.
    void addTab(ProductFormTab* tab);
    // Every tab, in the tab bar's order; a tab not made yet is made now
    // (the form makes a tab when it is first shown).
    QList<ProductFormTab*> formTabs();
    QTabWidget* tabWidget() const;

    QPushButton* saveButton() const { return save_; }
    QPushButton* discardButton() const { return discard_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLineEdit* nameField() const;
    QLabel* nameError() const;
    QCheckBox* canBeSoldBox() const;
    QCheckBox* canBePurchasedBox() const;
    QLabel* deniedText() const;
    ProductImageBox* imageBox() const;
    QPushButton* viewAllProductsLink() const;
    // The product actions, each shown only while its screen is registered.
    QPushButton* updateQuantityButton() const;
    QPushButton* replenishButton() const;
    QPushButton* printLabelsButton() const;
    QPushButton* addIngredientButton() const;
    QPushButton* variantsButton() const;

    // SAVE and Ctrl+S / Alt+S: nothing while the form loads or saves.
    void save();
    // The refresh icon: reads the stored template again (a saved template only).
    void refreshProductData();
    // Reads the stored variants again (after the variant list closes).
    void loadExistingVariants();

    // The product action that prepares a draft bill for this product.
    void replenishProduct();

Q_SIGNALS:
    // Every loader has finished (after opening or a refresh).
    void loadingFinished();
    // A save has ended, stored or not.
    void saveFinished(bool stored);
    // The template was stored under this id.
    void saved(long long templateId);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct SaveResult;
    using Loader = ProductTemplateFormState::Loader;

    void build();
    QWidget* buildForm();
    QWidget* buildActions(QWidget* parent);
    QTabWidget* buildTabs(QWidget* parent);
    void retranslate();
    void updateAccess();
    void showState();
    void updateButtons();
    // Begins the load's loaders and reads on a worker; its rows land in the state.
    void start(ProductTemplateFormLoads::Load load);
    // A load has landed: the form shows the state, and tells how a refresh
    // went and, once every loader has finished, a load that failed.
    void landed(const ProductTemplateFormLoads::Report& report);
    void finishSave(const SaveResult& result);
    void showSavedMessage(const ProductTemplateSaver::Outcome& outcome);

    Services services_;
    ProductFormSources sources_;
    ProductTemplateFormState state_;
    ProductFormContext context_;

    QStackedLayout* pages_ = nullptr;
    AccessDeniedPanel* denied_ = nullptr;
    QWidget* form_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* discard_ = nullptr;
    QToolButton* refresh_ = nullptr;
    ProductTemplateHeader* header_ = nullptr;
    ProductTemplateActions* actions_ = nullptr;
    ProductFormTabs* tabs_ = nullptr;
};
