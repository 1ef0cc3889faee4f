#include "ui/shifts/unreadable_order_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/shifts/data_recovery_entry.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
using L = AppLocalizations;

QString unreadableMessage(const PosOrderService::UnreadableOrder& order, QWidget* parent)
{
    // The order's number keeps its own order inside Arabic text.
    const QString number = BidiText::leftToRightIn(parent, order.label());
    const auto texts = L::of(parent);
    return texts ? texts->unreadableOrderMessage(number)
                 : QStringLiteral("Order %1 of this session cannot be read, so the session cannot be closed.")
                       .arg(number);
}

}  // namespace

UnreadableOrderDialog::UnreadableOrderDialog(const PosOrderService::UnreadableOrder& order, FrameServices frame,
                                             QWidget* parent)
    : CloseRefusalDialog(QStringLiteral("unreadableOrderDialog"), QStringLiteral("error"), QColor(0xC6, 0x28, 0x28),
                         unreadableMessage(order, parent), parent),
      frame_(frame)
{
    setMinimumWidth(420);
    message()->setObjectName(QStringLiteral("unreadableMessage"));
    const bool recoveryOffered = DataRecoveryEntry::offered(frame_.users);
    instruction_ =
        addLine(recoveryOffered ? L::textOr(parent, &L::unreadableOrderInstruction,
                                            QStringLiteral("Put it right on the Data Recovery screen (restore the "
                                                           "orders from an earlier copy), then close the session."))
                                : L::textOr(parent, &L::unreadableOrderAskManager,
                                            QStringLiteral("Ask a manager to put it right on the Data Recovery "
                                                           "screen, then close the session.")));
    instruction_->setObjectName(QStringLiteral("unreadableInstruction"));
    addLine(BidiText::ownDirectionIn(parent, order.reason), true)->setObjectName(QStringLiteral("unreadableReason"));
    if (recoveryOffered) {
        recovery_ = addAction(L::textOr(parent, &L::dataRecoveryTitle, QStringLiteral("Data Recovery")),
                              QStringLiteral("dataRecoveryButton"));
        recovery_->setIcon(MaterialIcons::icon(QStringLiteral("restore"), 18, Qt::white));
        recovery_->setDefault(true);
        connect(recovery_, &QPushButton::clicked, this, &UnreadableOrderDialog::openRecovery);
    }
}

void UnreadableOrderDialog::openRecovery()
{
    QPointer<QWidget> from = parentWidget();
    const FrameServices frame = frame_;
    reject();
    if (!from) return;
    if (QWidget* page = DataRecoveryEntry::open(from, frame)) Q_EMIT recoveryOpened(page);
}
