/*
 * Builds a small message dialog from a title and a text, and offers a static helper that opens it
 * without blocking. The OK button accepts the dialog, which closes it. A dialog from the helper
 * then deletes itself, while one built directly stays until its parent or its creator deletes it.
 */
#include "ui/backup/recovery_message_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RecoveryMessageDialog::RecoveryMessageDialog(QWidget* parent, const QString& title, const QString& text)
    : QDialog(parent),
      title_(title),
      text_(text),
      ok_(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("recoveryMessage"));
    setWindowTitle(title);
    auto* heading = new QLabel(title, this);
    // Plain text is set on both labels, because a QLabel otherwise guesses the format and would
    // render a title or message that looks like markup.
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    auto* body = new QLabel(text, this);
    body->setObjectName(QStringLiteral("recoveryMessageText"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setFlat(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(16);
    column->addWidget(heading);
    column->addWidget(body);
    column->addLayout(buttons);
    setMinimumWidth(420);
}

RecoveryMessageDialog* RecoveryMessageDialog::showMessage(QWidget* parent, const QString& title, const QString& text)
{
    auto* dialog = new RecoveryMessageDialog(parent, title, text);
    // The returned pointer is valid until the dialog closes, so a caller that keeps it longer
    // needs a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}
