/*
 * Builds a strip of outlined buttons that scrolls sideways and remembers for each the name of the
 * screen it depends on. Buttons are made without text: retranslate() fills in the four product
 * actions, and the caller of add() sets the text of its own. showOffered() compares the remembered
 * names with the registered screens and has to be called again after a registration, as nothing
 * here listens for one.
 */
#include "ui/catalog/product_action_row.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_screens.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QPushButton>

ProductActionRow::ProductActionRow(QWidget* parent) : QScrollArea(parent)
{
    setProperty("plain", true);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* host = new QWidget(this);
    layout_ = new QHBoxLayout(host);
    layout_->setContentsMargins(24, 6, 24, 6);
    layout_->setSpacing(8);
    layout_->addStretch(1);
    setWidget(host);
    // A sample button's height plus 16: the row's margins use 12 of it (6 above, 6 below) and 4
    // are left over.
    setFixedHeight(QPushButton().sizeHint().height() + 16);
}

QPushButton* ProductActionRow::add(const char* objectName, const char* icon, const char* screen)
{
    auto* button = new QPushButton(widget());
    button->setObjectName(QString::fromLatin1(objectName));
    button->setProperty("outlined", true);
    button->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), 18, CatalogLook::kBlue));
    // Before the stretch that keeps the buttons at the leading edge.
    layout_->insertWidget(layout_->count() - 1, button);
    // Only the pointer to the name is kept, so `screen` must outlive the row, as a string literal
    // does.
    buttons_.emplace_back(button, screen);
    return button;
}

const ProductActionRow::ProductButtons& ProductActionRow::addProductButtons()
{
    product_.updateQuantity = add("updateQuantityButton", "inventory", ProductScreens::kStockAdjustment);
    product_.replenish = add("replenishButton", "shopping_cart", ProductScreens::kVendorBill);
    product_.printLabels = add("printLabelsButton", "print", ProductScreens::kLabelPreview);
    product_.addIngredient = add("addIngredientButton", "restaurant_menu", ProductScreens::kRecipes);
    return product_;
}

void ProductActionRow::retranslate()
{
    // The four pointers are set together, so the first tells whether addProductButtons() has run.
    if (!product_.updateQuantity) return;
    product_.updateQuantity->setText(AppLocalizations::in(this).productFormUpdateQuantity());
    product_.replenish->setText(AppLocalizations::in(this).productFormReplenish());
    product_.printLabels->setText(AppLocalizations::in(this).productFormPrintLabels());
    product_.addIngredient->setText(AppLocalizations::in(this).productFormAddIngredient());
}

void ProductActionRow::showOffered()
{
    // Stays false when there are no buttons or none is offered, and the whole row then hides.
    bool any = false;
    for (const auto& [button, screen] : buttons_) {
        const bool offered = ProductScreens::registered(QString::fromLatin1(screen));
        button->setVisible(offered);
        any = any || offered;
    }
    setVisible(any);
}
