/*
 * Offers the payment methods it is given as one button each and keeps the one clicked. The
 * constructor lays out the order's name and amount, then a card per method; a card calls choose()
 * with its position, which copies the method into chosen_ and accepts. Cancelling leaves chosen_
 * empty, so the caller can tell the two endings apart by the result or by the optional.
 */
#include "ui/delivery/delivery_payment_method_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// The icon name points at a string literal, so copies of this struct can be passed around without
// owning the text.
struct MethodIcon {
    const char* icon;
    QColor color;
};

// The icon of a method by its type in lower case.
MethodIcon methodIconOf(const QString& type)
{
    // Lowering the case first makes "CARD" and "Card" both match "card"; a type outside the three
    // known ones gets the general payment icon in orange.
    const QString t = type.toLower();
    if (t == QLatin1String("cash")) return {"payments", QColor(0x38, 0x8E, 0x3C)};
    if (t == QLatin1String("card")) return {"credit_card", QColor(0x19, 0x76, 0xD2)};
    if (t == QLatin1String("bank")) return {"account_balance", QColor(0x7B, 0x1F, 0xA2)};
    return {"payment", DeliveryLook::kOrange};
}

}  // namespace

DeliveryPaymentMethodDialog::DeliveryPaymentMethodDialog(const PosOrder& order, std::vector<PaymentMethod> methods,
                                                         const CurrencyFormat& currency, QWidget* parent)
    : QDialog(parent),
      methods_(std::move(methods))
{
    DeliveryLook::setUpDialog(this, QStringLiteral("deliveryPaymentMethodDialog"), 420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(DeliveryLook::title(this, L::in(parent).paymentMethod()));
    column->addWidget(DeliveryLook::label(
        L::in(parent).orderLabel() + QStringLiteral(": ") + BidiText::leftToRightIn(parent, order.name), this,
        QStringLiteral("font-weight: bold;")));
    // Shows order.amountTotal as it stands, with no delivery fee added.
    QLabel* amount = DeliveryLook::label(
        L::in(parent).amount() + QStringLiteral(": ") + DeliveryLook::money(parent, currency, order.amountTotal), this,
        QStringLiteral("font-weight: bold;"));
    amount->setObjectName(QStringLiteral("orderAmount"));
    column->addWidget(amount);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    column->addWidget(DeliveryLook::label(L::in(parent).choosePaymentMethod(), this));
    // Reads the member, because the parameter was moved from in the initializer list. With no
    // methods there are no cards and only the cancel button is left.
    for (std::size_t i = 0; i < methods_.size(); ++i) {
        const PaymentMethod& method = methods_[i];
        const MethodIcon look = methodIconOf(method.type);
        auto* card = new QPushButton(this);
        card->setObjectName(QStringLiteral("methodCard"));
        DeliveryLook::choiceCard(card,
                                 MaterialIcons::icon(QString::fromLatin1(look.icon), 28, UsersLook::tone(look.color)),
                                 method.name + QLatin1Char('\n') + method.type);
        // The position is captured by value, since i is gone by the time of the click. It stays
        // valid as long as methods_ keeps its order and size after construction.
        connect(card, &QPushButton::clicked, this, [this, i] { choose(i); });
        column->addWidget(card);
        cards_.push_back(card);
    }
    column->addSpacing(8);
    column->addLayout(DeliveryLook::buttonRow(DeliveryLook::cancelButton(this), nullptr));
    LeadingAlignment::apply(this);
}

void DeliveryPaymentMethodDialog::choose(std::size_t index)
{
    // The public method can be called with any position; one past the end, such as 3 with three
    // methods, leaves the dialog open and chosen_ unchanged.
    if (index >= methods_.size()) return;
    // Set before accept(), so that whoever reacts to the acceptance already finds the method.
    chosen_ = methods_[index];
    accept();
}
