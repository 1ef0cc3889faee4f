#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_variant_listing.h"
#include "ui/catalog/product_list_services.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/shell/menu_item.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CsvImportRunner;
class ProductThumbnails;
class ProductVariantListModel;
class ProductVariantRowDelegate;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

// The back-office list of product variants, of every template (the menu)
// or of one (the template form, the variant screen): grouped by template or
// as flat cards, with a search, the fixed category chips, the variant's
// edit screen, the parent template's form, the recipes and the CSV import.
//
// Loads run off the UI thread: every template and variant, or for one
// template only its variants and the template itself. The search is applied
// a moment after the last keystroke over keys built once per load. The list
// reloads whenever a page it opened closes.
class ProductVariantListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 200;

    using Services = ProductListServices;

    ProductVariantListScreen(std::optional<long long> templateId, Services services, QWidget* parent = nullptr);
    ~ProductVariantListScreen() override;

    const ProductVariantListing& listing() const { return listing_; }
    bool loading() const { return loading_; }
    const std::optional<ProductTemplate>& parentTemplate() const { return parent_; }

    QLineEdit* searchField() const { return search_; }
    QList<QPushButton*> chips() const { return chips_; }
    QListView* listView() const { return list_; }
    QToolButton* viewSwitch() const { return viewSwitch_; }
    QPushButton* importButton() const { return import_; }
    QToolButton* refreshButton() const { return refresh_; }
    QPushButton* parentBanner() const { return banner_; }
    QPushButton* addIngredientButton() const { return addIngredient_; }
    QWidget* emptyState() const { return empty_; }
    QDialog* openDialog() const { return dialog_; }
    ProductVariantListModel& model() const { return *model_; }

    void loadProductVariants();
    void applySearch();
    void chooseCategory(const QString& category);
    void toggleView();
    // A row of the list was tapped: a header opens or closes its group, a variant opens for editing.
    void activateRow(int row);
    void editVariant(const ProductVariant& variant);
    void navigateToParentTemplate();
    void navigateToRecipes();
    void showImportDialog();
    void downloadTemplate();

Q_SIGNALS:
    void variantsLoaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    QWidget* buildToolbar();
    QWidget* buildSearchPanel();
    void retranslate();
    void showListing();
    void openPage(QWidget* screen, MenuItem::TitleBuilder title, bool reloadAfter);

    Services services_;
    std::optional<long long> templateId_;
    ProductVariantListing listing_;
    std::optional<ProductTemplate> parent_;
    bool loading_ = false;
    int loadGeneration_ = 0;

    QPushButton* banner_ = nullptr;
    QToolButton* viewSwitch_ = nullptr;
    QPushButton* import_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTimer* searchDelay_ = nullptr;
    QList<QPushButton*> chips_;
    QPushButton* addIngredient_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QListView* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptySubtitle_ = nullptr;
    ProductThumbnails* thumbnails_ = nullptr;
    ProductVariantListModel* model_ = nullptr;
    ProductVariantRowDelegate* delegate_ = nullptr;
    QPointer<QDialog> dialog_;
    CsvImportRunner* importRunner_ = nullptr;
};
