#include "ui/settings/reset_final_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const QColor kRed(0xFFD32F2F);
constexpr int kMessageMs = 4000;

QString pick(const QObject* context, QString (L::*read)() const, const char* english)
{
    return AppLocalizations::textOr(context, read, QString::fromUtf8(english));
}

QLabel* plainLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QPushButton* dangerButton(QWidget* parent, const QString& text, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #D32F2F; color: white; }"
                       "QPushButton:hover { background: #E53935; }"));
    return button;
}

QPushButton* textButton(QWidget* parent, const QString& text, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    return button;
}

}  // namespace

ResetFinalDialog::ResetFinalDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("resetFinalDialog"));
    setModal(true);
    setLayoutDirection(Qt::LeftToRight);
    // Outlined fields: in the dark look the dialog and a field share a colour.
    setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid palette(mid); }"
                       "QLineEdit:focus { border: 2px solid palette(highlight); }"));
    const QString title = pick(parent, &L::settingsResetFinalTitle, "Final Confirmation");
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    auto* titleLabel = plainLabel(this, title);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    titleLabel->setFont(bold);
    column->addWidget(titleLabel);
    column->addWidget(plainLabel(this, pick(parent, &L::settingsResetTypePrompt, "Type \"RESET\" to confirm:")));
    confirm_ = new QLineEdit(this);
    confirm_->setObjectName(QStringLiteral("confirmField"));
    confirm_->setPlaceholderText(pick(parent, &L::settingsResetTypeHint, "Type RESET here"));
    column->addWidget(confirm_);
    column->addWidget(plainLabel(this, pick(parent, &L::settingsResetPasswordPrompt, "Your administrator password:")));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("passwordField"));
    password_->setEchoMode(QLineEdit::Password);
    column->addWidget(password_);
    cancel_ = textButton(this, pick(parent, &L::settingsResetCancel, "Cancel"), "cancelButton");
    reset_ = dangerButton(this, pick(parent, &L::settingsResetConfirmButton, "RESET ALL DATA"), "resetButton");
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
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

void ResetFinalDialog::tryAccept()
{
    if (confirm_->text().trimmed() != QLatin1String("RESET")) {
        SnackBar::showColored(this, pick(this, &L::settingsResetTypeExactly, "Please type \"RESET\" exactly"), kRed,
                              kMessageMs);
        return;
    }
    if (password_->text().isEmpty()) {
        SnackBar::showColored(this, pick(this, &L::settingsResetPasswordMissing, "Please enter your password"), kRed,
                              kMessageMs);
        return;
    }
    accept();
}
