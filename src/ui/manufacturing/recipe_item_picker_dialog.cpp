/*
 * Lets the user search a listing and pick one of its items. Each change of the search text runs
 * filter(), which narrows the listing, resets the model over it and shows the list or the empty
 * state. A click or an activation ends in choose(), which keeps the item and accepts the dialog;
 * cancel rejects it without a choice. The dialog owns the listing and the model only refers to it,
 * so the model has to go first.
 */
#include "ui/manufacturing/recipe_item_picker_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/recipe_item_model.h"
#include "ui/manufacturing/recipe_money.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

constexpr int kPickerContentHeight = 500;

}  // namespace

RecipeItemPickerDialog::RecipeItemPickerDialog(Kind kind, RecipeItemListing::Items items,
                                               const CurrencyFormat& currency, QWidget* parent)
    : QDialog(parent),
      kind_(kind),
      currency_(currency),
      listing_(std::make_unique<RecipeItemListing>(std::move(items)))
{
    setObjectName(kind == Kind::product ? QStringLiteral("productPickerDialog")
                                        : QStringLiteral("ingredientPickerDialog"));
    CatalogLook::followTheme(this, objectName(), true);
    setModal(true);
    setWindowTitle(kind == Kind::product ? L::in(this).selectProductOrVariant() : L::in(this).selectIngredient());
    // The fixed content takes 500 of the 640 in height; the other 140 are for the title, the
    // buttons and the margins.
    resize(560, kPickerContentHeight + 140);

    auto* title = new QLabel(windowTitle(), this);
    title->setTextFormat(Qt::PlainText);
    title->setProperty("role", QStringLiteral("title"));

    auto* content = new QWidget(this);
    content->setFixedHeight(kPickerContentHeight);
    auto* searchLabel = new QLabel(L::in(this).search(), content);
    searchLabel->setProperty("role", QStringLiteral("fieldLabel"));
    search_ = new QLineEdit(content);
    search_->setObjectName(QStringLiteral("pickerSearchField"));
    search_->setPlaceholderText(L::in(this).searchByNameCodeOrBarcode());
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, CatalogLook::kGrey),
                       QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    count_ = new QLabel(content);
    count_->setObjectName(QStringLiteral("pickerCountLine"));
    count_->setTextFormat(Qt::PlainText);
    count_->setProperty("role", QStringLiteral("small"));
    Column{searchLabel, search_, count_, Stretched{buildBody(content), 1}}.noMargins().spacing(6).attachTo(content);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(L::in(this).cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("pickerCancelButton"));
    cancel->setProperty("outlined", true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Column{title, Stretched{content, 1}, buttons}.margins(24, 20, 24, 16).spacing(8).attachTo(this);

    connect(search_, &QLineEdit::textChanged, this, &RecipeItemPickerDialog::filter);
    // Called once by hand, since textChanged has not fired for the empty field. It needs the list,
    // the model and the count label, so it comes after buildBody().
    filter();
    search_->setFocus();
}

QWidget* RecipeItemPickerDialog::buildBody(QWidget* content)
{
    body_ = new QStackedWidget(content);
    const bool ingredient = kind_ == Kind::ingredient;
    model_ = new RecipeItemModel(
        *listing_,
        [this, ingredient](const RecipeItem& item) {
            // A variant of template "Pizza" with code "P7" reads "Pizza - P7", followed by " - "
            // and its price in the ingredient picker. A product without a code has an empty
            // subtitle in the product picker.
            QString subtitle = item.variant ? item.templateName + QStringLiteral(" - ") : QString();
            subtitle += item.code.value_or(QString());
            if (ingredient) subtitle += QStringLiteral(" - ") + recipeMoney(currency_, item.price, this);
            return subtitle;
        },
        this);
    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("pickerList"));
    // The view may take one row's size for all of them. That holds because the model always gives
    // two lines, even if the subtitle is empty.
    list_->setUniformItemSizes(true);
    list_->setIconSize(QSize(24, 24));
    list_->setSpacing(2);
    list_->setModel(model_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    // Lets the keyboard choose the current row as well; clicked covers a single click of the
    // mouse.
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
    empty_ = new QWidget(body_);
    empty_->setObjectName(QStringLiteral("pickerEmptyState"));
    auto* emptyText = new QLabel(ingredient ? L::in(this).noIngredientsFound() : L::in(this).noProductsFound(), empty_);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setProperty("role", QStringLiteral("secondary"));
    Column{Stretch{},
           Aligned{MaterialIcons::label(empty_, QStringLiteral("search_off"), 64, CatalogLook::kGrey), Qt::AlignCenter},
           emptyText, Stretch{}}
        .attachTo(empty_);
    body_->addWidget(list_);
    body_->addWidget(empty_);
    return body_;
}

// Left to itself, the model would be deleted as a child in the base class destructor, after
// listing_ is already gone.
RecipeItemPickerDialog::~RecipeItemPickerDialog()
{
    // The model reads the listing: it goes first.
    delete model_;
}

void RecipeItemPickerDialog::filter()
{
    // The query comes first: the reset makes the view read the listing again, and it must find the
    // new selection of items.
    listing_->setQuery(search_->text());
    model_->refresh();
    // The count is shown only for a search; with an empty field the whole line is hidden.
    const bool searching = !search_->text().isEmpty();
    count_->setVisible(searching);
    if (searching)
        count_->setText(AppLocalizations::in(this).foundItemsCount(static_cast<qint64>(listing_->shownCount())));
    body_->setCurrentWidget(listing_->shownCount() > 0 ? static_cast<QWidget*>(list_) : empty_);
}

void RecipeItemPickerDialog::choose(int row)
{
    // An invalid index gives row -1, and the unsigned comparison would not be meaningful for it,
    // so negative rows are refused first.
    if (row < 0 || static_cast<std::size_t>(row) >= listing_->shownCount()) return;
    // Set before accept(), because the caller reads the choice as soon as exec() returns.
    chosen_ = listing_->shownItem(static_cast<std::size_t>(row));
    accept();
}
