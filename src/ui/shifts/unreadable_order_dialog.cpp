/*
 * Fills a close refusal with the order's number, an instruction and the reason the order could not
 * be read. Whether data recovery is offered to the user decides the instruction's wording and
 * whether a button is added. A click on that button closes the dialog, opens the recovery page
 * from the dialog's parent and then announces the page by a signal.
 */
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

// A free function, since the base class needs the message before the dialog itself is built; the
// language is therefore taken from the parent.
QString unreadableMessage(const PosOrderService::UnreadableOrder& order, QWidget* parent)
{
    // The order's number keeps its own order inside Arabic text.
    const QString number = BidiText::leftToRightIn(parent, order.label());
    const AppLocalizations* texts = &AppLocalizations::in(parent);
    return texts->unreadableOrderMessage(number);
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
    // Asked once, so that the text and the button agree: true gives the recovery instruction and
    // the button, false the advice to ask a manager and a recovery_ that stays null.
    const bool recoveryOffered = DataRecoveryEntry::offered(frame_.users);
    instruction_ = addLine(recoveryOffered ? L::in(parent).unreadableOrderInstruction()
                                           : L::in(parent).unreadableOrderAskManager());
    instruction_->setObjectName(QStringLiteral("unreadableInstruction"));
    addLine(BidiText::ownDirectionIn(parent, order.reason), true)->setObjectName(QStringLiteral("unreadableReason"));
    if (recoveryOffered) {
        recovery_ = addAction(L::in(parent).dataRecoveryTitle(), QStringLiteral("dataRecoveryButton"));
        recovery_->setIcon(MaterialIcons::icon(QStringLiteral("restore"), 18, Qt::white));
        recovery_->setDefault(true);
        connect(recovery_, &QPushButton::clicked, this, &UnreadableOrderDialog::openRecovery);
    }
}

void UnreadableOrderDialog::openRecovery()
{
    // The parent and the frame are taken before reject(), because what reacts to the closing may
    // also destroy the parent. The guarded pointer is then null and no page is opened. The signal
    // goes out only when open() gives a page.
    QPointer<QWidget> from = parentWidget();
    const FrameServices frame = frame_;
    reject();
    if (!from) return;
    if (QWidget* page = DataRecoveryEntry::open(from, frame)) Q_EMIT recoveryOpened(page);
}
