/*
 * Asks for confirmation before an order is cancelled and collects an optional reason. The
 * constructor builds a warning, a two-line text field and the two buttons, which are wired
 * straight to accept and reject. The caller looks at the dialog's result first and then reads
 * reason while the dialog still exists.
 */
#include "ui/delivery/delivery_cancel_reason_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/leading_alignment.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

DeliveryCancelReasonDialog::DeliveryCancelReasonDialog(QWidget* parent)
    : QDialog(parent),
      reason_(new QPlainTextEdit(this)),
      confirm_(new QPushButton(this))
{
    DeliveryLook::setUpDialog(this, QStringLiteral("deliveryCancelReasonDialog"), 520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(DeliveryLook::title(this, L::in(parent).cancelOrder()));
    QLabel* warning =
        DeliveryLook::label(L::in(parent).lateCancellationWarning(), this,
                            QStringLiteral("color: %1;").arg(DeliveryLook::accent(DeliveryLook::kOrange)));
    warning->setObjectName(QStringLiteral("lateWarning"));
    column->addWidget(warning);
    column->addWidget(UsersLook::fieldLabel(L::in(parent).cancellationReason(), this));
    reason_->setObjectName(QStringLiteral("reasonField"));
    // Without this, Tab would type a tab character into the text instead of moving on to the
    // buttons.
    reason_->setTabChangesFocus(true);
    // Room for two lines of the field's font plus 16 pixels for frame and margins: a line spacing
    // of 17 gives 50. Longer text scrolls inside the field.
    reason_->setFixedHeight(QFontMetrics(reason_->font()).lineSpacing() * 2 + 16);
    column->addWidget(reason_);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setText(L::in(parent).confirmCancel());
    UsersLook::fill(confirm_, UsersLook::Tone::red);
    // Goes directly to accept with no check of the field, which is what lets an empty reason
    // through.
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    column->addSpacing(8);
    column->addLayout(DeliveryLook::buttonRow(DeliveryLook::cancelButton(this), confirm_));
    LeadingAlignment::apply(this);
}

// Returns the text as typed, with spaces and line breaks kept; no reason is an empty string.
QString DeliveryCancelReasonDialog::reason() const { return reason_->toPlainText(); }
