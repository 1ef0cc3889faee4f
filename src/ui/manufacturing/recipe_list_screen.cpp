/*
 * Reads recipes off the UI thread and shows them as cards. Data runs one way: load fills loaded_,
 * filter picks shown_ out of it, and showList turns shown_ into cards and chooses the page; a new
 * search text or category starts at filter and reads nothing. An action copies what it needs into
 * a worker call and reports through finish, and a duplicate, a delete or a saved form also loads
 * again. build has to run before load, which uses its widgets, and the constructor starts no load
 * for a user without the right.
 */
#include "ui/manufacturing/recipe_list_screen.h"
#include "ui/manufacturing/manufacturing_page_parts.h"

#include "core/catalog/form_numbers.h"
#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/manufacturing/recipe_service.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/recipe_card.h"
#include "ui/manufacturing/recipe_form_screen.h"
#include "ui/manufacturing/recipe_money.h"
#include "ui/manufacturing/recipe_rights.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_dialog.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// A recipe category's name in the language above context; the stored
// category stays as it is.
QString categoryLabel(const QObject* context, const QString& category)
{
    // Holds a pointer to the translating method rather than its text, so the static table outlives
    // a change of language: the text is fetched on each call.
    struct Named {
        const char* category;
        QString (L::*text)() const;
    };
    // The keys repeat the strings of kCategories by hand. A category added there needs an entry
    // here too, or its chip shows the stored name untranslated through the fallback below.
    static const Named names[] = {{"All", &L::all},
                                  {"Main Course", &L::recipeCategoryMainCourse},
                                  {"Appetizer", &L::recipeCategoryAppetizer},
                                  {"Dessert", &L::recipeCategoryDessert},
                                  {"Drink", &L::recipeCategoryDrink},
                                  {"Other", &L::recipeCategoryOther}};
    for (const Named& n : names)
        if (category == QLatin1String(n.category)) return (L::in(context).*n.text)();
    return category;
}

}  // namespace

RecipeListScreen::RecipeListScreen(Services services, std::optional<long long> productId,
                                   std::optional<long long> variantId, std::optional<QString> productName,
                                   QWidget* parent)
    : QWidget(parent),
      services_(services),
      productId_(productId),
      variantId_(variantId),
      productName_(std::move(productName))
{
    build();
    // Checked after build, because pages_ and denied_ are null until then.
    if (!RecipeRights::mayUse(services_.user)) {
        pages_->setCurrentWidget(denied_);
        // loading_ starts out true and no read will clear it here, so isLoading would otherwise
        // report true for good.
        loading_ = false;
        return;
    }
    load();
}

RecipeListScreen::~RecipeListScreen() = default;

void RecipeListScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("recipeListScreen"));
    // The call also sets pages_, to which the denied panel is added at the end of this method.
    QVBoxLayout* column = ManufacturingPageParts::contentColumn(this, pages_);
    QWidget* content = column->parentWidget();
    // Without a product name there is no banner, and bannerTitle_ and bannerCount_ stay null;
    // showList tests for that.
    if (productName_) column->addWidget(buildBanner());
    column->addWidget(buildToolbar());
    column->addWidget(buildFilters());

    body_ = new QStackedWidget(content);
    spinner_ = new QWidget(body_);
    auto* spinnerColumn = new QVBoxLayout(spinner_);
    spinnerColumn->addWidget(new BusyRing(CatalogLook::kBlue, 32, spinner_), 0, Qt::AlignCenter);
    QScrollArea* scroll = ListPages::scrollArea(body_);
    listPage_ = scroll;
    auto* listHost = new QWidget(scroll);
    list_ = new QVBoxLayout(listHost);
    list_->setContentsMargins(16, 8, 16, 16);
    list_->setSpacing(10);
    // The stretch at the end keeps a short list at the top of the page. It is a layout item
    // without a widget, which cards() has to skip.
    list_->addStretch(1);
    scroll->setWidget(listHost);

    empty_ = new QWidget(body_);
    empty_->setObjectName(QStringLiteral("recipesEmptyState"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(MaterialIcons::label(empty_, QStringLiteral("restaurant_menu"), 80, CatalogLook::kGrey), 0,
                           Qt::AlignCenter);
    auto* emptyTitle = new QLabel(L::in(this).noRecipesYet(), empty_);
    emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    emptyTitle->setProperty("role", QStringLiteral("title"));
    emptyTitle->setAlignment(Qt::AlignCenter);
    auto* emptyLine = new QLabel(L::in(this).createFirstRecipeToGetStarted(), empty_);
    emptyLine->setProperty("role", QStringLiteral("secondary"));
    emptyLine->setAlignment(Qt::AlignCenter);
    auto* emptyCreate =
        new QPushButton(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white), L::in(this).createRecipe(), empty_);
    emptyCreate->setObjectName(QStringLiteral("emptyCreateButton"));
    connect(emptyCreate, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    emptyColumn->addWidget(emptyTitle);
    emptyColumn->addWidget(emptyLine);
    emptyColumn->addSpacing(8);
    emptyColumn->addWidget(emptyCreate, 0, Qt::AlignCenter);
    emptyColumn->addStretch(1);

    body_->addWidget(spinner_);
    body_->addWidget(scroll);
    body_->addWidget(empty_);
    column->addWidget(body_, 1);

    // This panel goes into pages_ and not body_, so it replaces the toolbar and the filters along
    // with the list.
    denied_ =
        ManufacturingPageParts::addDeniedPanel(pages_, QStringLiteral("recipesDenied"), RecipeRights::deniedText());
}

// Reads *productName_ unchecked, so it may be called only when a name was given.
QWidget* RecipeListScreen::buildBanner()
{
    auto* banner = new QFrame(this);
    banner->setObjectName(QStringLiteral("productBanner"));
    banner->setProperty("box", true);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(8, 8, 16, 8);
    row->setSpacing(8);
    auto* back = new QToolButton(banner);
    back->setObjectName(QStringLiteral("backButton"));
    back->setProperty("plain", true);
    // Back points towards the side where reading starts, which is the right in a right-to-left
    // layout.
    back->setIcon(MaterialIcons::icon(
        layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 22,
        CatalogLook::kBlue));
    back->setIconSize(QSize(22, 22));
    back->setToolTip(L::in(this).back());
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    row->addWidget(back);
    bannerTitle_ = new QLabel(AppLocalizations::in(this).recipesFor(*productName_), banner);
    bannerTitle_->setObjectName(QStringLiteral("bannerTitle"));
    bannerTitle_->setTextFormat(Qt::PlainText);
    bannerTitle_->setProperty("role", QStringLiteral("title"));
    row->addWidget(bannerTitle_, 1);
    // The badge stays blank until showList writes the first count.
    bannerCount_ = CatalogLook::badge(QString(), CatalogLook::kBlue, banner);
    bannerCount_->setObjectName(QStringLiteral("bannerCount"));
    row->addWidget(bannerCount_);
    return banner;
}

QWidget* RecipeListScreen::buildToolbar()
{
    // actionBar hands its layout back through row, which is filled below in reading order.
    QHBoxLayout* row = nullptr;
    QFrame* bar = ManufacturingPageParts::actionBar(this, row);
    create_ =
        new QPushButton(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white), L::in(this).createRecipe(), bar);
    create_->setObjectName(QStringLiteral("createRecipeButton"));
    connect(create_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    updateAll_ = new QPushButton(MaterialIcons::icon(QStringLiteral("update"), 18, CatalogLook::kBlue),
                                 L::in(this).updateAll(), bar);
    updateAll_->setObjectName(QStringLiteral("updateAllButton"));
    updateAll_->setProperty("outlined", true);
    connect(updateAll_, &QPushButton::clicked, this, &RecipeListScreen::updateAllProductCosts);
    refresh_ = ManufacturingPageParts::refreshButton(bar, L::in(this).refresh());
    connect(refresh_, &QToolButton::clicked, this, &RecipeListScreen::load);
    row->addWidget(create_);
    row->addWidget(updateAll_);
    row->addStretch(1);
    row->addWidget(refresh_);
    return bar;
}

QWidget* RecipeListScreen::buildFilters()
{
    auto* host = new QWidget(this);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(16, 12, 16, 4);
    column->setSpacing(8);
    search_ = new QLineEdit(host);
    search_->setObjectName(QStringLiteral("recipeSearchField"));
    search_->setPlaceholderText(L::in(this).searchRecipesByNameOrProduct());
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, CatalogLook::kGrey),
                       QLineEdit::LeadingPosition);
    // Each keystroke filters the recipes in memory; nothing is read again.
    connect(search_, &QLineEdit::textChanged, this, &RecipeListScreen::filter);
    column->addWidget(search_);

    auto* scroll = new QScrollArea(host);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* chipsHost = new QWidget(scroll);
    auto* chipsRow = new QHBoxLayout(chipsHost);
    chipsRow->setContentsMargins(0, 0, 0, 4);
    chipsRow->setSpacing(8);
    chips_ = new QButtonGroup(this);
    // Exclusive also means that a click on the checked chip leaves it checked, so one category is
    // always selected.
    chips_->setExclusive(true);
    for (const QString& category : kCategories) {
        auto* chip = new QPushButton(categoryLabel(this, category), chipsHost);
        // The name carries the stored category and not the translated label, so chip() finds the
        // button in any language.
        chip->setObjectName(QStringLiteral("categoryChip_") + category);
        chip->setCheckable(true);
        chip->setProperty("outlined", true);
        chip->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; color: white; border-color: %1; }")
                                .arg(CatalogLook::css(CatalogLook::kBlue)));
        chip->setChecked(category == category_);
        chips_->addButton(chip);
        // Bound to clicked, which setChecked does not emit, so selectCategory can check a chip
        // without being called again.
        connect(chip, &QPushButton::clicked, this, [this, category] { selectCategory(category); });
        chipsRow->addWidget(chip);
    }
    chipsRow->addStretch(1);
    scroll->setWidget(chipsHost);
    // With the vertical scroll bar off, a row squeezed by the page would be cut with no way to
    // reach the rest, so its height is fixed to what the chips ask for plus 8 px.
    scroll->setFixedHeight(chipsHost->sizeHint().height() + 8);
    column->addWidget(scroll);
    return host;
}

// Gives null for a category that has no chip; selectCategory allows for this.
QPushButton* RecipeListScreen::chip(const QString& category) const
{
    return findChild<QPushButton*>(QStringLiteral("categoryChip_") + category);
}

// Reads the cards back out of the layout, in the order shown, so no second list has to be kept in
// step. The closing stretch has no widget, and the cast turns that null into a null that is left
// out.
std::vector<RecipeCard*> RecipeListScreen::cards() const
{
    std::vector<RecipeCard*> out;
    for (int i = 0; i < list_->count(); ++i)
        if (auto* card = qobject_cast<RecipeCard*>(list_->itemAt(i)->widget())) out.push_back(card);
    return out;
}

// May be called again while an earlier read runs. Each call takes the next serial, and a result
// that no longer holds the latest one is dropped: after two quick refreshes with serials 1 and 2,
// the first result finds loadSerial_ at 2 and returns. A slow old read so cannot replace newer
// data, and loaded is emitted for the latest read only.
void RecipeListScreen::load()
{
    loading_ = true;
    body_->setCurrentWidget(spinner_);
    const int serial = ++loadSerial_;
    // The worker gets copies of the ids and a reference to the service, and does not touch this
    // screen's members. The service has to outlive the call.
    RecipeService& recipes = services_.recipes;
    const std::optional<long long> productId = productId_;
    const std::optional<long long> variantId = variantId_;
    AsyncRun::run(
        this,
        [&recipes, productId, variantId] {
            if (variantId) return recipes.getRecipesByVariant(*variantId);
            std::vector<RestaurantBom> active = recipes.getRecipes(true);
            if (!productId) return active;
            std::vector<RestaurantBom> ofProduct;
            // Opened for product 7, this keeps a recipe of product 7 without a variant and drops
            // one made for a variant of product 7.
            for (RestaurantBom& recipe : active)
                if (recipe.productId == *productId && !recipe.productVariantId) ofProduct.push_back(std::move(recipe));
            return ofProduct;
        },
        [this, serial](std::vector<RestaurantBom> read) {
            if (serial != loadSerial_) return;
            loaded_ = std::move(read);
            // Cleared before filter runs, since showList draws no cards while it is set.
            loading_ = false;
            filter();
            Q_EMIT loaded();
        },
        [this, serial](const QString& error) {
            // After a failed read loaded_ still holds the previous recipes, so filter brings the
            // old cards back, or the empty page if nothing was ever read. loaded is emitted here
            // too, so it marks the end of a read and not its success.
            if (serial != loadSerial_) return;
            SnackBar::showColored(this, AppLocalizations::in(this).errorLoadingData(error), CatalogLook::kRed);
            loading_ = false;
            filter();
            Q_EMIT loaded();
        });
}

void RecipeListScreen::selectCategory(const QString& category)
{
    category_ = category;
    // A click has already checked its chip; this is for calls from code. A category without a chip
    // is still applied, and filter then compares it with the stored names.
    if (QPushButton* button = chip(category)) button->setChecked(true);
    filter();
}

// Rebuilds shown_ as copies in the order of loaded_. A recipe must pass both tests: the text
// anywhere in its name or product name, in any letter case, and the category exactly. "SOUP" finds
// "Tomato Soup", and a recipe whose category matches no chip appears under "All" alone.
void RecipeListScreen::filter()
{
    const QString query = search_->text().toLower();
    shown_.clear();
    for (const RestaurantBom& recipe : loaded_) {
        const bool matches = query.isEmpty() || recipe.name.toLower().contains(query) ||
                             (recipe.productName && recipe.productName->toLower().contains(query));
        const bool inCategory = category_ == QStringLiteral("All") || recipe.categoryName == category_;
        if (matches && inCategory) shown_.push_back(recipe);
    }
    showList();
}

void RecipeListScreen::showList()
{
    if (bannerCount_) {
        const qint64 n = static_cast<qint64>(shown_.size());
        // Only exactly 1 takes the singular, so an empty list counts 0 in the plural.
        bannerCount_->setText(BidiText::leftToRightIn(this, QString::number(n)) + QLatin1Char(' ') +
                              (n == 1 ? L::in(this).recipe() : L::in(this).recipes()));
    }
    // While a read runs the spinner stays up. Text typed meanwhile changes shown_ and the count,
    // and the filter call at the end of the read draws the cards with the latest text.
    if (loading_) return;
    QList<QFrame*> fresh;
    for (const RestaurantBom& recipe : shown_) {
        auto* card = new RecipeCard(recipe, services_.currency, list_->parentWidget());
        // The handlers hold their own copy of the recipe, because the next filter call clears
        // shown_ and a reference into it would dangle.
        connect(card, &RecipeCard::opened, this, [this, recipe] { openForm(recipe); });
        connect(card, &RecipeCard::actionChosen, this, [this, recipe](const QString& action) {
            if (action == QLatin1String("update_cost")) updateProductCost(recipe);
            if (action == QLatin1String("duplicate")) duplicateRecipe(recipe);
            if (action == QLatin1String("delete")) deleteRecipe(recipe);
        });
        fresh.append(card);
    }
    QList<QFrame*> old;
    for (RecipeCard* card : cards()) old.append(card);
    // The old cards were collected from the layout before this call, while it held no new ones;
    // afterwards cards() could not tell them apart.
    ListPages::replaceCards(list_, old, fresh);
    // The empty page stands both for no recipes at all and for a search or category that matches
    // none.
    body_->setCurrentWidget(shown_.empty() ? empty_ : listPage_);
}

// Shows the message first, so whoever waits for actionFinished finds it already on screen.
void RecipeListScreen::finish(const QString& message, const QColor& color)
{
    SnackBar::showColored(this, message, color);
    Q_EMIT actionFinished();
}

void RecipeListScreen::updateProductCost(const RestaurantBom& recipe)
{
    // A recipe without an id has no stored row to act on. The method then returns without a
    // message and without actionFinished, as the duplicate and the delete do.
    if (!recipe.id) return;
    RecipeService& recipes = services_.recipes;
    const long long id = *recipe.id;
    // The service answers only whether it wrote, so the success message quotes the total of the
    // recipe passed in.
    const double total = recipe.totalCost;
    AsyncRun::run(
        this, [&recipes, id] { return recipes.updateProductCostFromRecipe(id); },
        [this, total](bool written) {
            if (!written) {
                finish(L::in(this).failedToUpdateProductCost(), CatalogLook::kRed);
                return;
            }
            const QString amount = BidiText::leftToRightIn(this, FormNumbers::twoDecimals(total));
            finish(AppLocalizations::in(this).productCostUpdatedTo(amount), CatalogLook::kGreen);
        },
        [this](const QString& error) { finish(L::in(this).errorUpdatingProductCost(error), CatalogLook::kRed); });
}

void RecipeListScreen::duplicateRecipe(const RestaurantBom& recipe)
{
    if (!recipe.id) return;
    RecipeService& recipes = services_.recipes;
    const long long id = *recipe.id;
    AsyncRun::run(
        this, [&recipes, id] { return recipes.duplicateRecipe(id); },
        [this](std::optional<long long> copy) {
            // No copy and no error: nothing is shown, and the signal alone tells that the action
            // is over.
            if (!copy) {
                Q_EMIT actionFinished();
                return;
            }
            finish(L::in(this).recipeDuplicatedSuccessfully(), CatalogLook::kGreen);
            // actionFinished has gone out by now, with the old cards still in place; the copy can
            // appear only once loaded follows.
            load();
        },
        [this](const QString& error) { finish(L::in(this).errorDuplicatingRecipe(error), CatalogLook::kRed); });
}

void RecipeListScreen::deleteRecipe(const RestaurantBom& recipe)
{
    if (!recipe.id) return;
    const bool yes = ConfirmationDialog::ask(this, L::in(this).deleteRecipe(),
                                             AppLocalizations::in(this).deleteRecipeConfirmation(recipe.name),
                                             L::in(this).cancel(), L::in(this).productTemplatesDelete(), true);
    if (!yes) {
        // Cancelling ends the action as well, so the signal is sent although no message is shown.
        Q_EMIT actionFinished();
        return;
    }
    RecipeService& recipes = services_.recipes;
    const long long id = *recipe.id;
    AsyncRun::run(
        this, [&recipes, id] { return recipes.deleteRecipe(id); },
        [this](bool removed) {
            // Success only when a recipe went: another screen may have removed it already.
            if (removed) {
                finish(L::in(this).recipeDeletedSuccessfully(), CatalogLook::kGreen);
            } else {
                finish(L::in(this).errorDeletingRecipe(QStringLiteral("Recipe not found")), CatalogLook::kRed);
            }
            // Loads in both cases: if nothing was removed, the card on screen stands for a recipe
            // that is no longer there.
            load();
        },
        [this](const QString& error) { finish(L::in(this).errorDeletingRecipe(error), CatalogLook::kRed); });
}

void RecipeListScreen::updateAllProductCosts()
{
    // Counts and updates loaded_, not shown_, so the search and the category do not narrow it:
    // with 12 recipes loaded and 3 shown, the question names 12.
    const qint64 count = static_cast<qint64>(loaded_.size());
    const bool yes = ConfirmationDialog::ask(this, L::in(this).updateAllProductCosts(),
                                             AppLocalizations::in(this).updateAllProductCostsConfirmation(count),
                                             L::in(this).cancel(), L::in(this).updateAll(), false);
    if (!yes) {
        Q_EMIT actionFinished();
        return;
    }
    std::vector<long long> ids;
    for (const RestaurantBom& recipe : loaded_)
        if (recipe.id) ids.push_back(*recipe.id);
    // The dialog may be destroyed before the worker answers. The QPointer then turns null, and
    // both callbacks test it before closing the dialog.
    QPointer<BusyDialog> busy = new BusyDialog(this, L::in(this).updatingProductCosts());
    busy->open();
    RecipeService& recipes = services_.recipes;
    AsyncRun::run(
        this, [&recipes, ids] { return recipes.updateProductCosts(ids); },
        [this, busy](RecipeService::CostUpdates result) {
            if (busy) busy->finish();
            const QString message = AppLocalizations::in(this).updatedProductsSuccessfully(
                static_cast<qint64>(result.updated), static_cast<qint64>(result.failed));
            // One failed product is enough for orange: 9 updated and 1 failed is not shown as a
            // success.
            finish(message, result.failed == 0 ? CatalogLook::kGreen : CatalogLook::kOrange);
        },
        [this, busy](const QString& error) {
            if (busy) busy->finish();
            finish(L::in(this).errorUpdatingProductCosts(error), CatalogLook::kRed);
        });
}

void RecipeListScreen::openForm(const std::optional<RestaurantBom>& recipe)
{
    Navigator* navigator = Navigator::of(this);
    // Tested before the form is made, because a form without a navigator would have no owner.
    if (!navigator) return;
    auto* form = new RecipeFormScreen(services_, recipe, productId_, variantId_);
    // The list loads again on each save, whether the form was creating or editing.
    connect(form, &RecipeFormScreen::saved, this, &RecipeListScreen::load);
    const bool editing = recipe.has_value();
    // The title is passed as a function, so it can be asked for again in the language above c. It
    // captures only the flag and not the recipe, which is a reference that ends with this call.
    navigator->push(new OdooScaffold(
        [editing](const QObject* c) { return editing ? L::in(c).editRecipe() : L::in(c).createRecipe(); },
        QStringLiteral("inventory_app"), form, services_.frame));
}

void RecipeListScreen::changeEvent(QEvent* event)
{
    // The count's text is built for one layout direction, so a switch draws the list again from
    // shown_ without reading. During a read this is left to the read's own end.
    if (event->type() == QEvent::LayoutDirectionChange && !loading_) showList();
    QWidget::changeEvent(event);
}
