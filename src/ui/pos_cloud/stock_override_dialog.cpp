/*
 * Asks a manager for an email and password and closes as accepted only when the approval service
 * approves them. prompt() runs the dialog and returns the approver's email, or none when it was
 * cancelled. authorise() checks the fields, sends them to a background run and sorts the outcome:
 * approval stores the email in approver_ and accepts, while the other outcomes and a failed run
 * leave the dialog open with a message. busy_ is set for the length of that run and blocks a
 * second request and closing.
 */
#include "ui/pos_cloud/stock_override_dialog.h"

#include "core/common/async_run.h"
#include "core/sync/stock_override_approval.h"
#include "ui/pos_cloud/cloud_dialog_parts.h"
#include "ui/widgets/leading_alignment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

// approval is kept by reference and used by the background check, so it has to outlive the dialog
// and a check still running.
StockOverrideDialog::StockOverrideDialog(StockOverrideApproval& approval, const QString& productName,
                                         double branchQuantity, QWidget* parent)
    : QDialog(parent),
      approval_(approval)
{
    setObjectName(QStringLiteral("stockOverrideDialog"));
    setModal(true);
    setWindowTitle(QStringLiteral("Manager override"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    column->addLayout(
        CloudDialogParts::titleRow(this, QStringLiteral("lock_open"), QStringLiteral("Manager override")));
    body_ = CloudDialogParts::body(this,
                                   QStringLiteral("\"") + productName + QStringLiteral("\" shows ") +
                                       quantityText(branchQuantity) +
                                       QStringLiteral(" in this branch's warehouse. A manager can authorise the "
                                                      "sale anyway."),
                                   "overrideBody");
    column->addWidget(body_);
    QLabel* note =
        CloudDialogParts::body(this, QStringLiteral("The override is recorded against this order."), "overrideNote");
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    note->setFont(small);
    column->addWidget(note);
    column->addSpacing(4);
    email_ = CloudDialogParts::field(this, column, QStringLiteral("Manager email"), "managerEmail");
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // Keeps the address reading left to right even when the application's layout is mirrored.
    email_->setLayoutDirection(Qt::LeftToRight);
    password_ = CloudDialogParts::field(this, column, QStringLiteral("Password"), "managerPassword", true);
    error_ = CloudDialogParts::errorLine(this, "overrideError");
    column->addWidget(error_);

    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // Keeps Enter from pressing Cancel when it has the focus; the key goes to Authorise, the
    // default button, instead.
    cancel_->setAutoDefault(false);
    authorise_ = new BusyButton(QStringLiteral("Authorise"), this);
    authorise_->setObjectName(QStringLiteral("authoriseButton"));
    authorise_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &StockOverrideDialog::reject);
    connect(authorise_, &QPushButton::clicked, this, &StockOverrideDialog::authorise);
    connect(password_, &QLineEdit::returnPressed, this, &StockOverrideDialog::authorise);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(authorise_);
    column->addSpacing(8);
    column->addLayout(buttons);

    setFixedWidth(400);
    LeadingAlignment::apply(this);
    email_->setFocus();
}

std::optional<QString> StockOverrideDialog::prompt(QWidget* parent, StockOverrideApproval& approval,
                                                   const QString& productName, double branchQuantity)
{
    StockOverrideDialog dialog(approval, productName, branchQuantity, parent);
    // exec() blocks here in its own event loop, so approver_ is settled by the time it is read.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.approver();
}

QString StockOverrideDialog::quantityText(double quantity)
{
    // Infinity equals its own truncation, so isfinite() keeps it out of the whole case. The test
    // is exact, not rounded: 3.0 gives "3" but 2.999 gives "3.00", so the decimals still show that
    // the figure is not whole.
    const bool whole = std::isfinite(quantity) && quantity == std::trunc(quantity);
    return QString::number(quantity, 'f', whole ? 0 : 2);
}

void StockOverrideDialog::reject()
{
    // Cancel, Escape and the window's close button all pass through here, so none of them can drop
    // the dialog while an approval is pending.
    if (!busy_) QDialog::reject();
}

void StockOverrideDialog::authorise()
{
    // Stops the second of two calls when Enter in the password field fires both returnPressed and
    // the default button.
    if (busy_) return;
    const QString email = email_->text().trimmed();
    // Taken as typed, since spaces may belong to a password; only the email is trimmed.
    const QString password = password_->text();
    if (email.isEmpty() || password.isEmpty()) {
        CloudDialogParts::setError(error_, QString::fromLatin1(kBothRequired));
        return;
    }
    setBusy(true);
    CloudDialogParts::setError(error_, QString());
    AsyncRun::run(
        this, [approval = &approval_, email, password] { return approval->approve(email, password); },
        [this, email](const StockOverrideApproval::Outcome& outcome) {
            // Done first for every outcome, so the fields are enabled again, with the password
            // emptied, before a message invites another try.
            setBusy(false);
            using Kind = StockOverrideApproval::Outcome::Kind;
            switch (outcome.kind) {
                case Kind::approved:
                    // Set before accept(), which ends the exec() in prompt() that reads it next.
                    // This is the trimmed copy that was sent, not what the field holds now.
                    approver_ = email;
                    accept();
                    return;
                // Unlike the cashier sign-in, a till that is not enrolled does not let the user
                // through here: the dialog stays open without an approver.
                case Kind::notEnrolled:
                    CloudDialogParts::setError(error_, QString::fromLatin1(kNotEnrolled));
                    return;
                case Kind::tooSoon:
                    // Rounds milliseconds up to whole seconds, so the wait shown is never shorter
                    // than the real one: 1 gives 1 s, 1000 gives 1 s and 1001 gives 2 s.
                    CloudDialogParts::setError(error_, QStringLiteral("Too many failed tries. Try again in %1 s.")
                                                           .arg((outcome.wait.count() + 999) / 1000));
                    return;
                case Kind::refused:
                    CloudDialogParts::setError(error_, QString::fromLatin1(kNotVerified));
                    return;
            }
        },
        [this](const QString&) {
            // A run that failed shows the same text as a refusal; the error's own message is
            // dropped.
            setBusy(false);
            CloudDialogParts::setError(error_, QString::fromLatin1(kNotVerified));
        });
}

void StockOverrideDialog::setBusy(bool busy)
{
    busy_ = busy;
    authorise_->setBusy(busy);
    cancel_->setEnabled(!busy);
    email_->setEnabled(!busy);
    password_->setEnabled(!busy);
    // Emptied only when the run ends, so a manager who tries again retypes the password while the
    // email stays.
    if (!busy) password_->clear();
}
