/*
 * Collects a manager's e-mail and password and has them checked by the approval, off the UI
 * thread. The constructor stacks the texts and the fields in the column the base class provides,
 * and send() reads the fields, starts the check and turns its outcome into an accepted dialog or a
 * message. prompt() wraps one dialog in a modal exec() and reads the approver after it closes. The
 * approver is set just before accept() and nowhere else, so a cancelled dialog carries none.
 */
#include "ui/cloud_sync/stock_override_dialog.h"

#include "core/cloud_sync/stock_override_approval.h"
#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "ui/cloud_sync/cloud_dialog_parts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using L = AppLocalizations;

// The base class gets its texts through parent because this object is not built yet when its
// arguments are evaluated; the body can then ask through this.
StockOverrideDialog::StockOverrideDialog(StockOverrideApproval& approval, const QString& productName,
                                         double branchQuantity, QWidget* parent)
    : CloudCredentialsDialog(parent, {QStringLiteral("lock_open"), L::in(parent).stockOverrideTitle(),
                                      L::in(parent).stockOverrideManagerEmail(), L::in(parent).password(),
                                      L::in(parent).cancel(), L::in(parent).stockOverrideAuthorise()}),
      approval_(approval)
{
    setObjectName(QStringLiteral("stockOverrideDialog"));
    body_ = CloudDialogParts::body(this, L::in(this).stockOverrideBody(productName, quantityText(branchQuantity)),
                                   "overrideBody");
    column()->addWidget(body_);
    QLabel* note = CloudDialogParts::body(this, L::in(this).stockOverrideNote(), "overrideNote");
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    note->setFont(small);
    column()->addWidget(note);
    column()->addSpacing(4);
    addFields();
    cancelButton()->setObjectName(QStringLiteral("cancelButton"));
    authoriseButton()->setObjectName(QStringLiteral("authoriseButton"));
    connect(cancelButton(), &QPushButton::clicked, this, &StockOverrideDialog::reject);
    setFixedWidth(400);
}

std::optional<QString> StockOverrideDialog::prompt(QWidget* parent, StockOverrideApproval& approval,
                                                   const QString& productName, double branchQuantity)
{
    StockOverrideDialog dialog(approval, productName, branchQuantity, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.approver();
}

QString StockOverrideDialog::quantityText(double quantity)
{
    // Infinity equals its own trunc(), so isfinite() keeps it from counting as whole. 3.0 gives
    // "3", 2.5 gives "2.50", and 2.999, not being whole, gives "3.00".
    const bool whole = std::isfinite(quantity) && quantity == std::trunc(quantity);
    return QString::number(quantity, 'f', whole ? 0 : 2);
}

void StockOverrideDialog::send()
{
    QString email;
    QString password;
    // Leaving here comes before setBusy(true), so there is no busy state to undo.
    if (!readCredentials(email, password, L::in(this).stockOverrideBothRequired())) return;
    setBusy(true);
    // The worker gets copies of the texts and the approval's address, never this, so it touches no
    // widget. The approval must outlive the run.
    AsyncRun::run(
        this, [approval = &approval_, email, password] { return approval->approve(email, password); },
        [this, email](const StockOverrideApproval::Outcome& outcome) {
            setBusy(false);
            using Kind = StockOverrideApproval::Outcome::Kind;
            switch (outcome.kind) {
                case Kind::approved:
                    approver_ = email;
                    accept();
                    return;
                case Kind::notEnrolled:
                    showError(L::in(this).stockOverrideNotEnrolled());
                    return;
                case Kind::tooSoon:
                    // Rounds the milliseconds up to whole seconds: 1 gives 1, 1500 gives 2, 2000
                    // stays 2. Rounding down would show 0 for a wait under a second.
                    showError(L::in(this).stockOverrideTooSoon((outcome.wait.count() + 999) / 1000));
                    return;
                case Kind::refused:
                    showError(L::in(this).stockOverrideNotVerified());
                    return;
            }
        },
        [this](const QString&) {
            // A run that ends in an error shows the same text as a refusal, and the fields can be
            // used again.
            setBusy(false);
            showError(L::in(this).stockOverrideNotVerified());
        });
}
