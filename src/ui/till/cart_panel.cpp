/*
 * Builds the selling screen's cart column once in the constructor and afterwards only updates its
 * widgets from the state. User input leaves through the hooks or, for the order tabs and the fee
 * text, straight into the state; the panel doesn't subscribe to the state's changes itself, so
 * refresh() has to be called after them. retranslate() sets the texts that depend on the language
 * alone and ends in refresh(), which does the rest. The cart lines and the customer area can each
 * be replaced by another widget, and linesView_ and defaultChip_ record whether the default is
 * still in use.
 */
#include "ui/till/cart_panel.h"

#include "core/l10n/app_localizations.h"
#include "core/partners/partner_with_address.h"
#include "core/settings/currency_format.h"
#include "core/till/vaxel_pos_screen_state.h"
#include "ui/till/compact_button.h"
#include "ui/till/till_hooks.h"
#include "ui/till/till_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/style_property.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString amount(const QString& symbol, double value)
{
    return symbol + QLatin1Char(' ') + CurrencyFormat::amountText(value);
}

// Plain text format keeps a product or customer name that contains markup, such as "<b>", from
// being rendered as rich text.
QLabel* plainLabel(QWidget* parent, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The name, then the sum on its own line, which reads left to right in either direction.
QString lineText(const PosOrderLine& line, const QWidget* where)
{
    return line.productName + QLatin1Char('\n') +
           BidiText::leftToRightIn(where, QString::number(line.qty) + QStringLiteral(" × ") +
                                              CurrencyFormat::amountText(line.priceUnit) + QStringLiteral(" = ") +
                                              CurrencyFormat::amountText(line.priceSubtotalIncl));
}

void setActive(QToolButton* key, bool active) { StyleProperty::set(key, "active", active); }

// One tab per order, "name(n)", the current one chosen.
void refreshTabs(QTabBar* tabs, const VaxelPOSScreenState& state)
{
    const auto& orders = state.orders();
    tabs->setVisible(!orders.empty());
    // Adding, removing and selecting tabs can emit currentChanged; a redraw must not look like a
    // choice made by the user.
    const QSignalBlocker blocker(tabs);
    while (tabs->count() > static_cast<int>(orders.size())) tabs->removeTab(tabs->count() - 1);
    // Tabs are matched to orders by position: with two tabs and three orders, the first two are
    // retitled where their label differs and a third is added. Removing an order from the middle
    // therefore shifts the labels and drops the last tab.
    for (std::size_t i = 0; i < orders.size(); ++i) {
        // The order's name and count as written ("&" included), in the direction of the name
        // whatever the screen's: a name of digits and dashes reads left to right.
        const QString label = LiteralText::of(BidiText::ownDirectionIn(
            tabs, orders[i].name + QLatin1Char('(') + QString::number(orders[i].lines.size()) + QLatin1Char(')')));
        const int index = static_cast<int>(i);
        if (index >= tabs->count()) {
            tabs->addTab(label);
        } else if (tabs->tabText(index) != label) {
            tabs->setTabText(index, label);
        }
    }
    if (!orders.empty() && tabs->currentIndex() != state.currentOrderIndex())
        tabs->setCurrentIndex(state.currentOrderIndex());
}

// The price and discount keys in the currency, and the key of the mode marked.
void refreshModeKeys(const CartPanel& panel, const VaxelPOSScreenState& state)
{
    // The three keys are used without a null check, so buildNumpad() must have run before the
    // first refresh.
    QToolButton* qty = panel.modeKey(QStringLiteral("qty"));
    QToolButton* price = panel.modeKey(QStringLiteral("price"));
    QToolButton* discount = panel.modeKey(QStringLiteral("discount"));
    // An empty symbol in the currency format falls back to "$", so that the key never shows its
    // shortcut alone.
    const QString formatSymbol = state.services().currency.symbol();
    price->setText((formatSymbol.isEmpty() ? QStringLiteral("$") : formatSymbol) + QStringLiteral("  F6"));
    discount->setText(
        (state.discountType() == QLatin1String("percent") ? QStringLiteral("%") : state.currencySymbol()) +
        QStringLiteral("  F7"));
    setActive(qty, state.inputMode() == QLatin1String("qty"));
    setActive(price, state.inputMode() == QLatin1String("price"));
    setActive(discount, state.inputMode() == QLatin1String("discount"));
}

// Pay, or complete for delivery; greyed while there is nothing to pay.
void refreshPayButton(QPushButton* pay, const VaxelPOSScreenState& state, bool canPay)
{
    const TillLook look = TillLook::current();
    pay->setEnabled(canPay);
    if (state.isDelivery()) {
        pay->setIcon(MaterialIcons::icon(QStringLiteral("delivery_dining"), 22, look.onButton));
        pay->setText(AppLocalizations::in(pay).completeForDelivery());
    } else {
        pay->setIcon(QIcon());
        pay->setText(AppLocalizations::in(pay).payNow());
    }
    // Being disabled takes precedence over delivery: an empty delivery order gets the disabled
    // colour, though its text and icon are still those for delivery.
    const QColor background = !canPay ? look.disabled : state.isDelivery() ? look.delivery : look.sale;
    // The rule selects by object name, so it works only while the button is called "tillPay", as
    // the constructor names it.
    pay->setStyleSheet(QStringLiteral("QPushButton#tillPay { background: %1; }").arg(background.name()));
}

}  // namespace

// Widgets are added in the order they appear from top to bottom. The connections use the state as
// their context object, so they end when the state is destroyed.
CartPanel::CartPanel(VaxelPOSScreenState& state, TillHooks& hooks, QWidget* parent)
    : QFrame(parent),
      state_(state),
      hooks_(hooks)
{
    setObjectName(QStringLiteral("tillPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);

    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setDrawBase(false);
    // tabBarClicked also reports a tap on the tab that is already current, which currentChanged
    // would not. A tap beside the tabs arrives as -1 and is ignored.
    connect(tabs_, &QTabBar::tabBarClicked, &state_, [this](int index) {
        if (index < 0) return;
        state_.tapOrderTab(index);
        state_.selectOrder(index);
    });
    column->addWidget(tabs_);

    cart_ = new QStackedWidget(this);
    emptyCart_ = plainLabel(cart_);
    emptyCart_->setAlignment(Qt::AlignCenter);
    emptyCart_->setObjectName(QStringLiteral("tillMuted"));
    lines_ = new QListWidget(cart_);
    lines_->setFrameShape(QFrame::NoFrame);
    lines_->setFocusPolicy(Qt::NoFocus);
    connect(lines_, &QListWidget::itemClicked, &state_, [this](QListWidgetItem* item) {
        const int row = lines_->row(item);
        if (hooks_.lineTapped) hooks_.lineTapped(row);
    });
    cart_->addWidget(emptyCart_);
    cart_->addWidget(lines_);
    // linesView_ equal to lines_ means that the default list is in use; refreshCart() and
    // setCartLinesView() both test for this.
    linesView_ = lines_;
    column->addWidget(cart_, 1);

    // Takes the label pointers by reference, so that one call both fills the two members and lays
    // out the row. The row is returned for the caller that needs to hide it, which is the delivery
    // fee.
    auto addRow = [&](QLabel*& label, QLabel*& value) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        label = plainLabel(row);
        value = plainLabel(row);
        layout->addWidget(label);
        layout->addStretch();
        layout->addWidget(value);
        column->addWidget(row);
        return row;
    };
    addRow(taxesLabel_, taxes_);
    feeRow_ = addRow(feeLabel_, fee_);
    addRow(totalLabel_, total_);
    total_->setObjectName(QStringLiteral("tillTotal"));
    totalLabel_->setObjectName(QStringLiteral("tillTotal"));

    column->addWidget(buildToolRow());
    // The customer area has a layout of its own, so that a replacement lands in the same place
    // between the tool row and the numpad.
    customerSlot_ = new QVBoxLayout;
    customerSlot_->setContentsMargins(0, 0, 0, 0);
    customerArea_ = buildDefaultCustomerChip();
    customerSlot_->addWidget(customerArea_);
    column->addLayout(customerSlot_);
    column->addWidget(buildNumpad());

    pay_ = new QPushButton(this);
    pay_->setObjectName(QStringLiteral("tillPay"));
    connect(pay_, &QPushButton::clicked, &state_, [this] {
        if (hooks_.pay) hooks_.pay();
    });
    column->addWidget(pay_);

    // Has to come last: it ends in refresh(), which touches the tabs, the rows, the tool row, the
    // customer chip, the numpad and the pay button.
    retranslate();
}

QWidget* CartPanel::buildToolRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    customerButton_ = new CompactButton(QStringLiteral("person"), QStringLiteral("F4"), row);
    connect(customerButton_, &QToolButton::clicked, &state_, [this] {
        if (hooks_.selectCustomer) hooks_.selectCustomer();
    });
    notesButton_ = new CompactButton(QStringLiteral("note"), QString(), row);
    deliverySwitch_ = new CompactButton(QString(), QStringLiteral("F8"), row);
    connect(deliverySwitch_, &QToolButton::clicked, &state_, [this] {
        if (hooks_.toggleDelivery) hooks_.toggleDelivery();
    });
    feeField_ = new QLineEdit(row);
    feeField_->setObjectName(QStringLiteral("tillDeliveryFee"));
    feeField_->setFixedWidth(80);
    feeField_->setAlignment(Qt::AlignCenter);
    feeField_->setValidator(new QDoubleValidator(0, 1e9, 2, feeField_));
    // textEdited is emitted for the user's typing but not for setText(), so refresh() can write to
    // the field without the text coming back into the state as an edit.
    connect(feeField_, &QLineEdit::textEdited, &state_,
            [this](const QString& text) { state_.setDeliveryFeeText(text); });
    // Typing updates the state at once; the hook runs only when the entry is finished, by Return
    // or by leaving the field.
    connect(feeField_, &QLineEdit::editingFinished, &state_, [this] {
        if (hooks_.deliveryFeeEdited) hooks_.deliveryFeeEdited();
    });
    actions_ = new QToolButton(row);
    actions_->setAutoRaise(true);
    actions_->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), 20, TillLook::current().text));
    actions_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(actions_);
    // The menu is emptied and filled anew each time it opens, so its entries can follow the state
    // of that moment and don't pile up.
    connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        menu->clear();
        if (hooks_.fillActionsMenu) hooks_.fillActionsMenu(*menu);
    });
    actions_->setMenu(menu);
    layout->addWidget(customerButton_);
    layout->addWidget(notesButton_);
    layout->addWidget(deliverySwitch_);
    layout->addWidget(feeField_);
    layout->addStretch();
    layout->addWidget(actions_);
    return row;
}

QWidget* CartPanel::buildDefaultCustomerChip()
{
    auto* chip = new QFrame(this);
    chip->setObjectName(QStringLiteral("tillPanel"));
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(8, 4, 4, 4);
    auto* icon = new QLabel(chip);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("person"), 20, TillLook::current().text));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    chipName_ = plainLabel(chip);
    QFont bold = chipName_->font();
    bold.setBold(true);
    chipName_->setFont(bold);
    chipPhone_ = plainLabel(chip);
    chipPhone_->setObjectName(QStringLiteral("tillMuted"));
    chipAddress_ = plainLabel(chip);
    QFont italic = chipAddress_->font();
    italic.setItalic(true);
    chipAddress_->setFont(italic);
    texts->addWidget(chipName_);
    texts->addWidget(chipPhone_);
    texts->addWidget(chipAddress_);
    auto* clear = new QToolButton(chip);
    clear->setObjectName(QStringLiteral("tillClearCustomer"));
    clear->setAutoRaise(true);
    clear->setIcon(MaterialIcons::icon(QStringLiteral("close"), 16, TillLook::current().secondaryText));
    connect(clear, &QToolButton::clicked, &state_, [this] {
        // A set hook takes over the clearing entirely; the state is changed directly only when
        // there is none.
        if (hooks_.clearCustomer)
            hooks_.clearCustomer();
        else
            state_.setSelectedPartner(std::nullopt);
        // Put off to the next pass of the event loop, so that the click is fully handled before
        // the focus is asked to move.
        QTimer::singleShot(0, &state_, [this] { Q_EMIT state_.focusSearchRequested(); });
    });
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    layout->addWidget(clear);
    return chip;
}

// Null is accepted and leaves the slot empty. The old area is deleted later rather than at once,
// since the call may come from one of its own signals. The new area must not be the current one,
// which is about to be deleted.
void CartPanel::setCustomerArea(QWidget* area)
{
    if (customerArea_) customerArea_->deleteLater();
    customerArea_ = area;
    // The chip's labels go with the chip; from here on refreshCustomerChip() returns before it
    // reaches them.
    defaultChip_ = false;
    if (area) customerSlot_->addWidget(area);
}

// The default list is never deleted, only hidden behind the new page, so cartLines() stays valid;
// an earlier replacement is deleted. The closing refresh() brings the new view to the front if the
// order has lines.
void CartPanel::setCartLinesView(QWidget* view)
{
    if (!view) return;
    cart_->addWidget(view);
    if (linesView_ != lines_) linesView_->deleteLater();
    linesView_ = view;
    refresh();
}

void CartPanel::refreshCustomerChip()
{
    if (!defaultChip_ || !customerArea_) return;
    const auto& selected = state_.selectedPartner();
    customerArea_->setVisible(selected.has_value());
    if (!selected) return;
    // Both kinds of customer share the same three labels, so each branch sets the visibility of
    // phone and address again; otherwise the previous customer's choice would remain.
    if (const auto* withAddress = std::get_if<PartnerWithAddress>(&*selected)) {
        chipName_->setText(withAddress->partner.name);
        chipPhone_->setText(withAddress->partner.phone.value_or(QString()));
        chipPhone_->setVisible(true);
        chipAddress_->setText(QStringLiteral("📍 ") + withAddress->address.label);
        chipAddress_->setVisible(true);
    } else {
        // std::get throws on any other alternative, so a new kind of customer in the variant needs
        // a branch of its own before this one.
        const auto& partner = std::get<Partner>(*selected);
        chipName_->setText(partner.name);
        chipPhone_->setText(partner.phone.value_or(QString()));
        // A missing or empty phone number hides its row here, whereas a customer with an address
        // keeps the row.
        chipPhone_->setVisible(partner.phone.has_value() && !partner.phone->isEmpty());
        chipAddress_->setVisible(false);
    }
}

QWidget* CartPanel::buildNumpad()
{
    auto* pad = new QWidget(this);
    pad->setObjectName(QStringLiteral("tillNumpad"));
    // A keypad keeps its order in a right-to-left interface: 7 8 9 from the
    // left, as on every calculator and card terminal.
    pad->setLayoutDirection(Qt::LeftToRight);
    numpad_ = pad;
    auto* grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    // Each key made here, mode keys and backspace included, joins keys_, which resizeEvent() goes
    // through for the height and digitKey() for the lookup.
    auto key = [&](const QString& text) {
        auto* button = new QToolButton(pad);
        button->setObjectName(QStringLiteral("tillKey"));
        button->setText(text);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        keys_.append(button);
        return button;
    };
    qtyKey_ = key(QString());
    priceKey_ = key(QString());
    discountKey_ = key(QString());
    discountKey_->setIcon(MaterialIcons::icon(QStringLiteral("sell"), 16, TillLook::current().text));
    discountKey_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* backspace = key(QString());
    backspace->setIcon(MaterialIcons::icon(QStringLiteral("backspace"), 18, TillLook::current().text));
    connect(qtyKey_, &QToolButton::clicked, &state_, [this] {
        if (hooks_.numpadMode) hooks_.numpadMode(QStringLiteral("qty"));
    });
    connect(priceKey_, &QToolButton::clicked, &state_, [this] {
        if (hooks_.numpadMode) hooks_.numpadMode(QStringLiteral("price"));
    });
    // A tap enters discount mode, or in it switches percent and amount; a
    // long press switches them too.
    auto* hold = new QTimer(discountKey_);
    hold->setSingleShot(true);
    hold->setInterval(500);
    // The flag is shared because the three handlers below outlive this function and must see the
    // same value.
    auto longPressed = std::make_shared<bool>(false);
    connect(discountKey_, &QToolButton::pressed, hold, [hold, longPressed] {
        *longPressed = false;
        hold->start();
    });
    connect(hold, &QTimer::timeout, &state_, [this, longPressed] {
        *longPressed = true;
        if (hooks_.toggleDiscountType) hooks_.toggleDiscountType();
    });
    // A click also follows the release of a long press. Released after 200 ms, the timer is
    // stopped before it fires and the tap counts; held for 700 ms, the type was switched at 500 ms
    // and the click must be swallowed, or it would switch the type straight back.
    connect(discountKey_, &QToolButton::clicked, &state_, [this, hold, longPressed] {
        hold->stop();
        if (*longPressed) return;
        if (state_.inputMode() == QLatin1String("discount")) {
            if (hooks_.toggleDiscountType) hooks_.toggleDiscountType();
        } else if (hooks_.numpadMode) {
            hooks_.numpadMode(QStringLiteral("discount"));
        }
    });
    connect(backspace, &QToolButton::clicked, &state_, [this] {
        if (hooks_.numpadBackspace) hooks_.numpadBackspace();
    });
    grid->addWidget(qtyKey_, 0, 0);
    grid->addWidget(priceKey_, 0, 1);
    grid->addWidget(discountKey_, 0, 2);
    grid->addWidget(backspace, 0, 3);
    const QStringList rows[] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"+/-", "0", "."}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            const QString text = rows[r][c];
            // "+/-" reads as written in either direction.
            auto* button = key(BidiText::leftToRight(text));
            // The plain text is kept as a property because the visible text may carry direction
            // marks; digitKey() compares with the property.
            button->setProperty("numpadKey", text);
            connect(button, &QToolButton::clicked, &state_, [this, text] {
                if (hooks_.numpadKey) hooks_.numpadKey(text);
            });
            // Row 0 holds the mode keys, hence r + 1. The third key of each row spans two columns
            // to fill the grid's four: "9" sits in row 1 and covers columns 2 and 3, below
            // discount and backspace.
            grid->addWidget(button, r + 1, c, 1, c == 2 ? 2 : 1);
        }
    }
    return pad;
}

// The keys and the pay button grow with the panel, so that a short window
// leaves the cart its room.
void CartPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Integer division, then limits: a panel 510 high gives keys of 30 and a pay button of 42; at
    // 400 the results 23 and 33 are raised to 26 and 40; from 680 up both stay at 40 and 56.
    const int key = std::clamp(height() / 17, 26, 40);
    for (QToolButton* button : keys_) button->setFixedHeight(key);
    pay_->setFixedHeight(std::clamp(height() / 12, 40, 56));
}

QToolButton* CartPanel::digitKey(const QString& key) const
{
    for (QToolButton* button : keys_)
        if (button->property("numpadKey").toString() == key) return button;
    return nullptr;
}

QToolButton* CartPanel::modeKey(const QString& mode) const
{
    if (mode == QLatin1String("qty")) return qtyKey_;
    if (mode == QLatin1String("price")) return priceKey_;
    if (mode == QLatin1String("discount")) return discountKey_;
    return nullptr;
}

// To be called after a change of language. Texts that mix language and state, such as those of the
// delivery switch and the pay button, are left to refresh().
void CartPanel::retranslate()
{
    taxesLabel_->setText(AppLocalizations::in(this).taxes());
    feeLabel_->setText(QStringLiteral("🚚 ") + AppLocalizations::in(this).deliveryFee());
    totalLabel_->setText(AppLocalizations::in(this).total());
    customerButton_->setLabel(AppLocalizations::in(this).customer());
    notesButton_->setLabel(AppLocalizations::in(this).notes());
    feeField_->setPlaceholderText(AppLocalizations::in(this).tillDeliveryFeeHint());
    qtyKey_->setText(AppLocalizations::in(this).qtyAbbr() + QStringLiteral("  F5"));
    refresh();
}

void CartPanel::refresh()
{
    const auto& orders = state_.orders();
    const bool hasOrders = !orders.empty();
    const QString symbol = state_.currencySymbol();
    const auto cart = state_.currentCart();
    refreshTabs(tabs_, state_);
    refreshCart(cart);

    // Without an order the taxes and the total show as zero rather than being asked of the state.
    taxes_->setText(amount(symbol, hasOrders ? state_.currentTaxes() : 0.0));
    // The row needs a fee above zero, while the entry field below appears with delivery alone, so
    // that a first fee can be typed.
    feeRow_->setVisible(state_.isDelivery() && state_.deliveryFee() > 0);
    fee_->setText(amount(symbol, state_.deliveryFee()));
    total_->setText(amount(symbol, hasOrders ? state_.currentTotal() : 0.0));

    deliverySwitch_->setLabel(state_.isDelivery()
                                  ? QStringLiteral("🚛 ") + AppLocalizations::in(this).tillDeliveryOn()
                                  : QStringLiteral("🚚 ") + AppLocalizations::in(this).tillDeliveryOff());
    feeField_->setVisible(state_.isDelivery());
    // A field with the focus is left alone, so typing isn't overwritten. Otherwise the number
    // decides: "5.00" stays when the state's fee is 5 and its text "5", but an empty field can't
    // be read as a number and takes the state's text.
    if (!feeField_->hasFocus() && feeField_->text() != state_.deliveryFeeText()) {
        bool same = false;
        const double shown = feeField_->text().toDouble(&same);
        if (!same || shown != state_.deliveryFee()) feeField_->setText(state_.deliveryFeeText());
    }

    refreshCustomerChip();
    refreshModeKeys(*this, state_);
    refreshPayButton(pay_, state_, hasOrders && !cart.empty());
}

// Chooses the page of the cart area: a message, with different words for no order and for an order
// without lines, or the view of the lines.
void CartPanel::refreshCart(const std::vector<PosOrderLine>& cart)
{
    const bool hasOrders = !state_.orders().empty();
    if (!hasOrders || cart.empty()) {
        emptyCart_->setText(!hasOrders ? AppLocalizations::in(this).tillNoActiveOrder()
                                       : AppLocalizations::in(this).posNoItems());
        cart_->setCurrentWidget(emptyCart_);
        return;
    }
    // A replacement view draws its own lines; here it is only brought to the front, and the
    // default list is not updated.
    if (linesView_ != lines_) {
        cart_->setCurrentWidget(linesView_);
        return;
    }
    while (lines_->count() > static_cast<int>(cart.size())) delete lines_->takeItem(lines_->count() - 1);
    // Rows are reused by position and rewritten only where the text differs; missing ones are
    // added at the end.
    for (std::size_t i = 0; i < cart.size(); ++i) {
        const QString text = lineText(cart[i], lines_);
        if (static_cast<int>(i) >= lines_->count()) {
            lines_->addItem(text);
        } else if (lines_->item(static_cast<int>(i))->text() != text) {
            lines_->item(static_cast<int>(i))->setText(text);
        }
    }
    const auto selected = state_.selectedLineIndex();
    // Row -1 clears the highlight. Setting the row from code doesn't emit itemClicked, so the
    // lineTapped hook isn't called by a redraw.
    lines_->setCurrentRow(selected ? *selected : -1);
    cart_->setCurrentWidget(lines_);
}
