/*
 * Sets up a modal e-mail and password dialog in two steps: the constructor makes the window and
 * title row, and addFields then creates the widgets that the other methods reach through pointers,
 * null until then. A click on the sending button or Enter in the password runs the derived class's
 * send. The busy_ flag, changed by setBusy, decides whether a send may start and whether reject
 * may close the dialog.
 */
#include "ui/cloud_sync/cloud_credentials_dialog.h"

#include "ui/cloud_sync/cloud_dialog_parts.h"
#include "ui/widgets/leading_alignment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CloudCredentialsDialog::CloudCredentialsDialog(QWidget* parent, const Texts& texts)
    : QDialog(parent),
      texts_(texts),
      column_(new QVBoxLayout(this))
{
    setModal(true);
    setWindowTitle(texts.title);
    column_->setContentsMargins(24, 20, 24, 16);
    column_->setSpacing(8);
    column_->addLayout(CloudDialogParts::titleRow(this, texts.icon, texts.title));
}

void CloudCredentialsDialog::addFields()
{
    email_ = CloudDialogParts::field(this, column_, texts_.emailLabel, "emailField");
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // An address reads left to right in either language.
    email_->setLayoutDirection(Qt::LeftToRight);
    password_ = CloudDialogParts::field(this, column_, texts_.passwordLabel, "passwordField", true);
    error_ = CloudDialogParts::errorLine(this, "credentialsError");
    column_->addWidget(error_);

    other_ = new QPushButton(texts_.otherButton, this);
    // Push buttons in a QDialog are auto-default, so this one would take Enter over from the
    // sending button when focused.
    other_->setAutoDefault(false);
    send_ = new BusyButton(texts_.sendButton, this);
    send_->setDefault(true);
    connect(send_, &QPushButton::clicked, this, [this] {
        if (!busy_) send();
    });
    connect(password_, &QLineEdit::returnPressed, this, [this] {
        if (!busy_) send();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(other_);
    buttons->addWidget(send_);
    column_->addSpacing(8);
    column_->addLayout(buttons);
    LeadingAlignment::apply(this);
    email_->setFocus();
}

void CloudCredentialsDialog::reject()
{
    // Escape and the window's close button both end in reject, so this check holds the dialog
    // open; accept is not held back.
    if (!busy_) QDialog::reject();
}

bool CloudCredentialsDialog::readCredentials(QString& email, QString& password, const QString& missingError)
{
    // Both outputs are filled even when the result is false. The password keeps its blanks, as
    // they may belong to it.
    email = email_->text().trimmed();
    password = password_->text();
    if (!email.isEmpty() && !password.isEmpty()) return true;
    showError(missingError);
    return false;
}

void CloudCredentialsDialog::setBusy(bool busy)
{
    busy_ = busy;
    send_->setBusy(busy);
    other_->setEnabled(!busy);
    email_->setEnabled(!busy);
    password_->setEnabled(!busy);
    if (busy) {
        showError(QString());
    } else {
        password_->clear();
    }
}

void CloudCredentialsDialog::showError(const QString& text)
{
    CloudDialogParts::setError(error_, text);
    // A disabled field cannot take the focus, so a failure has to be shown after setBusy(false)
    // for the cursor to land here.
    if (!text.isEmpty() && !busy_) password_->setFocus();
}
