#pragma once

#include "core/manufacturing/recipe_item_listing.h"

#include <QDialog>
#include <memory>
#include <optional>

class CurrencyFormat;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class RecipeItemModel;

// The recipe form's two pickers: the product or variant a recipe makes, and
// the ingredient of a line (whose rows also show the price of one unit). A
// search field filters the items by name, code or barcode; while it holds
// text a line counts the items shown; a tap (or Enter) on a row chooses it.
//
// Threads: the UI thread.
class RecipeItemPickerDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { product, ingredient };

    RecipeItemPickerDialog(Kind kind, RecipeItemListing::Items items, const CurrencyFormat& currency,
                           QWidget* parent = nullptr);
    ~RecipeItemPickerDialog() override;

    // The item chosen, once the dialog was accepted.
    const std::optional<RecipeItem>& chosen() const { return chosen_; }

    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    QLabel* countLine() const { return count_; }

    // Chooses the shown row and closes the dialog.
    void choose(int row);

private:
    // The list and the page shown instead when nothing matches.
    QWidget* buildBody(QWidget* content);
    void filter();

    Kind kind_;
    const CurrencyFormat& currency_;
    std::unique_ptr<RecipeItemListing> listing_;
    RecipeItemModel* model_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QListView* list_ = nullptr;
    QWidget* empty_ = nullptr;
    std::optional<RecipeItem> chosen_;
};
