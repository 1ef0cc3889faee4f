/*
 * Builds a modal dialog around one password field and reports the result by signal. Reset takes
 * the text out of the field, closes the dialog and then emits the text; any rejection, by Cancel,
 * Escape or the window's close button, empties the field and emits nothing.
 */
#include "ui/users/reset_password_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/users/users_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

ResetPasswordDialog::ResetPasswordDialog(const QString& name, const QString& username, QWidget* parent)
    : QDialog(parent),
      field_(new QLineEdit(this)),
      cancel_(new QPushButton(this)),
      reset_(new QPushButton(this))
{
    UsersLook::followTheme(this, QStringLiteral("resetPasswordDialog"), UsersLook::Surface::dialog);
    setModal(true);
    const QString title = L::in(this).resetPasswordFor() + QStringLiteral(" ") + name;
    setWindowTitle(title);
    setMinimumWidth(420);

    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    // Display names are free text: with automatic format detection, a name containing tags could
    // be drawn as rich text instead of literally.
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("role", QStringLiteral("title"));
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("dialogText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    const AppLocalizations* texts = &AppLocalizations::in(this);
    text->setText(texts->enterNewPasswordFor(username));

    auto* label = new QLabel(L::in(this).newPassword(), this);
    label->setProperty("role", QStringLiteral("secondary"));
    field_->setObjectName(QStringLiteral("newPasswordField"));
    field_->setEchoMode(QLineEdit::Password);
    field_->setMinimumHeight(38);

    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setText(L::in(this).cancel());
    cancel_->setFlat(true);
    reset_->setObjectName(QStringLiteral("resetButton"));
    reset_->setText(L::in(this).reset());
    reset_->setFlat(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The order matters. The text is copied before the field is cleared, and the signal goes out
    // after accept, so the receiver runs with the dialog already closed and the field empty. Under
    // exec() the signal still arrives before that call returns. Text is passed on without any
    // check, so the receiver has to deal with an empty password.
    connect(reset_, &QPushButton::clicked, this, [this] {
        const QString password = field_->text();
        field_->clear();
        accept();
        Q_EMIT passwordChosen(password);
    });
    // Whatever way the dialog ends, the typed text goes with it.
    connect(this, &QDialog::rejected, field_, &QLineEdit::clear);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(reset_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 14);
    column->setSpacing(10);
    column->addWidget(heading);
    column->addWidget(text);
    column->addWidget(label);
    column->addWidget(field_);
    column->addLayout(buttons);
}
