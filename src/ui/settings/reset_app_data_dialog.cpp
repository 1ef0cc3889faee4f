/*
 * Asks the first of the two reset questions and opens the second, ResetFinalDialog, on top of it.
 * Continue closes this dialog only when the final one was accepted; the password is carried from
 * there through password_ to the caller of ask(). Nothing is reset here: the caller gets a
 * password or nothing.
 */
#include "ui/settings/reset_app_data_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/settings/reset_final_dialog.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using W = SettingsWidgets;

}  // namespace

ResetAppDataDialog::ResetAppDataDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("resetAppDataDialog"));
    setModal(true);
    const QString title = L::in(parent).settingsResetTitle();
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(14);
    auto* heading = new QHBoxLayout;
    auto* mark = new QLabel(this);
    mark->setPixmap(MaterialIcons::pixmap(QStringLiteral("warning"), 26, W::kRed, devicePixelRatioF()));
    heading->addWidget(mark);
    auto* titleLabel = W::heading(this, title, 18);
    heading->addWidget(titleLabel, 1);
    column->addLayout(heading);
    column->addWidget(W::label(this, L::in(parent).settingsResetBody()));
    cancel_ = W::textButton(this, L::in(parent).settingsResetCancel(), "cancelButton");
    continue_ = W::dangerButton(this, L::in(parent).settingsResetContinue(), "continueButton");
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(continue_, &QPushButton::clicked, this, &ResetAppDataDialog::openFinal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(continue_);
    column->addLayout(buttons);
    setMinimumWidth(420);
    // The body wraps: at the narrowest the dialog is still tall enough for
    // all of it, whatever the screen (a window is otherwise kept to two
    // thirds of it).
    ensurePolished();
    // Works on the minimum width set above, so that has to come first: the layout is asked how
    // tall it gets at 420 pixels, with the body text wrapped to that width.
    setMinimumHeight(column->totalHeightForWidth(minimumWidth()));
}

void ResetAppDataDialog::openFinal()
{
    // Lives on the stack and is gone when this method returns, so the password is copied out
    // before accept().
    ResetFinalDialog final(this);
    if (final.exec() != QDialog::Accepted) return;  // back to this question
    password_ = final.passwordField()->text();
    accept();
}

std::optional<QString> ResetAppDataDialog::ask(QWidget* parent)
{
    ResetAppDataDialog dialog(parent);
    // Escape and the window's close button count as a rejection too, and give no password.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.password();
}
