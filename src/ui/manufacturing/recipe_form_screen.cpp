#include "ui/manufacturing/recipe_form_screen.h"
#include "ui/manufacturing/manufacturing_page_parts.h"

#include "core/catalog/form_numbers.h"
#include "core/l10n/app_localizations.h"
#include "core/users/signed_in_user.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/ingredient_line_dialog.h"
#include "ui/manufacturing/recipe_item_picker_dialog.h"
#include "ui/manufacturing/recipe_lines_card.h"
#include "ui/manufacturing/recipe_money.h"
#include "ui/manufacturing/recipe_rights.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/layout_builder.h"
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
using namespace LayoutBuilder;
using Outcome = DocumentScreenState::Outcome;
using Parts = ManufacturingPageParts;

}  // namespace

RecipeFormScreen::RecipeFormScreen(Services services, std::optional<RestaurantBom> recipe,
                                   std::optional<long long> productId, std::optional<long long> variantId,
                                   QWidget* parent)
    : QWidget(parent),
      services_(services),
      state_({services_.recipes, services_.products}, std::move(recipe), productId, variantId)
{
    build();
    connect(&state_, &DocumentScreenState::changed, this, &RecipeFormScreen::showRecipe);
    connect(&state_, &DocumentScreenState::busyChanged, this, &RecipeFormScreen::showSaving);
    connect(&state_, &RecipeFormState::productChanged, this, &RecipeFormScreen::showProduct);
    connect(&state_, &RecipeFormState::linesEdited, this, [this] {
        showLines();
        showTotal();
    });
    if (!RecipeRights::mayUse(services_.user)) {
        pages_->setCurrentWidget(denied_);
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
    Column{Aligned{new BusyRing(CatalogLook::kBlue, 32, spinner_), Qt::AlignCenter}}.attachTo(spinner_);
    auto* scroll = new QScrollArea(stack);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    body_ = new QWidget(scroll);
    QWidget* recipeCard = buildRecipeCard(body_);
    QWidget* linesCard = buildLinesCard(body_);
    QWidget* totalCard = buildTotalCard(body_);
    saveBottom_ = new QPushButton(L::in(this).recipeSaveButton().toUpper(), body_);
    saveBottom_->setObjectName(QStringLiteral("bottomSaveButton"));
    saveBottom_->setMinimumHeight(44);
    connect(saveBottom_, &QPushButton::clicked, this, &RecipeFormScreen::saveRecipe);
    Column{recipeCard, linesCard, totalCard, saveBottom_, Stretch{}}
        .margins(16, 12, 16, 16)
        .spacing(12)
        .attachTo(body_);
    scroll->setWidget(body_);
    stack->addWidget(spinner_);
    stack->addWidget(scroll);
    contentColumn->addWidget(stack, 1);
    connect(this, &RecipeFormScreen::loaded, stack, [this, stack, scroll] {
        stack->setCurrentWidget(state_.isLoading() ? spinner_ : static_cast<QWidget*>(scroll));
    });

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
    if (!state_.isNew()) {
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
    auto* card = Parts::card(parent, QStringLiteral("recipeCard"));
    name_ = new QLineEdit(card);
    name_->setObjectName(QStringLiteral("recipeNameField"));
    name_->setPlaceholderText(L::in(this).recipeNameHint());
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { state_.setName(text); });
    nameError_ = new QLabel(L::in(this).recipeNameRequired(), card);
    nameError_->setObjectName(QStringLiteral("recipeNameError"));
    nameError_->setProperty("role", QStringLiteral("error"));
    nameError_->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kRed)));
    nameError_->hide();
    QWidget* product = buildProductField(card);
    active_ = new QCheckBox(L::in(this).active(), card);
    active_->setObjectName(QStringLiteral("activeSwitch"));
    active_->setChecked(state_.isActive());
    connect(active_, &QCheckBox::toggled, this, [this](bool on) { state_.setActive(on); });
    Column{Parts::caption(L::in(this).recipeNameLabel() + QStringLiteral(" *"), card),
           name_,
           nameError_,
           Space{6},
           Parts::caption(L::in(this).recipeProductVariantLabel(), card),
           product,
           Space{6},
           active_,
           Parts::caption(L::in(this).recipeActiveSubtitle(), card, "secondary")}
        .margins(16, 12, 16, 12)
        .spacing(6)
        .attachTo(card);
    return card;
}

QWidget* RecipeFormScreen::buildProductField(QWidget* parent)
{
    product_ = new QPushButton(parent);
    product_->setObjectName(QStringLiteral("productField"));
    product_->setProperty("outlined", true);
    product_->setMinimumHeight(52);
    productName_ = new QLabel(product_);
    productName_->setObjectName(QStringLiteral("productNameText"));
    productName_->setTextFormat(Qt::PlainText);
    productName_->setAttribute(Qt::WA_TransparentForMouseEvents);
    variantLine_ = new QLabel(product_);
    variantLine_->setObjectName(QStringLiteral("variantNameText"));
    variantLine_->setTextFormat(Qt::PlainText);
    variantLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
    variantLine_->setStyleSheet(QStringLiteral("font-style: italic; font-size: 12px;"));
    Column{productName_, variantLine_}.margins(12, 6, 12, 6).spacing(0).attachTo(product_);
    connect(product_, &QPushButton::clicked, this, &RecipeFormScreen::showProductPicker);
    return product_;
}

QWidget* RecipeFormScreen::buildLinesCard(QWidget* parent)
{
    linesCard_ = new RecipeLinesCard(services_.currency, parent);
    connect(linesCard_->addButton(), &QPushButton::clicked, this, &RecipeFormScreen::addIngredientLine);
    connect(linesCard_, &RecipeLinesCard::editAsked, this, &RecipeFormScreen::editIngredientLine);
    connect(linesCard_, &RecipeLinesCard::deleteAsked, this, &RecipeFormScreen::deleteIngredientLine);
    return linesCard_;
}

QWidget* RecipeFormScreen::buildTotalCard(QWidget* parent)
{
    auto* totalCard = Parts::card(parent, QStringLiteral("totalCard"));
    total_ = new QLabel(totalCard);
    total_->setObjectName(QStringLiteral("totalCostText"));
    total_->setTextFormat(Qt::PlainText);
    total_->setStyleSheet(
        QStringLiteral("font-size: 24px; font-weight: bold; color: %1;").arg(CatalogLook::css(CatalogLook::kGreen)));
    Row{Parts::caption(L::in(this).recipeTotalCostLabel(), totalCard, "title"), Stretch{}, total_}
        .margins(16, 12, 16, 12)
        .attachTo(totalCard);
    return totalCard;
}

void RecipeFormScreen::loadData()
{
    state_.load([this](const Outcome& outcome) {
        if (!outcome.ok()) {
            SnackBar::showColored(this, L::in(this).errorLoadingDataPrefix() + outcome.message, CatalogLook::kRed);
        } else if (const std::optional<RecipeFormState::Preset>& preset = state_.preset()) {
            QString name = L::in(this).recipeForProduct(preset->productName);
            if (preset->variantId)
                name +=
                    QStringLiteral(" - ") + preset->variantName.value_or(L::in(this).variantNumber(*preset->variantId));
            name_->setText(name);
        }
        Q_EMIT loaded();
    });
    Q_EMIT loaded();
}

void RecipeFormScreen::showRecipe()
{
    if (name_->text() != state_.name()) name_->setText(state_.name());
    active_->setChecked(state_.isActive());
    showProduct();
    showLines();
    showTotal();
}

void RecipeFormScreen::showProduct()
{
    const bool chosen = state_.productId().has_value();
    productName_->setText(chosen ? state_.productName() : L::in(this).recipeProductVariantHint());
    productName_->setStyleSheet(chosen ? QString()
                                       : QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kGrey)));
    variantLine_->setVisible(state_.variantId().has_value());
    variantLine_->setText(L::in(this).variantCaption() + QLatin1Char(' ') + state_.variantName().value_or(QString()));
    LeadingAlignment::apply(product_);
}

QPushButton* RecipeFormScreen::addLineButton() const { return linesCard_->addButton(); }

QWidget* RecipeFormScreen::linesTable() const { return linesCard_->table(); }

QWidget* RecipeFormScreen::linesEmptyState() const { return linesCard_->emptyState(); }

void RecipeFormScreen::showLines() { linesCard_->showLines(state_.lines()); }

void RecipeFormScreen::showTotal() { total_->setText(recipeMoney(services_.currency, state_.totalCost(), this)); }

void RecipeFormScreen::showProductPicker()
{
    if (!state_.productItems()) return;
    RecipeItemPickerDialog picker(RecipeItemPickerDialog::Kind::product, state_.productItems(), services_.currency,
                                  this);
    if (picker.exec() == QDialog::Accepted && picker.chosen()) takeProduct(*picker.chosen());
}

void RecipeFormScreen::takeProduct(const RecipeItem& item) { state_.takeProduct(item, L::in(this).unknown()); }

void RecipeFormScreen::addIngredientLine()
{
    if (!state_.ingredientItems()) return;
    IngredientLineDialog dialog(state_.ingredientItems(), std::nullopt, services_.currency, this);
    if (dialog.exec() == QDialog::Accepted && dialog.line()) addLine(*dialog.line());
}

void RecipeFormScreen::editIngredientLine(std::size_t index)
{
    if (!state_.ingredientItems() || index >= state_.lines().size()) return;
    IngredientLineDialog dialog(state_.ingredientItems(), state_.lines()[index], services_.currency, this);
    if (dialog.exec() == QDialog::Accepted && dialog.line()) replaceLine(index, *dialog.line());
}

void RecipeFormScreen::addLine(const RestaurantBomLine& line) { state_.addLine(line); }

void RecipeFormScreen::replaceLine(std::size_t index, const RestaurantBomLine& line)
{
    state_.replaceLine(index, line);
}

void RecipeFormScreen::deleteIngredientLine(std::size_t index) { state_.removeLine(index); }

void RecipeFormScreen::showSaving()
{
    const bool saving = state_.isBusy();
    saveTop_->setEnabled(!saving);
    saveBottom_->setEnabled(!saving);
    saveBottom_->setText(saving ? QStringLiteral("…") : L::in(this).recipeSaveButton().toUpper());
}

void RecipeFormScreen::saveRecipe()
{
    if (state_.isBusy()) return;
    const std::optional<RecipeFormState::SaveStop> stop = state_.saveStop();
    if (stop == RecipeFormState::SaveStop::noName) {
        nameError_->show();
        SnackBar::showColored(this, L::in(this).pleaseFillAllRequiredFields(), CatalogLook::kOrange);
        return;
    }
    nameError_->hide();
    if (stop) {
        SnackBar::showMessage(this, L::in(this).pleaseSelectAProduct());
        return;
    }
    state_.save([this](const Outcome& outcome) {
        if (!outcome.ok()) {
            SnackBar::showColored(this, L::in(this).errorSavingRecipe(outcome.message), CatalogLook::kRed);
            return;
        }
        SnackBar::showMessage(window(), L::in(this).recipeSavedSuccessfully());
        Q_EMIT saved();
        closePage();
    });
}

void RecipeFormScreen::updateProductCost()
{
    if (!state_.recipeId()) {
        SnackBar::showMessage(this, L::in(this).recipePleaseSaveFirst());
        Q_EMIT costUpdateFinished();
        return;
    }
    // The question names the total that is written: the stored one.
    state_.readStoredTotal([this](const Outcome& outcome) {
        if (outcome.kind == Outcome::Kind::failed) {
            SnackBar::showColored(this, L::in(this).errorUpdatingProductCost(outcome.message), CatalogLook::kRed);
            Q_EMIT costUpdateFinished();
            return;
        }
        if (!outcome.ok()) {
            SnackBar::showColored(this, L::in(this).failedToUpdateProductCost(), CatalogLook::kRed);
            Q_EMIT costUpdateFinished();
            return;
        }
        QString text = AppLocalizations::in(this).recipeUpdateProductCostConfirm(state_.storedTotal());
        if (state_.linesChanged()) text += QStringLiteral("\n\n") + L::in(this).unsavedRecipeLinesNote();
        if (!ConfirmationDialog::ask(this, L::in(this).updateProductCost(), text, L::in(this).cancel(),
                                     L::in(this).update(), false)) {
            Q_EMIT costUpdateFinished();
            return;
        }
        writeProductCost();
    });
}

void RecipeFormScreen::writeProductCost()
{
    state_.writeProductCost([this](const Outcome& outcome) {
        if (outcome.kind == Outcome::Kind::failed)
            SnackBar::showColored(this, L::in(this).errorUpdatingProductCost(outcome.message), CatalogLook::kRed);
        else if (!outcome.ok())
            SnackBar::showColored(this, L::in(this).failedToUpdateProductCost(), CatalogLook::kRed);
        else
            SnackBar::showColored(this, L::in(this).productCostUpdatedSuccessfully(), CatalogLook::kGreen);
        Q_EMIT costUpdateFinished();
    });
}

void RecipeFormScreen::closePage()
{
    if (Navigator* navigator = Navigator::of(this)) navigator->pop();
}

void RecipeFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange && total_ && !state_.isLoading()) {
        showLines();
        showTotal();
    }
    QWidget::changeEvent(event);
}
