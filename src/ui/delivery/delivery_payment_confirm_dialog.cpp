/*
 * Builds the last question before a collected payment is accepted, all in the constructor: text
 * rows from top to bottom, then cancel and confirm. DeliveryCollection compares the order with the
 * amount collected, and its answers decide whether a shortfall line, a warning and a tick box are
 * added. The tick box, when there is one, holds the confirm button shut until it is ticked. The
 * dialog saves nothing itself: it ends accepted or rejected, and recordsShortfall() hands on the
 * state of the box.
 */
#include "ui/delivery/delivery_payment_confirm_dialog.h"

#include "core/delivery/delivery_collection.h"
#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

DeliveryPaymentConfirmDialog::DeliveryPaymentConfirmDialog(const PosOrder& order, double collected,
                                                           const QString& method, const CurrencyFormat& currency,
                                                           bool mayRecordShortfall, QWidget* parent)
    : QDialog(parent),
      confirm_(new QPushButton(this))
{
    DeliveryLook::setUpDialog(this, QStringLiteral("deliveryPaymentConfirmDialog"), 420);
    const AppLocalizations* texts = &AppLocalizations::in(parent);
    const QString name = BidiText::leftToRightIn(parent, order.name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(DeliveryLook::title(this, L::in(parent).confirmPayment()));
    column->addWidget(DeliveryLook::label(texts->confirmOrderPayment(name), this));
    const QString bold = QStringLiteral("font-weight: bold;");
    // Only a missing partner name becomes "N/A"; a name that is present but empty is shown as it
    // is.
    column->addWidget(DeliveryLook::label(L::in(parent).customer() + QStringLiteral(": ") +
                                              BidiText::ownDirectionIn(parent, order.partnerName.value_or("N/A")),
                                          this, bold));
    QLabel* collectedLine = DeliveryLook::label(
        L::in(parent).amountCollectedLabel() + QStringLiteral(": ") + DeliveryLook::money(parent, currency, collected),
        this, bold);
    collectedLine->setObjectName(QStringLiteral("collectedAmount"));
    column->addWidget(collectedLine);
    // Two separate tests follow: showsShortfall() decides whether the difference gets its own red
    // line, fallsShort() whether confirming needs the tick box. Keep them apart, since the
    // accessors for the line and for the box are each null on their own condition.
    const double shortfall = DeliveryCollection::shortfall(order, collected);
    if (DeliveryCollection::showsShortfall(shortfall)) {
        shortfall_ = DeliveryLook::label(
            L::in(parent).shortfallLabel() + QStringLiteral(": ") + DeliveryLook::money(parent, currency, shortfall),
            this, bold + QStringLiteral("color: %1;").arg(DeliveryLook::accent(UsersLook::kRed)));
        shortfall_->setObjectName(QStringLiteral("shortfallLine"));
        column->addWidget(shortfall_);
    }
    if (DeliveryCollection::fallsShort(order, collected)) {
        const QString due = DeliveryLook::money(parent, currency, DeliveryCollection::expectedAmount(order));
        QLabel* below = DeliveryLook::label(texts->collectedBelowAmountDue(due), this,
                                            QStringLiteral("color: %1;").arg(DeliveryLook::accent(UsersLook::kRed)));
        below->setObjectName(QStringLiteral("belowAmountDue"));
        below->setWordWrap(true);
        column->addWidget(below);
        // The box starts unticked. For a user who may not record a shortfall it is also disabled,
        // so a click cannot tick it and the confirm button stays shut; cancelling is then the way
        // out.
        recordShortfall_ = new QCheckBox(L::in(parent).recordShortfallAsOwed(), this);
        recordShortfall_->setObjectName(QStringLiteral("recordShortfallBox"));
        recordShortfall_->setEnabled(mayRecordShortfall);
        column->addWidget(recordShortfall_);
    }
    // The row is left out for a missing name as well as for an empty one; the first test must come
    // before the dereference.
    if (order.deliveryManName && !order.deliveryManName->isEmpty()) {
        column->addWidget(DeliveryLook::label(L::in(parent).deliveryManLabel() + QStringLiteral(": ") +
                                                  BidiText::ownDirectionIn(parent, *order.deliveryManName),
                                              this, bold));
    }
    column->addWidget(DeliveryLook::label(
        L::in(parent).paymentMethod() + QStringLiteral(": ") + BidiText::ownDirectionIn(parent, method), this,
        bold + QStringLiteral("color: %1;").arg(DeliveryLook::accent(UsersLook::kGreen))));
    column->addWidget(DeliveryLook::label(L::in(parent).confirmPaymentCollection(), this,
                                          QStringLiteral("color: %1;").arg(UsersLook::css(UsersLook::kGrey))));
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setText(L::in(parent).confirmPayment());
    UsersLook::fill(confirm_, UsersLook::Tone::green);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    // Without a box the button keeps its initial enabled state. With one, toggled passes the new
    // checked state straight to setEnabled, so ticking opens the button and unticking shuts it
    // again.
    if (recordShortfall_) {
        confirm_->setEnabled(false);
        connect(recordShortfall_, &QCheckBox::toggled, confirm_, &QPushButton::setEnabled);
    }
    column->addSpacing(8);
    column->addLayout(DeliveryLook::buttonRow(DeliveryLook::cancelButton(this), confirm_));
    // Runs last, when every row and button is in place.
    LeadingAlignment::apply(this);
}

bool DeliveryPaymentConfirmDialog::recordsShortfall() const
{
    // No box means the amount due was reached, which counts as nothing to record.
    return recordShortfall_ && recordShortfall_->isChecked();
}
