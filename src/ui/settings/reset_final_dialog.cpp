/*
 * Collects the typed confirmation word and the password, and closes as accepted only when both
 * fields pass tryAccept(). The reset button and the Return key in the password field both lead to
 * that check. Whether the password is the right one is not decided here; the caller reads it from
 * the field after exec() and has it verified.
 */
#include "ui/settings/reset_final_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using W = SettingsWidgets;

constexpr int kMessageMs = 4000;

}  // namespace

ResetFinalDialog::ResetFinalDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("resetFinalDialog"));
    setModal(true);
    // Outlined fields: in the dark look the dialog and a field share a colour.
    setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid palette(mid); }"
                       "QLineEdit:focus { border: 2px solid palette(highlight); }"));
    const QString title = L::in(parent).settingsResetFinalTitle();
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    auto* titleLabel = W::heading(this, title, 18);
    column->addWidget(titleLabel);
    column->addWidget(W::label(this, L::in(parent).settingsResetTypePrompt()));
    confirm_ = new QLineEdit(this);
    confirm_->setObjectName(QStringLiteral("confirmField"));
    confirm_->setPlaceholderText(L::in(parent).settingsResetTypeHint());
    column->addWidget(confirm_);
    column->addWidget(W::label(this, L::in(parent).settingsResetPasswordPrompt()));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("passwordField"));
    password_->setEchoMode(QLineEdit::Password);
    column->addWidget(password_);
    cancel_ = W::textButton(this, L::in(parent).settingsResetCancel(), "cancelButton");
    reset_ = W::dangerButton(this, L::in(parent).settingsResetConfirmButton(), "resetButton");
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Goes to tryAccept() and not straight to accept(), so that an incomplete form cannot close
    // the dialog as confirmed.
    connect(reset_, &QPushButton::clicked, this, &ResetFinalDialog::tryAccept);
    connect(password_, &QLineEdit::returnPressed, this, &ResetFinalDialog::tryAccept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(reset_);
    column->addSpacing(6);
    column->addLayout(buttons);
    setMinimumWidth(400);
}

// Checks the word first, then the password, and stops at the first failure, so one message is
// shown at a time and what was typed stays in the fields.
void ResetFinalDialog::tryAccept()
{
    // The comparison is case-sensitive: " RESET " is trimmed and passes, "reset" does not.
    if (confirm_->text().trimmed() != QLatin1String("RESET")) {
        SnackBar::showColored(this, L::in(this).settingsResetTypeExactly(), W::kRed, kMessageMs);
        return;
    }
    // Not trimmed, since blanks may belong to a password: a single blank counts as one and is left
    // to the later verification.
    if (password_->text().isEmpty()) {
        SnackBar::showColored(this, L::in(this).settingsResetPasswordMissing(), W::kRed, kMessageMs);
        return;
    }
    accept();
}
