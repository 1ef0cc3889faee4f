/*
 * Ties the widgets of the recipe form to state_: edits go into the state, and the state's signals
 * come back through the show methods. The constructor builds the widgets, connects the state and
 * only then starts a read, if the user may see recipes. loaded() is emitted when a read starts and
 * again when it ends, and each time the page picks the spinner or the body. Saving and the cost
 * update work through callbacks that get an Outcome; the cost update reads the stored total, asks
 * the user and then writes.
 */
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

// state_ is built from members of services_, so services_ must stay declared before state_ in the
// class: members are initialized in the order of declaration, not of this list.
RecipeFormScreen::RecipeFormScreen(Services services, std::optional<RestaurantBom> recipe,
                                   std::optional<long long> productId, std::optional<long long> variantId,
                                   QWidget* parent)
    : QWidget(parent),
      services_(services),
      state_({services_.recipes, services_.products}, std::move(recipe), productId, variantId)
{
    // Comes before the connections because the slots use the widgets without a null check. build()
    // draws the first state itself, so no signal is needed for that.
    build();
    connect(&state_, &DocumentScreenState::changed, this, &RecipeFormScreen::showRecipe);
    connect(&state_, &DocumentScreenState::busyChanged, this, &RecipeFormScreen::showSaving);
    connect(&state_, &RecipeFormState::productChanged, this, &RecipeFormScreen::showProduct);
    // An edit of the lines redraws only what depends on them; the name, the product and the active
    // switch stay untouched.
    connect(&state_, &RecipeFormState::linesEdited, this, [this] {
        showLines();
        showTotal();
    });
    // Without the right the refusal panel stays in front and no read is started. This needs
    // build() to have made the panel already.
    if (!RecipeRights::mayUse(services_.user)) {
        pages_.pages->setCurrentWidget(pages_.denied);
        return;
    }
    loadData();
}

RecipeFormScreen::~RecipeFormScreen() = default;

void RecipeFormScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("recipeFormScreen"));
    // This call also fills pages_.pages, which the refusal panel below and the constructor need.
    QVBoxLayout* contentColumn = ManufacturingPageParts::contentColumn(this, pages_.pages);
    QWidget* content = contentColumn->parentWidget();
    contentColumn->addWidget(buildActions());
    auto* stack = new QStackedWidget(content);
    pages_.spinner = new QWidget(stack);
    Column{Aligned{new BusyRing(CatalogLook::kBlue, 32, pages_.spinner), Qt::AlignCenter}}.attachTo(pages_.spinner);
    auto* scroll = new QScrollArea(stack);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    pages_.body = new QWidget(scroll);
    QWidget* recipeCard = buildRecipeCard(pages_.body);
    QWidget* linesCard = buildLinesCard(pages_.body);
    QWidget* totalCard = buildTotalCard(pages_.body);
    total_.saveBottom = new QPushButton(L::in(this).recipeSaveButton().toUpper(), pages_.body);
    total_.saveBottom->setObjectName(QStringLiteral("bottomSaveButton"));
    total_.saveBottom->setMinimumHeight(44);
    connect(total_.saveBottom, &QPushButton::clicked, this, &RecipeFormScreen::saveRecipe);
    Column{recipeCard, linesCard, totalCard, total_.saveBottom, Stretch{}}
        .margins(16, 12, 16, 16)
        .spacing(12)
        .attachTo(pages_.body);
    scroll->setWidget(pages_.body);
    stack->addWidget(pages_.spinner);
    stack->addWidget(scroll);
    contentColumn->addWidget(stack, 1);
    // The state decides what is shown, not the signal: loadData() emits loaded() twice, first with
    // the read running (spinner), then with it ended (body). A listener that wants the end of a
    // read must check isLoading() as well.
    connect(this, &RecipeFormScreen::loaded, stack, [this, stack, scroll] {
        stack->setCurrentWidget(state_.isLoading() ? pages_.spinner : static_cast<QWidget*>(scroll));
    });

    pages_.denied = ManufacturingPageParts::addDeniedPanel(pages_.pages, QStringLiteral("recipesDenied"),
                                                           RecipeRights::deniedText());
    // The labels were made without their text, so they are filled from the state once here, before
    // any read has answered.
    showProduct();
    showLines();
    showTotal();
}

QWidget* RecipeFormScreen::buildActions()
{
    QHBoxLayout* row = nullptr;
    QFrame* bar = ManufacturingPageParts::actionBar(this, row);
    actions_.saveTop = new QPushButton(L::in(this).recipeSaveButton().toUpper(), bar);
    actions_.saveTop->setObjectName(QStringLiteral("saveRecipeButton"));
    connect(actions_.saveTop, &QPushButton::clicked, this, &RecipeFormScreen::saveRecipe);
    actions_.discard = new QPushButton(L::in(this).discard(), bar);
    actions_.discard->setObjectName(QStringLiteral("discardButton"));
    actions_.discard->setProperty("outlined", true);
    connect(actions_.discard, &QPushButton::clicked, this, [this] { ManufacturingPageParts::closePage(this); });
    row->addWidget(actions_.saveTop);
    row->addWidget(actions_.discard);
    // Decided once, when the page is built: a new recipe has no button for the cost, and
    // updateCostButton() returns null for it.
    if (!state_.isNew()) {
        actions_.updateCost = new QPushButton(MaterialIcons::icon(QStringLiteral("update"), 18, CatalogLook::kOrange),
                                              L::in(this).recipeUpdateCostButton(), bar);
        actions_.updateCost->setObjectName(QStringLiteral("updateCostButton"));
        actions_.updateCost->setProperty("outlined", true);
        connect(actions_.updateCost, &QPushButton::clicked, this, &RecipeFormScreen::updateProductCost);
        row->addWidget(actions_.updateCost);
    }
    row->addStretch(1);
    actions_.refresh = ManufacturingPageParts::refreshButton(bar, L::in(this).refresh());
    connect(actions_.refresh, &QToolButton::clicked, this, &RecipeFormScreen::loadData);
    row->addWidget(actions_.refresh);
    return bar;
}

QWidget* RecipeFormScreen::buildRecipeCard(QWidget* parent)
{
    auto* card = Parts::card(parent, QStringLiteral("recipeCard"));
    fields_.name = new QLineEdit(card);
    fields_.name->setObjectName(QStringLiteral("recipeNameField"));
    fields_.name->setPlaceholderText(L::in(this).recipeNameHint());
    // textChanged also fires when code sets the text, so the name that loadData() proposes reaches
    // the state the same way as a typed one.
    connect(fields_.name, &QLineEdit::textChanged, this, [this](const QString& text) { state_.setName(text); });
    fields_.nameError = new QLabel(L::in(this).recipeNameRequired(), card);
    fields_.nameError->setObjectName(QStringLiteral("recipeNameError"));
    fields_.nameError->setProperty("role", QStringLiteral("error"));
    fields_.nameError->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kRed)));
    // Hidden until saveRecipe() finds no name. It goes away at the next save that has one, not
    // while the user types.
    fields_.nameError->hide();
    QWidget* product = buildProductField(card);
    fields_.active = new QCheckBox(L::in(this).active(), card);
    fields_.active->setObjectName(QStringLiteral("activeSwitch"));
    // Set before the connection below, so that showing the initial value does not count as an
    // edit.
    fields_.active->setChecked(state_.isActive());
    connect(fields_.active, &QCheckBox::toggled, this, [this](bool on) { state_.setActive(on); });
    Column{Parts::caption(L::in(this).recipeNameLabel() + QStringLiteral(" *"), card),
           fields_.name,
           fields_.nameError,
           Space{6},
           Parts::caption(L::in(this).recipeProductVariantLabel(), card),
           product,
           Space{6},
           fields_.active,
           Parts::caption(L::in(this).recipeActiveSubtitle(), card, "secondary")}
        .margins(16, 12, 16, 12)
        .spacing(6)
        .attachTo(card);
    return card;
}

QWidget* RecipeFormScreen::buildProductField(QWidget* parent)
{
    // The button carries two labels in a layout instead of a text of its own, so that the variant
    // can stand in a smaller italic line under the product.
    fields_.product = new QPushButton(parent);
    fields_.product->setObjectName(QStringLiteral("productField"));
    fields_.product->setProperty("outlined", true);
    fields_.product->setMinimumHeight(52);
    fields_.productName = new QLabel(fields_.product);
    fields_.productName->setObjectName(QStringLiteral("productNameText"));
    // Names are data: as plain text, a name with markup in it is shown letter by letter and not
    // rendered.
    fields_.productName->setTextFormat(Qt::PlainText);
    // A label on top of the button must let the mouse through, or a click on the name would not
    // reach the button and open the picker.
    fields_.productName->setAttribute(Qt::WA_TransparentForMouseEvents);
    fields_.variantLine = new QLabel(fields_.product);
    fields_.variantLine->setObjectName(QStringLiteral("variantNameText"));
    fields_.variantLine->setTextFormat(Qt::PlainText);
    fields_.variantLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    fields_.variantLine->setStyleSheet(QStringLiteral("font-style: italic; font-size: 12px;"));
    Column{fields_.productName, fields_.variantLine}.margins(12, 6, 12, 6).spacing(0).attachTo(fields_.product);
    connect(fields_.product, &QPushButton::clicked, this, &RecipeFormScreen::showProductPicker);
    return fields_.product;
}

QWidget* RecipeFormScreen::buildLinesCard(QWidget* parent)
{
    linesCard_ = new RecipeLinesCard(services_.currency, parent);
    connect(linesCard_->addButton(), &QPushButton::clicked, this, &RecipeFormScreen::addIngredientLine);
    // The index that the card hands over with an edit or a delete is used as a position in
    // state_.lines(), so the card must show the lines in that order.
    connect(linesCard_, &RecipeLinesCard::editAsked, this, &RecipeFormScreen::editIngredientLine);
    connect(linesCard_, &RecipeLinesCard::deleteAsked, this, &RecipeFormScreen::deleteIngredientLine);
    return linesCard_;
}

QWidget* RecipeFormScreen::buildTotalCard(QWidget* parent)
{
    auto* totalCard = Parts::card(parent, QStringLiteral("totalCard"));
    total_.text = new QLabel(totalCard);
    total_.text->setObjectName(QStringLiteral("totalCostText"));
    total_.text->setTextFormat(Qt::PlainText);
    total_.text->setStyleSheet(
        QStringLiteral("font-size: 24px; font-weight: bold; color: %1;").arg(CatalogLook::css(CatalogLook::kGreen)));
    Row{Parts::caption(L::in(this).recipeTotalCostLabel(), totalCard, "title"), Stretch{}, total_.text}
        .margins(16, 12, 16, 12)
        .attachTo(totalCard);
    return totalCard;
}

void RecipeFormScreen::loadData()
{
    // The callback runs when the read has ended. A failure is reported in a snack bar; after a
    // success a preset, if there is one, gives the recipe a proposed name.
    state_.load([this](const Outcome& outcome) {
        if (!outcome.ok()) {
            SnackBar::showColored(this, L::in(this).errorLoadingDataPrefix() + outcome.message, CatalogLook::kRed);
        } else if (const std::optional<RecipeFormState::Preset>& preset = state_.preset()) {
            // For product "Pizza" with variant 7 and no variant name, the name is
            // recipeForProduct("Pizza"), then " - ", then variantNumber(7). Without a variant it
            // ends after the first part.
            QString name = L::in(this).recipeForProduct(preset->productName);
            if (preset->variantId)
                name +=
                    QStringLiteral(" - ") + preset->variantName.value_or(L::in(this).variantNumber(*preset->variantId));
            fields_.name->setText(name);
        }
        // Emitted after a failure too, otherwise the spinner would stay in front of the form.
        Q_EMIT loaded();
    });
    // Emitted right after the read was started, to bring the spinner up while it runs.
    Q_EMIT loaded();
}

void RecipeFormScreen::showRecipe()
{
    // setText() moves the cursor to the end, so a name that already matches is left alone; the
    // user may be typing in the middle of it. The checkbox needs no such test, since it signals
    // only a real change.
    if (fields_.name->text() != state_.name()) fields_.name->setText(state_.name());
    fields_.active->setChecked(state_.isActive());
    showProduct();
    showLines();
    showTotal();
}

void RecipeFormScreen::showProduct()
{
    // The id decides, not the name: without a product the field shows the hint in grey, and with
    // one an empty style sheet gives the label its normal colour back.
    const bool chosen = state_.productId().has_value();
    fields_.productName->setText(chosen ? state_.productName() : L::in(this).recipeProductVariantHint());
    fields_.productName->setStyleSheet(chosen ? QString()
                                              : QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kGrey)));
    // The line is hidden without a variant. Its text is set either way, so a variant without a
    // name still shows the caption.
    fields_.variantLine->setVisible(state_.variantId().has_value());
    fields_.variantLine->setText(L::in(this).variantCaption() + QLatin1Char(' ') +
                                 state_.variantName().value_or(QString()));
    LeadingAlignment::apply(fields_.product);
}

QPushButton* RecipeFormScreen::addLineButton() const { return linesCard_->addButton(); }

QWidget* RecipeFormScreen::linesTable() const { return linesCard_->table(); }

QWidget* RecipeFormScreen::linesEmptyState() const { return linesCard_->emptyState(); }

void RecipeFormScreen::showLines() { linesCard_->showLines(state_.lines()); }

void RecipeFormScreen::showTotal() { total_.text->setText(recipeMoney(services_.currency, state_.totalCost(), this)); }

void RecipeFormScreen::showProductPicker()
{
    // Without a list of products there is nothing to pick from, and the click does nothing.
    if (!state_.productItems()) return;
    RecipeItemPickerDialog picker(RecipeItemPickerDialog::Kind::product, state_.productItems(), services_.currency,
                                  this);
    // Cancel leaves the state as it was. The choice is tested as well as the result because it is
    // dereferenced right after.
    if (picker.exec() == QDialog::Accepted && picker.chosen()) takeProduct(*picker.chosen());
}

void RecipeFormScreen::takeProduct(const RecipeItem& item) { state_.takeProduct(item, L::in(this).unknown()); }

void RecipeFormScreen::addIngredientLine()
{
    if (!state_.ingredientItems()) return;
    // std::nullopt opens the dialog for a new line; editIngredientLine() passes the existing line
    // in its place.
    IngredientLineDialog dialog(state_.ingredientItems(), std::nullopt, services_.currency, this);
    if (dialog.exec() == QDialog::Accepted && dialog.line()) addLine(*dialog.line());
}

void RecipeFormScreen::editIngredientLine(std::size_t index)
{
    // The index must name a line that exists now: with three lines, 2 is the last one accepted and
    // 3 is ignored.
    if (!state_.ingredientItems() || index >= state_.lines().size()) return;
    IngredientLineDialog dialog(state_.ingredientItems(), state_.lines()[index], services_.currency, this);
    if (dialog.exec() == QDialog::Accepted && dialog.line()) replaceLine(index, *dialog.line());
}

// Nothing is redrawn here or in the two methods below; the table and the total follow the state's
// signals connected in the constructor.
void RecipeFormScreen::addLine(const RestaurantBomLine& line) { state_.addLine(line); }

void RecipeFormScreen::replaceLine(std::size_t index, const RestaurantBomLine& line)
{
    state_.replaceLine(index, line);
}

void RecipeFormScreen::deleteIngredientLine(std::size_t index) { state_.removeLine(index); }

void RecipeFormScreen::showSaving()
{
    // Both save buttons start the same save, so they are locked and released together. The bottom
    // one also swaps its text for an ellipsis while the state is busy.
    const bool saving = state_.isBusy();
    actions_.saveTop->setEnabled(!saving);
    total_.saveBottom->setEnabled(!saving);
    total_.saveBottom->setText(saving ? QStringLiteral("…") : L::in(this).recipeSaveButton().toUpper());
}

void RecipeFormScreen::saveRecipe()
{
    // The method is public and can be called past the locked buttons, so a call during a running
    // operation is dropped here too.
    if (state_.isBusy()) return;
    // An empty stop means that the recipe can be saved. A missing name is tested first and marks
    // its field; any other stop asks for a product.
    const std::optional<RecipeFormState::SaveStop> stop = state_.saveStop();
    if (stop == RecipeFormState::SaveStop::noName) {
        fields_.nameError->show();
        SnackBar::showColored(this, L::in(this).pleaseFillAllRequiredFields(), CatalogLook::kOrange);
        return;
    }
    // The name is present by now, so an error left from an earlier try is cleared even if the
    // product is still missing.
    fields_.nameError->hide();
    if (stop) {
        SnackBar::showMessage(this, L::in(this).pleaseSelectAProduct());
        return;
    }
    state_.save([this](const Outcome& outcome) {
        // After a failure the page stays open with its fields and lines, so the user can try
        // again.
        if (!outcome.ok()) {
            SnackBar::showColored(this, L::in(this).errorSavingRecipe(outcome.message), CatalogLook::kRed);
            return;
        }
        // Shown on the window because this page is about to close and would take the message with
        // it. saved() goes out before the close, while the sender is still open.
        SnackBar::showMessage(window(), L::in(this).recipeSavedSuccessfully());
        Q_EMIT saved();
        ManufacturingPageParts::closePage(this);
    });
}

void RecipeFormScreen::updateProductCost()
{
    // Only a stored recipe has an id and a stored total. As on every other way out of this method
    // without a write, costUpdateFinished() is emitted, so a listener never waits in vain.
    if (!state_.recipeId()) {
        SnackBar::showMessage(this, L::in(this).recipePleaseSaveFirst());
        Q_EMIT costUpdateFinished();
        return;
    }
    // The question names the total that is written: the stored one.
    state_.readStoredTotal([this](const Outcome& outcome) {
        // A failed call has a message to show; the other unsuccessful outcomes get the general
        // text below.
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
        // With a stored total of 10 and unsaved lines that bring the form to 12, the question
        // names 10, and the note about unsaved lines explains the difference.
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
    // Reached only after the user agreed. Whichever of the three messages is shown, the signal
    // follows it once.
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

void RecipeFormScreen::changeEvent(QEvent* event)
{
    // The event can arrive while build() is still running. The total label is made after the lines
    // card, so once it exists both can be drawn. During a read the spinner covers them and the
    // redraw is skipped.
    if (event->type() == QEvent::LayoutDirectionChange && total_.text && !state_.isLoading()) {
        showLines();
        showTotal();
    }
    // The base class gets every change event, handled above or not.
    QWidget::changeEvent(event);
}
