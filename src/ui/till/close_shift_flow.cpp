#include "ui/till/close_shift_flow.h"

#include "core/checkout/pos_order_service.h"
#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/shifts/pos_session_service.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/till/close_session_dialog.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

CloseShiftFlow::CloseShiftFlow(QWidget* screen, PosSessionService& sessions, PosOrderService& orders)
    : QObject(screen),
      screen_(screen),
      sessions_(sessions),
      orders_(orders)
{}

CloseShiftFlow::~CloseShiftFlow() { closing_.waitForFinished(); }

void CloseShiftFlow::stay()
{
    Q_EMIT stayed();
    deleteLater();
}

void CloseShiftFlow::showError(const QString& error)
{
    if (!screen_) return;
    const auto texts = L::of(screen_);
    SnackBar::showColored(screen_,
                          texts ? texts->errorClosingSession(error) : QStringLiteral("Error closing session: ") + error,
                          QColor(0xC6, 0x28, 0x28));
}

void CloseShiftFlow::start()
{
    std::optional<PosSession> shift;
    int pending = 0;
    try {
        shift = sessions_.getCurrentSession();
        if (shift && shift->id) pending = static_cast<int>(orders_.getPendingDeliveryOrders(*shift->id).size());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        stay();
        return;
    }
    if (!shift || !shift->id || !screen_) {
        stay();
        return;
    }
    if (pending > 0) {
        showRefusal(pending);
        return;
    }
    dialog_ = new CloseSessionDialog(*shift, sessions_.cash(), screen_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    const long long id = *shift->id;
    connect(dialog_, &QDialog::finished, this, [this, id](int code) {
        if (code != QDialog::Accepted || !dialog_) {
            stay();
            return;
        }
        closeWith(id, dialog_->cashBalance(), dialog_->notes());
    });
    dialog_->open();
}

void CloseShiftFlow::showRefusal(int pending)
{
    refusal_ = new QDialog(screen_);
    refusal_->setObjectName(QStringLiteral("cannotCloseSession"));
    refusal_->setAttribute(Qt::WA_DeleteOnClose);
    const auto texts = L::of(screen_);
    auto* icon = new QLabel(refusal_);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("warning"), 24, QColor(0xEF, 0x6C, 0x00)));
    auto* title =
        new QLabel(L::textOr(screen_, &L::cannotCloseSession, QStringLiteral("Cannot Close Session")), refusal_);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    auto* message = new QLabel(texts ? texts->pendingDeliveryOrdersMessage(pending)
                                     : QStringLiteral("There are %1 delivery orders still in progress.").arg(pending),
                               refusal_);
    message->setObjectName(QStringLiteral("pendingMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    auto* instruction =
        new QLabel(L::textOr(screen_, &L::completePendingOrdersInstruction,
                             QStringLiteral("Please complete or cancel them before closing the session.")),
                   refusal_);
    instruction->setTextFormat(Qt::PlainText);
    instruction->setWordWrap(true);
    instruction->setStyleSheet(QStringLiteral("color: grey;"));
    auto* cancel = new QPushButton(L::textOr(screen_, &L::cancel, QStringLiteral("Cancel")), refusal_);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, refusal_, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    auto* column = new QVBoxLayout(refusal_);
    column->addLayout(titleRow);
    column->addWidget(message);
    column->addWidget(instruction);
    column->addLayout(buttons);
    connect(refusal_, &QDialog::finished, this, [this] { stay(); });
    refusal_->open();
}

void CloseShiftFlow::closeWith(long long shiftId, double counted, const QString& notes)
{
    PosSessionService* sessions = &sessions_;
    const auto finishWith = [this](const QString& error) {
        closeError_ = error;
        finishClose();
    };
    closing_ = AsyncRun::run(
        this, [sessions, shiftId, counted, notes] { return sessions->closeSession(shiftId, counted, notes); },
        [finishWith](bool found) { finishWith(found ? QString() : QStringLiteral("Session not found")); }, finishWith);
}

void CloseShiftFlow::finishClose()
{
    if (!screen_) {
        deleteLater();
        return;
    }
    if (!closeError_.isEmpty()) {
        showError(closeError_);
        stay();
        return;
    }
    Navigator* navigator = Navigator::of(screen_);
    QWidget* host = navigator ? static_cast<QWidget*>(navigator) : screen_->window();
    SnackBar::showColored(
        host, L::textOr(screen_, &L::posSessionsSuccessClosed, QStringLiteral("Session closed successfully")),
        QColor(0x2E, 0x7D, 0x32));
    if (navigator) {
        // The till is closed for good: the shift selection screen takes its place.
        if (const auto selection = MenuScreens::builderFor(QStringLiteral("SessionSelectionScreen"))) {
            if (QWidget* body = selection()) {
                navigator->replaceTop(new OdooScaffold(QStringLiteral("Sessions"), QStringLiteral("pos_app"), body));
            }
        } else {
            Navigator::goToLauncher(screen_);
        }
    }
    Q_EMIT closed();
    deleteLater();
}
