/*
 * Asks how much money was collected and hands the figure back as a number. The constructor lays
 * out the expected amount and a field prefilled with it; the confirming button runs next, which
 * parses the field and closes the dialog only on success. A caller reads amount after the dialog
 * was accepted, as it stays empty on cancel.
 */
#include "ui/delivery/delivery_amount_dialog.h"

#include "core/delivery/delivery_collection.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/delivery/delivery_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/leading_alignment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

// Texts and the money format are taken from the parent's language once, while the dialog is built.
DeliveryAmountDialog::DeliveryAmountDialog(double expected, const CurrencyFormat& currency, QWidget* parent)
    : QDialog(parent),
      field_(new QLineEdit(CurrencyFormat::amountText(expected), this)),
      next_(new QPushButton(this))
{
    DeliveryLook::setUpDialog(this, QStringLiteral("deliveryAmountDialog"), 380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(DeliveryLook::title(this, L::in(parent).amountCollectedTitle()));
    QLabel* expectedLine = DeliveryLook::label(
        L::in(parent).expectedLabel() + QStringLiteral(": ") + DeliveryLook::money(parent, currency, expected), this,
        QStringLiteral("font-weight: bold;"));
    expectedLine->setObjectName(QStringLiteral("expectedAmount"));
    column->addWidget(expectedLine);
    column->addWidget(UsersLook::fieldLabel(L::in(parent).amountCollectedLabel(), this));
    field_->setObjectName(QStringLiteral("amountField"));
    field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Keeps the number reading left to right even when the rest of the dialog is laid out right to
    // left.
    field_->setLayoutDirection(Qt::LeftToRight);
    // The prefilled amount is selected, so typing replaces it and confirming at once keeps it.
    field_->selectAll();
    column->addWidget(field_);
    next_->setObjectName(QStringLiteral("nextButton"));
    next_->setText(L::in(parent).next());
    // Enter in the field presses this button, so it goes through the same check as a click.
    next_->setDefault(true);
    UsersLook::fill(next_, UsersLook::Tone::blue);
    connect(next_, &QPushButton::clicked, this, &DeliveryAmountDialog::next);
    column->addSpacing(8);
    column->addLayout(DeliveryLook::buttonRow(DeliveryLook::cancelButton(this), next_));
    setFocusProxy(field_);
    LeadingAlignment::apply(this);
}

// Text that does not parse leaves the dialog open and amount_ untouched.
void DeliveryAmountDialog::next()
{
    const auto amount = DeliveryCollection::parseCollected(field_->text());
    if (!amount) return;
    // Stored before accept, because accept emits signals whose receivers may already read amount.
    amount_ = amount;
    accept();
}
