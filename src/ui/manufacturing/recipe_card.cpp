/*
 * Shows one recipe as a clickable card: icon, name, product and menu button on top, then a divider
 * and a row of chips for category, ingredients and cost. The constructor builds it all and sets
 * the texts once. The card changes nothing about the recipe itself; it emits opened for a click
 * and actionChosen with an action's key for a menu entry, and leaves the work to whoever is
 * connected.
 */
#include "ui/manufacturing/recipe_card.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/recipe_money.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// Read as a QRgb, whose alpha byte QColor ignores: red 0x9C, green 0x27, blue 0xB0, opaque. The
// paler chip background comes from the 0.12 passed to css.
const QColor kRecipePurple(0xFF9C27B0);

// A chip of the card: an icon and a text in one colour on its tint.
QWidget* recipeChip(const QString& icon, const QString& text, const QColor& color, const QString& name, QWidget* parent)
{
    auto* chip = new QFrame(parent);
    chip->setObjectName(name);
    // QLabel derives from QFrame, so a bare QFrame rule would also give the icon and text inside
    // their own tinted, rounded box. The object name limits it to the chip, so it must be usable
    // as a style sheet id.
    chip->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }").arg(name, CatalogLook::css(color, 0.12)));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(4);
    row->addWidget(MaterialIcons::label(chip, icon, 16, color));
    auto* label = new QLabel(text, chip);
    // The text label gets a name derived from its chip's: costChip holds costChipText.
    label->setObjectName(name + QStringLiteral("Text"));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(CatalogLook::css(color)));
    row->addWidget(label);
    return chip;
}

}  // namespace

RecipeCard::RecipeCard(const RestaurantBom& recipe, const CurrencyFormat& currency, QWidget* parent)
    : QFrame(parent),
      recipe_(recipe)
{
    setProperty("card", true);
    setObjectName(QStringLiteral("recipeCard"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 8, 12);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("restaurant"), 24, CatalogLook::kOrange));
    icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(CatalogLook::css(CatalogLook::kOrange, 0.12)));
    top->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* title = new QLabel(recipe_.name, this);
    title->setObjectName(QStringLiteral("recipeName"));
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold; background: transparent;"));
    names->addWidget(title);
    auto* product = new QLabel(recipe_.productName.value_or(L::in(this).noProduct()), this);
    product->setObjectName(QStringLiteral("recipeProduct"));
    product->setTextFormat(Qt::PlainText);
    product->setProperty("role", QStringLiteral("secondary"));
    names->addWidget(product);
    top->addLayout(names, 1);
    menu_ = new QToolButton(this);
    menu_->setObjectName(QStringLiteral("recipeMenuButton"));
    menu_->setProperty("plain", true);
    menu_->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), 20, CatalogLook::kGrey));
    // The button has no action of its own; pressing it opens the menu at once. It handles its own
    // mouse events, so using the menu does not also open the recipe.
    menu_->setPopupMode(QToolButton::InstantPopup);
    // Hides the small arrow Qt draws on a button with a menu, leaving only the icon.
    menu_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto* menu = new QMenu(menu_);
    // Adds one entry. value serves both as the action's object name and as the key sent by
    // actionChosen, so receivers do not depend on the translated text. The connection keeps the
    // bare pointer, so value must outlive the card, as the string literals below do.
    const auto item = [this, menu](const char* value, const QString& iconName, const QColor& color,
                                   const QString& text) {
        QAction* action = menu->addAction(MaterialIcons::icon(iconName, 18, color), text);
        action->setObjectName(QString::fromLatin1(value));
        connect(action, &QAction::triggered, this, [this, value] { Q_EMIT actionChosen(QString::fromLatin1(value)); });
    };
    item("update_cost", QStringLiteral("update"), CatalogLook::kBlue, L::in(this).updateProductCost());
    item("duplicate", QStringLiteral("content_copy"), CatalogLook::kGrey, L::in(this).duplicate());
    item("delete", QStringLiteral("delete"), CatalogLook::kRed, L::in(this).productTemplatesDelete());
    menu_->setMenu(menu);
    top->addWidget(menu_, 0, Qt::AlignTop);
    column->addLayout(top);

    auto* divider = new QFrame(this);
    divider->setProperty("surface", QStringLiteral("divider"));
    divider->setFixedHeight(1);
    column->addWidget(divider);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // A missing category and an empty one both show as uncategorized; value_or alone would let the
    // empty one through as a blank chip.
    chips->addWidget(recipeChip(
        QStringLiteral("category"),
        recipe_.categoryName && !recipe_.categoryName->isEmpty() ? *recipe_.categoryName : L::in(this).uncategorized(),
        kRecipePurple, QStringLiteral("categoryChip"), this));
    // This stretch and the equal one below share the spare width, so with 100 pixels left each gap
    // grows by 50 and the outer chips sit at the card's edges.
    chips->addStretch(1);
    // Counts recipe lines, so an ingredient entered on two lines counts as 2.
    const auto count = static_cast<qint64>(recipe_.lines.size());
    chips->addWidget(recipeChip(QStringLiteral("inventory_2"), AppLocalizations::in(this).ingredientsCount(count),
                                CatalogLook::kOrange, QStringLiteral("ingredientsChip"), this));
    chips->addStretch(1);
    chips->addWidget(recipeChip(QStringLiteral("payments"), recipeMoney(currency, recipe_.totalCost, this),
                                CatalogLook::kGreen, QStringLiteral("costChip"), this));
    column->addLayout(chips);
    LeadingAlignment::apply(this);
}

void RecipeCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt delivers the release to the widget that was pressed even when the pointer has left it, so
    // the rect test lets a user cancel by dragging off. On a card 300 wide, a release at x = 310
    // opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT opened();
    // Runs after opened was emitted, so a directly connected slot must not delete the card at
    // once; deleteLater is fine.
    QFrame::mouseReleaseEvent(event);
}
