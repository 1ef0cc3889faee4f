#pragma once

#include "core/catalog/product_item.h"
#include "core/catalog/product_picker_listing.h"
#include "ui/catalog/product_template_form_screen.h"

#include <QDialog>
#include <QPointer>
#include <vector>

class CurrencyFormat;
class ProductPickerModel;
class ProductPickerRowDelegate;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

// The back office's searchable picker of purchasable products and
// variants, for one item or several. Accepted, chosen() holds the tapped
// item (single choice) or the ticked items in ticking order (multiple
// choice); rejected (the close button), nothing is chosen.
//
// The items load off the UI thread, their search keys are built once per
// load and the search applies a moment after the last keystroke. New
// Product opens the product form in the window beneath and hides the
// picker; it comes back and loads again when that page closes. Ticks
// survive a reload.
class ProductPickerDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 150;

    struct Services {
        ProductTemplateFormScreen::Services form;
        CurrencyFormat& currency;
    };

    ProductPickerDialog(bool multiSelect, Services services, QWidget* parent = nullptr);
    ~ProductPickerDialog() override;

    bool multiSelect() const { return multiSelect_; }
    bool loading() const { return loading_; }
    const ProductPickerListing& listing() const { return listing_; }
    const std::vector<ProductItem>& chosen() const { return chosen_; }

    QLineEdit* searchField() const { return search_; }
    QListView* listView() const { return list_; }
    QPushButton* newProductButton() const { return newProduct_; }
    QPushButton* addButton() const { return add_; }
    QToolButton* closeButton() const { return close_; }
    QWidget* emptyState() const { return empty_; }

    void loadProducts();
    // Applies the search field now (else a moment after the last keystroke).
    void applySearch();
    // A tap on a shown row: ticks or unticks it, or (single choice) chooses it.
    void activateRow(int row);
    void addTicked();
    void createNewProduct();

Q_SIGNALS:
    void productsLoaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void showListing();

    Services services_;
    bool multiSelect_;
    ProductPickerListing listing_;
    std::vector<ProductItem> chosen_;
    bool loading_ = false;
    int loadGeneration_ = 0;

    QLabel* title_ = nullptr;
    QPushButton* newProduct_ = nullptr;
    QPushButton* add_ = nullptr;
    QToolButton* close_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTimer* searchDelay_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QListView* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
    ProductPickerModel* model_ = nullptr;
    ProductPickerRowDelegate* delegate_ = nullptr;
    QPointer<QWidget> newProductPage_;
};
