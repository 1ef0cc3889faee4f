/*
 * Builds a modal form for one recipe line and keeps the shown price and cost in step with the
 * input. The widgets hold the typed quantity and note, while form_ holds the ingredient and works
 * out the price, the cost and the finished line. Picking an ingredient updates form_ first and the
 * labels after it; typing a quantity refreshes the costs. Save checks the quantity, then the
 * ingredient, stores the line in result_ and accepts, while Cancel sets no result.
 */
#include "ui/manufacturing/ingredient_line_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/recipe_item_picker_dialog.h"
#include "ui/manufacturing/recipe_money.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// A read-only value with its icon: the unit price and the line cost.
QWidget* ingredientValueRow(const QString& icon, const QString& caption, QLabel*& value, QWidget* parent)
{
    using namespace LayoutBuilder;
    // The value label goes back through the reference parameter, so the constructor can name it
    // and showCosts can fill it later; the returned frame is the whole row.
    auto* row = new QFrame(parent);
    row->setProperty("surface", QStringLiteral("panel"));
    QLabel* mark = MaterialIcons::label(row, icon, 20, CatalogLook::kGrey);
    auto* label = new QLabel(caption, row);
    label->setProperty("role", QStringLiteral("secondary"));
    value = new QLabel(row);
    value->setTextFormat(Qt::PlainText);
    Row{mark, label, Stretch{}, value}.margins(12, 8, 12, 8).attachTo(row);
    return row;
}

}  // namespace

// The dialog keeps a reference to currency, so that object must outlive it. The ingredients and
// the line are moved in and belong to the dialog.
IngredientLineDialog::IngredientLineDialog(RecipeItemListing::Items ingredients, std::optional<RestaurantBomLine> line,
                                           const CurrencyFormat& currency, QWidget* parent)
    : QDialog(parent),
      ingredients_(std::move(ingredients)),
      currency_(currency),
      form_(std::move(line))
{
    using namespace LayoutBuilder;
    setObjectName(QStringLiteral("ingredientLineDialog"));
    CatalogLook::followTheme(this, objectName(), true);
    setModal(true);
    setWindowTitle(form_.isEditing() ? L::in(this).editIngredient() : L::in(this).productFormAddIngredient());
    setMinimumWidth(460);

    auto* title = new QLabel(windowTitle(), this);
    title->setTextFormat(Qt::PlainText);
    title->setProperty("role", QStringLiteral("title"));
    // Must run before the layout below, which places the widgets it creates.
    buildFields();
    QWidget* unitPriceRow = ingredientValueRow(QStringLiteral("payments"), L::in(this).unitPrice(), unitPrice_, this);
    unitPrice_->setObjectName(QStringLiteral("unitPriceText"));
    // The row is kept as well as its label, because showCosts hides the icon and caption together
    // with the amount.
    lineCostRow_ = ingredientValueRow(QStringLiteral("calculate"), L::in(this).lineCost(), lineCost_, this);
    lineCost_->setObjectName(QStringLiteral("lineCostText"));
    lineCost_->setStyleSheet(
        QStringLiteral("font-weight: bold; color: %1;").arg(CatalogLook::css(CatalogLook::kGreen)));
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(QStringLiteral("noteField"));
    note_->setPlaceholderText(L::in(this).recipeNoteExampleHint());
    // Room for two lines of text in the current font plus 20 pixels: a line spacing of 17 gives
    // 54.
    note_->setFixedHeight(note_->fontMetrics().lineSpacing() * 2 + 20);
    // Tab moves on to the next field instead of typing a tab into the note.
    note_->setTabChangesFocus(true);
    Column{title,
           CatalogLook::fieldLabel(L::in(this).ingredientRequired(), this),
           ingredient_,
           Space{6},
           CatalogLook::fieldLabel(L::in(this).quantityRequired(), this),
           Row{Stretched{quantity_, 1}, unit_},
           quantityError_,
           Space{6},
           unitPriceRow,
           lineCostRow_,
           Space{6},
           CatalogLook::fieldLabel(L::in(this).noteOptional(), this),
           note_,
           buildButtons()}
        .margins(24, 20, 24, 16)
        .spacing(6)
        .attachTo(this);
    // Setting the quantity fires textChanged and so showCosts, which writes to the price and cost
    // labels. They must therefore exist by now.
    if (form_.isEditing()) {
        quantity_->setText(form_.openingQuantity());
        note_->setPlainText(form_.openingNote());
    }
    // Needed for a new line too: its quantity stays empty, so no textChanged has filled the labels
    // yet.
    showIngredient();
    showCosts();
}

void IngredientLineDialog::buildFields()
{
    ingredient_ = new QPushButton(this);
    ingredient_->setObjectName(QStringLiteral("ingredientField"));
    ingredient_->setProperty("outlined", true);
    ingredient_->setIcon(MaterialIcons::icon(QStringLiteral("arrow_drop_down"), 20, CatalogLook::kGrey));
    // A button draws its icon at the leading side of its text. Giving it the opposite direction to
    // the dialog's puts the arrow at the trailing end, as in a drop-down: on the right in a
    // left-to-right dialog. The direction is read once, when the field is built.
    ingredient_->setLayoutDirection(layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
    connect(ingredient_, &QPushButton::clicked, this, &IngredientLineDialog::showIngredientPicker);
    quantity_ = new QLineEdit(this);
    quantity_->setObjectName(QStringLiteral("quantityField"));
    quantity_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    unit_ = new QLabel(this);
    unit_->setObjectName(QStringLiteral("quantityUnit"));
    unit_->setTextFormat(Qt::PlainText);
    unit_->setProperty("role", QStringLiteral("secondary"));
    quantityError_ = new QLabel(this);
    quantityError_->setObjectName(QStringLiteral("quantityError"));
    quantityError_->setProperty("role", QStringLiteral("error"));
    // Hidden until saveIngredientLine finds a problem with the quantity.
    quantityError_->hide();
    connect(quantity_, &QLineEdit::textChanged, this, &IngredientLineDialog::showCosts);
}

QDialogButtonBox* IngredientLineDialog::buildButtons()
{
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(L::in(this).cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("outlined", true);
    // The box's own accepted signal is left unconnected. Tying it to accept would close the dialog
    // without the checks.
    save_ = buttons->addButton(L::in(this).paymentMethodFormSave(), QDialogButtonBox::AcceptRole);
    save_->setObjectName(QStringLiteral("saveLineButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Save checks first: the dialog closes only with a line.
    connect(save_, &QPushButton::clicked, this, &IngredientLineDialog::saveIngredientLine);
    return buttons;
}

void IngredientLineDialog::showIngredientPicker()
{
    // exec blocks until the picker closes, so it can live on the stack. Leaving it without a
    // choice keeps the present ingredient.
    RecipeItemPickerDialog picker(RecipeItemPickerDialog::Kind::ingredient, ingredients_, currency_, this);
    if (picker.exec() == QDialog::Accepted && picker.chosen()) takeIngredient(*picker.chosen());
}

void IngredientLineDialog::takeIngredient(const RecipeItem& item)
{
    // The form comes first, since the name, unit, price and cost shown next are read from it. The
    // typed quantity stays and is costed again for the new ingredient.
    form_.takeIngredient(item);
    showIngredient();
    showCosts();
}

void IngredientLineDialog::showIngredient()
{
    const bool chosen = form_.hasIngredient();
    // Without an ingredient the button shows a grey prompt. An ingredient that has no name gives
    // an empty text, not the prompt.
    ingredient_->setText(
        LiteralText::of(chosen ? form_.ingredientName().value_or(QString()) : L::in(this).selectIngredient()));
    ingredient_->setProperty("placeholder", !chosen);
    // The empty style sheet takes the prompt's grey away again once an ingredient is chosen.
    ingredient_->setStyleSheet(chosen ? QString()
                                      : QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kGrey)));
    unit_->setText(form_.unitName());
}

void IngredientLineDialog::showCosts()
{
    unitPrice_->setText(recipeMoney(currency_, form_.price(), this));
    // The raw text goes to the form, which returns no cost when it cannot work one out. The row is
    // then hidden, so an earlier amount is not left on view beside a changed quantity.
    const std::optional<double> cost = form_.lineCost(quantity_->text());
    lineCostRow_->setVisible(cost.has_value());
    if (cost) lineCost_->setText(recipeMoney(currency_, *cost, this));
}

void IngredientLineDialog::saveIngredientLine()
{
    const QString text = quantity_->text();
    // The quantity is checked before the ingredient, so when both are wrong the user is told about
    // the quantity alone. A missing quantity and an unreadable one get different messages.
    const IngredientLineForm::QuantityProblem problem = IngredientLineForm::quantityProblem(text);
    if (problem != IngredientLineForm::QuantityProblem::none) {
        quantityError_->setText(problem == IngredientLineForm::QuantityProblem::missing
                                    ? L::in(this).pleaseEnterQuantity()
                                    : L::in(this).pleaseEnterValidNumber());
        quantityError_->show();
        // The dialog stays open with the input untouched, and the message remains until a later
        // Save passes this check.
        return;
    }
    quantityError_->hide();
    if (!form_.hasIngredient()) {
        SnackBar::showColored(this, L::in(this).pleaseSelectAnIngredient(), CatalogLook::kOrange);
        return;
    }
    // Stored before accept, so a caller woken by the dialog's closing already finds the result in
    // line().
    result_ = form_.line(text, note_->toPlainText());
    accept();
}
