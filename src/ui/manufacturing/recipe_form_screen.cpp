#include "ui/manufacturing/recipe_form_screen.h"
#include "ui/manufacturing/manufacturing_page_parts.h"

#include "core/catalog/form_numbers.h"
#include "core/catalog/product_sync_service.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "core/manufacturing/recipe_row_fields.h"
#include "core/manufacturing/recipe_service.h"
#include "core/users/signed_in_user.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/ingredient_line_dialog.h"
#include "ui/manufacturing/recipe_item_picker_dialog.h"
#include "ui/manufacturing/recipe_money.h"
#include "ui/manufacturing/recipe_rights.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const Json* recipeFormRow(const std::vector<Json>& rows, long long id)
{
    for (const Json& row : rows)
        if (JsonFields::integerOr(row, "id", 0) == id) return &row;
    return nullptr;
}

QLabel* recipeFormLabel(const QString& text, QWidget* parent, const char* role = "fieldLabel")
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QFrame* recipeFormCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    return card;
}

}  // namespace

// What one load read off the UI thread.
struct RecipeFormScreen::Loaded {
    RecipeItemListing::Items productItems;
    RecipeItemListing::Items ingredientItems;
    std::optional<RestaurantBom> recipe;
    // A new recipe's preset product and variant.
    QString productName;
    std::optional<long long> categoryId;
    std::optional<QString> categoryName;
    std::optional<QString> variantName;
};

RecipeFormScreen::RecipeFormScreen(Services services, std::optional<RestaurantBom> recipe,
                                   std::optional<long long> productId, std::optional<long long> variantId,
                                   QWidget* parent)
    : QWidget(parent),
      services_(services),
      given_(std::move(recipe)),
      presetProductId_(given_ ? std::nullopt : productId),
      presetVariantId_(given_ ? std::nullopt : variantId)
{
    build();
    if (!RecipeRights::mayUse(services_.user)) {
        pages_->setCurrentWidget(denied_);
        loading_ = false;
        return;
    }
    loadData();
}

RecipeFormScreen::~RecipeFormScreen() = default;

void RecipeFormScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("recipeFormScreen"));
    QVBoxLayout* contentColumn = ManufacturingPageParts::contentColumn(this, pages_);
    QWidget* content = contentColumn->parentWidget();
    contentColumn->addWidget(buildActions());
    auto* stack = new QStackedWidget(content);
    spinner_ = new QWidget(stack);
    auto* spinnerColumn = new QVBoxLayout(spinner_);
    spinnerColumn->addWidget(new BusyRing(CatalogLook::kBlue, 32, spinner_), 0, Qt::AlignCenter);
    auto* scroll = new QScrollArea(stack);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    body_ = new QWidget(scroll);
    auto* form = new QVBoxLayout(body_);
    form->setContentsMargins(16, 12, 16, 16);
    form->setSpacing(12);
    form->addWidget(buildRecipeCard(body_));
    form->addWidget(buildLinesCard(body_));

    auto* totalCard = recipeFormCard(body_);
    totalCard->setObjectName(QStringLiteral("totalCard"));
    auto* totalRow = new QHBoxLayout(totalCard);
    totalRow->setContentsMargins(16, 12, 16, 12);
    totalRow->addWidget(recipeFormLabel(L::in(this).recipeTotalCostLabel(), totalCard, "title"));
    totalRow->addStretch(1);
    total_ = new QLabel(totalCard);
    total_->setObjectName(QStringLiteral("totalCostText"));
    total_->setTextFormat(Qt::PlainText);
    total_->setStyleSheet(
        QStringLiteral("font-size: 24px; font-weight: bold; color: %1;").arg(CatalogLook::css(CatalogLook::kGreen)));
    totalRow->addWidget(total_);
    form->addWidget(totalCard);

    saveBottom_ = new QPushButton(L::in(this).recipeSaveButton().toUpper(), body_);
    saveBottom_->setObjectName(QStringLiteral("bottomSaveButton"));
    saveBottom_->setMinimumHeight(44);
    connect(saveBottom_, &QPushButton::clicked, this, &RecipeFormScreen::saveRecipe);
    form->addWidget(saveBottom_);
    form->addStretch(1);
    scroll->setWidget(body_);
    stack->addWidget(spinner_);
    stack->addWidget(scroll);
    contentColumn->addWidget(stack, 1);
    connect(this, &RecipeFormScreen::loaded, stack,
            [this, stack, scroll] { stack->setCurrentWidget(loading_ ? spinner_ : static_cast<QWidget*>(scroll)); });

    denied_ =
        ManufacturingPageParts::addDeniedPanel(pages_, QStringLiteral("recipesDenied"), RecipeRights::deniedText());
    showProduct();
    showLines();
    showTotal();
}

QWidget* RecipeFormScreen::buildActions()
{
    QHBoxLayout* row = nullptr;
    QFrame* bar = ManufacturingPageParts::actionBar(this, row);
    saveTop_ = new QPushButton(L::in(this).recipeSaveButton().toUpper(), bar);
    saveTop_->setObjectName(QStringLiteral("saveRecipeButton"));
    connect(saveTop_, &QPushButton::clicked, this, &RecipeFormScreen::saveRecipe);
    discard_ = new QPushButton(L::in(this).discard(), bar);
    discard_->setObjectName(QStringLiteral("discardButton"));
    discard_->setProperty("outlined", true);
    connect(discard_, &QPushButton::clicked, this, &RecipeFormScreen::closePage);
    row->addWidget(saveTop_);
    row->addWidget(discard_);
    if (given_) {
        updateCost_ = new QPushButton(MaterialIcons::icon(QStringLiteral("update"), 18, CatalogLook::kOrange),
                                      L::in(this).recipeUpdateCostButton(), bar);
        updateCost_->setObjectName(QStringLiteral("updateCostButton"));
        updateCost_->setProperty("outlined", true);
        connect(updateCost_, &QPushButton::clicked, this, &RecipeFormScreen::updateProductCost);
        row->addWidget(updateCost_);
    }
    row->addStretch(1);
    refresh_ = ManufacturingPageParts::refreshButton(bar, L::in(this).refresh());
    connect(refresh_, &QToolButton::clicked, this, &RecipeFormScreen::loadData);
    row->addWidget(refresh_);
    return bar;
}

QWidget* RecipeFormScreen::buildRecipeCard(QWidget* parent)
{
    auto* card = recipeFormCard(parent);
    card->setObjectName(QStringLiteral("recipeCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    column->addWidget(recipeFormLabel(L::in(this).recipeNameLabel() + QStringLiteral(" *"), card));
    name_ = new QLineEdit(card);
    name_->setObjectName(QStringLiteral("recipeNameField"));
    name_->setPlaceholderText(L::in(this).recipeNameHint());
    column->addWidget(name_);
    nameError_ = new QLabel(L::in(this).recipeNameRequired(), card);
    nameError_->setObjectName(QStringLiteral("recipeNameError"));
    nameError_->setProperty("role", QStringLiteral("error"));
    nameError_->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kRed)));
    nameError_->hide();
    column->addWidget(nameError_);

    column->addSpacing(6);
    column->addWidget(recipeFormLabel(L::in(this).recipeProductVariantLabel(), card));
    product_ = new QPushButton(card);
    product_->setObjectName(QStringLiteral("productField"));
    product_->setProperty("outlined", true);
    product_->setMinimumHeight(52);
    auto* productColumn = new QVBoxLayout(product_);
    productColumn->setContentsMargins(12, 6, 12, 6);
    productColumn->setSpacing(0);
    productName_ = new QLabel(product_);
    productName_->setObjectName(QStringLiteral("productNameText"));
    productName_->setTextFormat(Qt::PlainText);
    productName_->setAttribute(Qt::WA_TransparentForMouseEvents);
    variantLine_ = new QLabel(product_);
    variantLine_->setObjectName(QStringLiteral("variantNameText"));
    variantLine_->setTextFormat(Qt::PlainText);
    variantLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
    variantLine_->setStyleSheet(QStringLiteral("font-style: italic; font-size: 12px;"));
    productColumn->addWidget(productName_);
    productColumn->addWidget(variantLine_);
    connect(product_, &QPushButton::clicked, this, &RecipeFormScreen::showProductPicker);
    column->addWidget(product_);

    column->addSpacing(6);
    active_ = new QCheckBox(L::in(this).active(), card);
    active_->setObjectName(QStringLiteral("activeSwitch"));
    active_->setChecked(true);
    column->addWidget(active_);
    column->addWidget(recipeFormLabel(L::in(this).recipeActiveSubtitle(), card, "secondary"));
    return card;
}

QWidget* RecipeFormScreen::buildLinesCard(QWidget* parent)
{
    auto* card = recipeFormCard(parent);
    card->setObjectName(QStringLiteral("ingredientsCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->addWidget(recipeFormLabel(L::in(this).recipeIngredientsLabel(), card, "title"));
    heading->addStretch(1);
    addLine_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white),
                               L::in(this).recipeAddLineButton(), card);
    addLine_->setObjectName(QStringLiteral("addLineButton"));
    connect(addLine_, &QPushButton::clicked, this, &RecipeFormScreen::addIngredientLine);
    heading->addWidget(addLine_);
    column->addLayout(heading);

    table_ = new QWidget(card);
    table_->setObjectName(QStringLiteral("linesTable"));
    grid_ = new QGridLayout(table_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(6);
    // Ingredient : quantity : unit price : cost = 3 : 1.5 : 1.5 : 1.5, actions 80 px.
    for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, c == 0 ? 6 : 3);
    grid_->setColumnMinimumWidth(4, 80);
    column->addWidget(table_);

    linesEmpty_ = new QWidget(card);
    linesEmpty_->setObjectName(QStringLiteral("linesEmptyState"));
    auto* emptyColumn = new QVBoxLayout(linesEmpty_);
    emptyColumn->addWidget(MaterialIcons::label(linesEmpty_, QStringLiteral("inventory_2"), 48, CatalogLook::kGrey), 0,
                           Qt::AlignCenter);
    auto* emptyText = recipeFormLabel(L::in(this).noIngredientsAdded(), linesEmpty_, "secondary");
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    column->addWidget(linesEmpty_);
    return card;
}

void RecipeFormScreen::loadData()
{
    loading_ = true;
    Q_EMIT loaded();
    const int serial = ++loadSerial_;
    RecipeService& recipes = services_.recipes;
    ProductSyncService& products = services_.products;
    const std::optional<long long> recipeId = given_ ? given_->id : std::nullopt;
    const std::optional<long long> productId = presetProductId_;
    const std::optional<long long> variantId = presetVariantId_;
    AsyncRun::run(
        this,
        [&recipes, &products, recipeId, productId, variantId] {
            Loaded loaded;
            const std::vector<Json> productRows = products.getLocalProducts();
            const std::vector<Json> variantRows = products.getProductVariants();
            loaded.productItems = RecipeItemListing::build(productRows, variantRows);
            loaded.ingredientItems =
                RecipeItemListing::build(RecipeService::availableIngredientsOf(productRows), variantRows);
            if (recipeId) {
                loaded.recipe = recipes.getRecipeById(*recipeId);
            } else if (productId) {
                const Json* product = recipeFormRow(productRows, *productId);
                loaded.productName = (product ? RecipeRowFields::text(*product, "name") : std::nullopt)
                                         .value_or(QStringLiteral("Unknown"));
                if (product) {
                    loaded.categoryId = RecipeRowFields::categoryId(*product);
                    loaded.categoryName = RecipeRowFields::categoryName(*product);
                }
                if (variantId)
                    if (const Json* variant = recipeFormRow(variantRows, *variantId))
                        loaded.variantName = RecipeRowFields::text(*variant, "name");
            }
            return loaded;
        },
        [this, serial](Loaded data) {
            if (serial != loadSerial_) return;
            apply(std::move(data));
            loading_ = false;
            Q_EMIT loaded();
        },
        [this, serial](const QString& error) {
            if (serial != loadSerial_) return;
            SnackBar::showColored(this, L::in(this).errorLoadingDataPrefix() + error, CatalogLook::kRed);
            loading_ = false;
            Q_EMIT loaded();
        });
}

void RecipeFormScreen::apply(Loaded loaded)
{
    productItems_ = std::move(loaded.productItems);
    ingredientItems_ = std::move(loaded.ingredientItems);
    if (given_) {
        if (!loaded.recipe) return;
        const RestaurantBom& recipe = *loaded.recipe;
        name_->setText(recipe.name);
        productId_ = recipe.productId;
        productNameText_ = recipe.productName.value_or(QString());
        variantId_ = recipe.productVariantId;
        variantName_ = recipe.variantName;
        categoryId_ = recipe.categoryId;
        categoryName_ = recipe.categoryName;
        totalCost_ = recipe.totalCost;
        active_->setChecked(recipe.active);
        lines_ = recipe.lines;
        linesChanged_ = false;
    } else if (presetProductId_) {
        productId_ = presetProductId_;
        productNameText_ = loaded.productName;
        categoryId_ = loaded.categoryId;
        categoryName_ = loaded.categoryName;
        QString name = L::in(this).recipeForProduct(productNameText_);
        if (presetVariantId_) {
            variantId_ = presetVariantId_;
            variantName_ = loaded.variantName;
            name += QStringLiteral(" - ") + variantName_.value_or(L::in(this).variantNumber(*presetVariantId_));
        }
        name_->setText(name);
    }
    showProduct();
    showLines();
    showTotal();
}

void RecipeFormScreen::showProduct()
{
    const bool chosen = productId_.has_value();
    productName_->setText(chosen ? productNameText_ : L::in(this).recipeProductVariantHint());
    productName_->setStyleSheet(chosen ? QString()
                                       : QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kGrey)));
    variantLine_->setVisible(variantId_.has_value());
    variantLine_->setText(L::in(this).variantCaption() + QLatin1Char(' ') + variantName_.value_or(QString()));
    LeadingAlignment::apply(product_);
}

void RecipeFormScreen::showLines()
{
    while (QLayoutItem* item = grid_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    table_->setVisible(!lines_.empty());
    linesEmpty_->setVisible(lines_.empty());
    if (lines_.empty()) return;
    const auto header = [this](int column, const QString& text) {
        QLabel* label = recipeFormLabel(text, table_, "fieldLabel");
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid_->addWidget(label, 0, column);
    };
    header(0, L::in(this).ingredient());
    header(1, L::in(this).quantity());
    header(2, L::in(this).unitPrice());
    header(3, L::in(this).productFormCost());
    header(4, L::in(this).actions());
    const CurrencyFormat& currency = services_.currency;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const RestaurantBomLine& line = lines_[i];
        const int row = static_cast<int>(i) + 1;
        const auto cell = [this, row](int column, const QString& text) {
            auto* label = new QLabel(text, table_);
            label->setTextFormat(Qt::PlainText);
            label->setObjectName(QStringLiteral("lineCell_%1_%2").arg(row - 1).arg(column));
            grid_->addWidget(label, row, column);
            return label;
        };
        cell(0, line.ingredientName.value_or(QStringLiteral("Unknown")))->setWordWrap(true);
        cell(1, BidiText::leftToRightIn(this, FormNumbers::text(line.quantity)) + QLatin1Char(' ') +
                    line.uomName.value_or(QStringLiteral("unit")));
        cell(2, recipeMoney(currency, line.ingredientPrice, this));
        cell(3, recipeMoney(currency, line.lineCost(), this))
            ->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(CatalogLook::css(CatalogLook::kGreen)));
        auto* actions = new QWidget(table_);
        auto* actionRow = new QHBoxLayout(actions);
        actionRow->setContentsMargins(0, 0, 0, 0);
        actionRow->setSpacing(0);
        auto* edit = new QToolButton(actions);
        edit->setObjectName(QStringLiteral("editLineButton_%1").arg(i));
        edit->setProperty("plain", true);
        edit->setIcon(MaterialIcons::icon(QStringLiteral("edit"), 18, CatalogLook::kBlue));
        edit->setToolTip(L::in(this).paymentMethodsEdit());
        connect(edit, &QToolButton::clicked, this, [this, i] { editIngredientLine(i); });
        auto* remove = new QToolButton(actions);
        remove->setObjectName(QStringLiteral("deleteLineButton_%1").arg(i));
        remove->setProperty("plain", true);
        remove->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 18, CatalogLook::kRed));
        remove->setToolTip(L::in(this).productTemplatesDelete());
        connect(remove, &QToolButton::clicked, this, [this, i] { deleteIngredientLine(i); });
        actionRow->addWidget(edit);
        actionRow->addWidget(remove);
        grid_->addWidget(actions, row, 4);
    }
    LeadingAlignment::apply(table_);
}

void RecipeFormScreen::calculateTotalCost()
{
    totalCost_ = 0.0;
    for (const RestaurantBomLine& line : lines_) totalCost_ += line.lineCost();
    linesChanged_ = true;
    showLines();
    showTotal();
}

void RecipeFormScreen::showTotal() { total_->setText(recipeMoney(services_.currency, totalCost_, this)); }

void RecipeFormScreen::showProductPicker()
{
    if (!productItems_) return;
    RecipeItemPickerDialog picker(RecipeItemPickerDialog::Kind::product, productItems_, services_.currency, this);
    if (picker.exec() == QDialog::Accepted && picker.chosen()) takeProduct(*picker.chosen());
}

void RecipeFormScreen::takeProduct(const RecipeItem& item)
{
    if (item.variant) {
        variantId_ = item.id;
        variantName_ = item.displayName;
        productId_ = item.templateId;
        productNameText_ = item.templateName.isEmpty() ? L::in(this).unknown() : item.templateName;
    } else {
        productId_ = item.id;
        productNameText_ = item.displayName;
        variantId_.reset();
        variantName_.reset();
    }
    categoryId_ = item.categoryId;
    categoryName_ = item.categoryName;
    showProduct();
}

void RecipeFormScreen::addIngredientLine()
{
    if (!ingredientItems_) return;
    IngredientLineDialog dialog(ingredientItems_, std::nullopt, services_.currency, this);
    if (dialog.exec() == QDialog::Accepted && dialog.line()) addLine(*dialog.line());
}

void RecipeFormScreen::editIngredientLine(std::size_t index)
{
    if (!ingredientItems_ || index >= lines_.size()) return;
    IngredientLineDialog dialog(ingredientItems_, lines_[index], services_.currency, this);
    if (dialog.exec() == QDialog::Accepted && dialog.line()) replaceLine(index, *dialog.line());
}

void RecipeFormScreen::addLine(const RestaurantBomLine& line)
{
    lines_.push_back(line);
    calculateTotalCost();
}

void RecipeFormScreen::replaceLine(std::size_t index, const RestaurantBomLine& line)
{
    if (index >= lines_.size()) return;
    lines_[index] = line;
    calculateTotalCost();
}

void RecipeFormScreen::deleteIngredientLine(std::size_t index)
{
    if (index >= lines_.size()) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    calculateTotalCost();
}

void RecipeFormScreen::setSaving(bool saving)
{
    saving_ = saving;
    saveTop_->setEnabled(!saving);
    saveBottom_->setEnabled(!saving);
    saveBottom_->setText(saving ? QStringLiteral("…") : L::in(this).recipeSaveButton().toUpper());
}

void RecipeFormScreen::saveRecipe()
{
    if (saving_) return;
    if (name_->text().isEmpty()) {
        nameError_->show();
        SnackBar::showColored(this, L::in(this).pleaseFillAllRequiredFields(), CatalogLook::kOrange);
        return;
    }
    nameError_->hide();
    if (!productId_) {
        SnackBar::showMessage(this, L::in(this).pleaseSelectAProduct());
        return;
    }
    RestaurantBom recipe;
    recipe.id = given_ ? given_->id : std::nullopt;
    recipe.externalId = given_ ? given_->externalId : std::nullopt;
    recipe.name = name_->text();
    recipe.productId = *productId_;
    recipe.productName = productNameText_;
    recipe.productVariantId = variantId_;
    recipe.variantName = variantName_;
    recipe.categoryId = categoryId_;
    recipe.categoryName = categoryName_;
    recipe.totalCost = totalCost_;
    recipe.active = active_->isChecked();
    recipe.lines = lines_;
    setSaving(true);
    RecipeService& recipes = services_.recipes;
    AsyncRun::run(
        this, [&recipes, recipe] { return recipes.saveRecipe(recipe); },
        [this](long long) {
            setSaving(false);
            SnackBar::showMessage(window(), L::in(this).recipeSavedSuccessfully());
            Q_EMIT saved();
            closePage();
        },
        [this](const QString& error) {
            setSaving(false);
            SnackBar::showColored(this, L::in(this).errorSavingRecipe(error), CatalogLook::kRed);
        });
}

void RecipeFormScreen::updateProductCost()
{
    if (!given_ || !given_->id) {
        SnackBar::showMessage(this, L::in(this).recipePleaseSaveFirst());
        Q_EMIT costUpdateFinished();
        return;
    }
    const long long id = *given_->id;
    RecipeService& recipes = services_.recipes;
    const auto failed = [this](const QString& error) {
        SnackBar::showColored(this, L::in(this).errorUpdatingProductCost(error), CatalogLook::kRed);
        Q_EMIT costUpdateFinished();
    };
    const auto notUpdated = [this] {
        SnackBar::showColored(this, L::in(this).failedToUpdateProductCost(), CatalogLook::kRed);
        Q_EMIT costUpdateFinished();
    };
    // The question names the total that is written: the stored one.
    AsyncRun::run(
        this, [&recipes, id] { return recipes.getRecipeById(id); },
        [this, id, failed, notUpdated](std::optional<RestaurantBom> stored) {
            if (!stored) {
                notUpdated();
                return;
            }
            QString text = AppLocalizations::in(this).recipeUpdateProductCostConfirm(stored->totalCost);
            if (linesChanged_) text += QStringLiteral("\n\n") + L::in(this).unsavedRecipeLinesNote();
            if (!ConfirmationDialog::ask(this, L::in(this).updateProductCost(), text, L::in(this).cancel(),
                                         L::in(this).update(), false)) {
                Q_EMIT costUpdateFinished();
                return;
            }
            RecipeService& store = services_.recipes;
            AsyncRun::run(
                this, [&store, id] { return store.updateProductCostFromRecipe(id); },
                [this, notUpdated](bool written) {
                    if (!written) {
                        notUpdated();
                        return;
                    }
                    SnackBar::showColored(this, L::in(this).productCostUpdatedSuccessfully(), CatalogLook::kGreen);
                    Q_EMIT costUpdateFinished();
                },
                failed);
        },
        failed);
}

void RecipeFormScreen::closePage()
{
    if (Navigator* navigator = Navigator::of(this)) navigator->pop();
}

void RecipeFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange && !loading_) {
        showLines();
        showTotal();
    }
    QWidget::changeEvent(event);
}
