#include "ui/shifts/pending_delivery_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/shell/navigator.h"
#include "ui/shifts/close_notice_frame.h"
#include "ui/shifts/shift_screen_hooks.h"
#include "ui/users/users_look.h"
#include "ui/widgets/leading_alignment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

PendingDeliveryDialog::PendingDeliveryDialog(int pending, long long shiftId, QWidget* parent)
    : QDialog(parent),
      shiftId_(shiftId)
{
    setMinimumWidth(400);
    const auto texts = L::of(parent);
    QVBoxLayout* column = CloseNoticeFrame::build(
        *this, QStringLiteral("cannotCloseSession"), QStringLiteral("warning"), QColor(0xEF, 0x6C, 0x00),
        L::textOr(parent, &L::cannotCloseSession, QStringLiteral("Cannot Close Session")));
    message_ = CloseNoticeFrame::line(
        *this, texts ? texts->pendingDeliveryOrdersMessage(pending)
                     : QStringLiteral("There are %1 delivery orders still in progress.").arg(pending));
    message_->setObjectName(QStringLiteral("pendingMessage"));
    auto* instruction = CloseNoticeFrame::line(
        *this, L::textOr(parent, &L::completePendingOrdersInstruction,
                         QStringLiteral("Please complete or cancel them before closing the session.")));
    instruction->setStyleSheet(QStringLiteral("color: %1;").arg(UsersLook::css(UsersLook::kGrey)));
    cancel_ = new QPushButton(L::textOr(parent, &L::cancel, QStringLiteral("Cancel")), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    UsersLook::tintTextButton(cancel_, UsersLook::Tone::grey);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    if (ShiftScreenHooks::deliveryOrdersBoard()) {
        viewOrders_ = new QPushButton(QStringLiteral("View Orders"), this);
        viewOrders_->setObjectName(QStringLiteral("viewOrdersButton"));
        UsersLook::fill(viewOrders_, UsersLook::Tone::blue);
        connect(viewOrders_, &QPushButton::clicked, this, &PendingDeliveryDialog::viewOrders);
        buttons->addWidget(viewOrders_);
    }
    column->addWidget(message_);
    column->addWidget(instruction);
    column->addSpacing(8);
    column->addLayout(buttons);
    LeadingAlignment::apply(this);
}

void PendingDeliveryDialog::viewOrders()
{
    QPointer<QWidget> from = parentWidget();
    const long long shiftId = shiftId_;
    reject();
    const ShiftScreenHooks::OrdersBoard& board = ShiftScreenHooks::deliveryOrdersBoard();
    if (!from || !board) return;
    Navigator* navigator = Navigator::of(from);
    if (!navigator) return;
    if (QWidget* page = board(shiftId)) navigator->push(page);
}
