#include "ui/shifts/unreadable_order_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/shifts/data_recovery_entry.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

UnreadableOrderDialog::UnreadableOrderDialog(const PosOrderService::UnreadableOrder& order, FrameServices frame,
                                             QWidget* parent)
    : QDialog(parent),
      frame_(frame)
{
    setObjectName(QStringLiteral("unreadableOrderDialog"));
    UsersLook::followTheme(this, objectName(), UsersLook::Surface::dialog);
    setModal(true);
    setMinimumWidth(420);
    const auto texts = L::of(parent);
    const bool recoveryOffered = DataRecoveryEntry::offered(frame_.users);
    auto* icon = new QLabel(this);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("error"), 24, QColor(0xC6, 0x28, 0x28), devicePixelRatioF()));
    auto* title = new QLabel(L::textOr(parent, &L::cannotCloseSession, QStringLiteral("Cannot Close Session")), this);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    // The order's number keeps its own order inside Arabic text.
    const QString number = BidiText::leftToRightIn(parent, order.label());
    message_ = new QLabel(texts ? texts->unreadableOrderMessage(number)
                                : QStringLiteral("Order %1 of this session cannot be read, so the session cannot be "
                                                 "closed.")
                                      .arg(number),
                          this);
    message_->setObjectName(QStringLiteral("unreadableMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    instruction_ = new QLabel(
        recoveryOffered
            ? L::textOr(parent, &L::unreadableOrderInstruction,
                        QStringLiteral("Put it right on the Data Recovery screen (restore the orders from an earlier "
                                       "copy), then close the session."))
            : L::textOr(parent, &L::unreadableOrderAskManager,
                        QStringLiteral("Ask a manager to put it right on the Data Recovery screen, then close the "
                                       "session.")),
        this);
    instruction_->setObjectName(QStringLiteral("unreadableInstruction"));
    instruction_->setTextFormat(Qt::PlainText);
    instruction_->setWordWrap(true);
    auto* reason = new QLabel(BidiText::ownDirectionIn(parent, order.reason), this);
    reason->setObjectName(QStringLiteral("unreadableReason"));
    reason->setTextFormat(Qt::PlainText);
    reason->setWordWrap(true);
    reason->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(UsersLook::css(UsersLook::kGrey)));

    cancel_ = new QPushButton(L::textOr(parent, &L::cancel, QStringLiteral("Cancel")), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    UsersLook::tintTextButton(cancel_, UsersLook::Tone::grey);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    if (recoveryOffered) {
        recovery_ = new QPushButton(L::textOr(parent, &L::dataRecovery, QStringLiteral("Data Recovery")), this);
        recovery_->setObjectName(QStringLiteral("dataRecoveryButton"));
        recovery_->setIcon(MaterialIcons::icon(QStringLiteral("restore"), 18, Qt::white));
        UsersLook::fill(recovery_, UsersLook::Tone::blue);
        recovery_->setDefault(true);
        connect(recovery_, &QPushButton::clicked, this, &UnreadableOrderDialog::openRecovery);
        buttons->addWidget(recovery_);
    }
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->addLayout(titleRow);
    column->addWidget(message_);
    column->addWidget(instruction_);
    column->addWidget(reason);
    column->addSpacing(8);
    column->addLayout(buttons);
    LeadingAlignment::apply(this);
}

void UnreadableOrderDialog::openRecovery()
{
    QPointer<QWidget> from = parentWidget();
    const FrameServices frame = frame_;
    reject();
    if (!from) return;
    if (QWidget* page = DataRecoveryEntry::open(from, frame)) Q_EMIT recoveryOpened(page);
}
