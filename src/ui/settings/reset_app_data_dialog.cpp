#include "ui/settings/reset_app_data_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/settings/reset_final_dialog.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const QColor kRed(0xFFD32F2F);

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

ResetAppDataDialog::ResetAppDataDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("resetAppDataDialog"));
    setModal(true);
    // Its texts are English in both languages.
    setLayoutDirection(Qt::LeftToRight);
    const QString title = pick(parent, &L::settingsResetTitle, "Reset All Data?");
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(14);
    auto* heading = new QHBoxLayout;
    auto* mark = new QLabel(this);
    mark->setPixmap(MaterialIcons::pixmap(QStringLiteral("warning"), 26, kRed, devicePixelRatioF()));
    heading->addWidget(mark);
    auto* titleLabel = plainLabel(this, title);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    titleLabel->setFont(bold);
    heading->addWidget(titleLabel, 1);
    column->addLayout(heading);
    column->addWidget(plainLabel(this, pick(parent, &L::settingsResetBody,
                                            "This will permanently delete:\n\n• All transactions\n• Accounting "
                                            "records\n• Invoices and orders\n• Payments\n• Products and inventory\n"
                                            "• Customers and suppliers\n\nThis action CANNOT be undone!\n\nType "
                                            "\"RESET\" to confirm.")));
    cancel_ = textButton(this, pick(parent, &L::settingsResetCancel, "Cancel"), "cancelButton");
    continue_ = dangerButton(this, pick(parent, &L::settingsResetContinue, "Continue"), "continueButton");
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(continue_, &QPushButton::clicked, this, &ResetAppDataDialog::openFinal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(continue_);
    column->addLayout(buttons);
    setMinimumWidth(420);
}

void ResetAppDataDialog::openFinal()
{
    ResetFinalDialog final(this);
    if (final.exec() != QDialog::Accepted) return;  // back to this question
    password_ = final.passwordField()->text();
    accept();
}

std::optional<QString> ResetAppDataDialog::ask(QWidget* parent)
{
    ResetAppDataDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.password();
}
