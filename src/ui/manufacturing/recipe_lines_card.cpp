/*
 * Draws a recipe's ingredient lines as a grid that showLines clears and builds again from the
 * vector it is given. The constructor makes the lasting parts once: the heading, the table and the
 * empty note, of which showLines leaves one visible. The card keeps no copy of the lines. A row's
 * buttons know just its index, sent out through editAsked and deleteAsked, so an index holds only
 * for the vector last shown, and the owner has to call showLines again after changing its lines.
 */
#include "ui/manufacturing/recipe_lines_card.h"

#include "core/catalog/form_numbers.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/manufacturing/manufacturing_page_parts.h"
#include "ui/manufacturing/recipe_money.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* lineAction(QWidget* parent, const QString& name, const char* icon, const QColor& color, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setProperty("plain", true);
    button->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), 18, color));
    button->setToolTip(tip);
    return button;
}

}  // namespace

RecipeLinesCard::RecipeLinesCard(const CurrencyFormat& currency, QWidget* parent) : QFrame(parent), currency_(currency)
{
    using namespace LayoutBuilder;
    using L = AppLocalizations;
    using Parts = ManufacturingPageParts;
    setObjectName(QStringLiteral("ingredientsCard"));
    setProperty("card", true);
    add_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white), L::in(this).recipeAddLineButton(),
                           this);
    add_->setObjectName(QStringLiteral("addLineButton"));

    table_ = new QWidget(this);
    table_->setObjectName(QStringLiteral("linesTable"));
    grid_ = new QGridLayout(table_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(6);
    // Ingredient : quantity : unit price : cost = 3 : 1.5 : 1.5 : 1.5, actions 80 px.
    for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, c == 0 ? 6 : 3);
    // Column 4 keeps the default stretch of 0, so spare width goes to the four text columns. Their
    // ratios are doubled to 6 and 3 because a grid takes whole numbers.
    grid_->setColumnMinimumWidth(4, 80);

    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("linesEmptyState"));
    auto* emptyText = Parts::caption(L::in(this).noIngredientsAdded(), empty_, "secondary");
    emptyText->setAlignment(Qt::AlignCenter);
    Column{
        Aligned{MaterialIcons::label(empty_, QStringLiteral("inventory_2"), 48, CatalogLook::kGrey), Qt::AlignCenter},
        emptyText}
        .attachTo(empty_);
    Column{Row{Parts::caption(L::in(this).recipeIngredientsLabel(), this, "title"), Stretch{}, add_}, table_, empty_}
        .margins(16, 12, 16, 12)
        .spacing(8)
        .attachTo(this);
}

void RecipeLinesCard::showLines(const std::vector<RestaurantBomLine>& lines)
{
    using L = AppLocalizations;
    // Deleting a layout item leaves its widget alive, so the two are freed apart. The widget goes
    // through deleteLater because this call can come from inside a click on one of these very
    // buttons, by way of editAsked or deleteAsked, and the sender must outlive its own signal.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    table_->setVisible(!lines.empty());
    empty_->setVisible(lines.empty());
    if (lines.empty()) return;
    const auto header = [this](int column, const QString& text) {
        QLabel* label = ManufacturingPageParts::caption(text, table_, "fieldLabel");
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid_->addWidget(label, 0, column);
    };
    header(0, L::in(this).ingredient());
    header(1, L::in(this).quantity());
    header(2, L::in(this).unitPrice());
    header(3, L::in(this).productFormCost());
    header(4, L::in(this).actions());
    for (std::size_t i = 0; i < lines.size(); ++i) addRow(i, lines[i]);
    LeadingAlignment::apply(table_);
}

void RecipeLinesCard::addRow(std::size_t i, const RestaurantBomLine& line)
{
    using namespace LayoutBuilder;
    using L = AppLocalizations;
    const int row = static_cast<int>(i) + 1;
    const auto cell = [this, row](int column, const QString& text) {
        auto* label = new QLabel(text, table_);
        // An ingredient name that looks like markup is shown as typed.
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("lineCell_%1_%2").arg(row - 1).arg(column));
        grid_->addWidget(label, row, column);
        return label;
    };
    cell(0, line.ingredientName.value_or(L::in(this).unknown()))->setWordWrap(true);
    // Only the number is set left to right; the unit follows outside it and takes the direction of
    // the text around it. A line with no uomName reads "unit" in every language.
    cell(1, BidiText::leftToRightIn(this, FormNumbers::text(line.quantity)) + QLatin1Char(' ') +
                line.uomName.value_or(QStringLiteral("unit")));
    cell(2, recipeMoney(currency_, line.ingredientPrice, this));
    cell(3, recipeMoney(currency_, line.lineCost(), this))
        ->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(CatalogLook::css(CatalogLook::kGreen)));
    auto* actions = new QWidget(table_);
    QToolButton* edit = lineAction(actions, QStringLiteral("editLineButton_%1").arg(i), "edit", CatalogLook::kBlue,
                                   L::in(this).paymentMethodsEdit());
    // The index is captured by value, since the click comes long after addRow has returned.
    connect(edit, &QToolButton::clicked, this, [this, i] { Q_EMIT editAsked(i); });
    QToolButton* remove = lineAction(actions, QStringLiteral("deleteLineButton_%1").arg(i), "delete", CatalogLook::kRed,
                                     L::in(this).productTemplatesDelete());
    connect(remove, &QToolButton::clicked, this, [this, i] { Q_EMIT deleteAsked(i); });
    Row{edit, remove}.noMargins().spacing(0).attachTo(actions);
    grid_->addWidget(actions, row, 4);
}
