/*
 * Asks a question with two buttons that map to the dialog's accept and reject. It can be used in
 * two ways: ask() blocks and returns the answer, while a caller that must not block creates the
 * dialog, connects to accepted and opens it.
 */
#include "ui/widgets/confirmation_dialog.h"

#include "ui/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmationDialog::ConfirmationDialog(QWidget* parent, const QString& title, const QString& text,
                                       const QString& cancelText, const QString& confirmText, bool destructive)
    : QDialog(parent),
      cancel_(new QPushButton(cancelText, this)),
      confirm_(new QPushButton(confirmText, this))
{
    setObjectName(QStringLiteral("confirmationDialog"));
    setWindowTitle(title);
    setModal(true);
    QLabel* heading = PlainLabel::heading(title, this);
    auto* body = new QLabel(text, this);
    // Texts may carry names typed by users, so markup in them is shown as written and not
    // interpreted.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);

    cancel_->setObjectName(QStringLiteral("cancelButton"));
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    cancel_->setFlat(true);
    // Marks the button whose action destroys something; the flag changes only its look.
    if (destructive) confirm_->setStyleSheet(QStringLiteral("color: #D32F2F; font-weight: bold;"));
    confirm_->setFlat(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(16);
    column->addWidget(heading);
    column->addWidget(body);
    column->addLayout(buttons);
    setMinimumWidth(360);
}

bool ConfirmationDialog::ask(QWidget* parent, const QString& title, const QString& text, const QString& cancelText,
                             const QString& confirmText, bool destructive)
{
    // Lives on the stack while exec() runs its own event loop, so other events are handled before
    // this returns. Cancel, Escape and closing the window all give false.
    ConfirmationDialog dialog(parent, title, text, cancelText, confirmText, destructive);
    return dialog.exec() == QDialog::Accepted;
}
