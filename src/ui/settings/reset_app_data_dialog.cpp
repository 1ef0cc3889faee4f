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

QString pick(const QObject* context, QString (L::*read)() const, const char* english)
{
    return AppLocalizations::textOr(context, read, QString::fromUtf8(english));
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
    mark->setPixmap(MaterialIcons::pixmap(QStringLiteral("warning"), 26, W::kRed, devicePixelRatioF()));
    heading->addWidget(mark);
    auto* titleLabel = W::heading(this, title, 18);
    heading->addWidget(titleLabel, 1);
    column->addLayout(heading);
    column->addWidget(W::label(this, pick(parent, &L::settingsResetBody,
                                          "This will permanently delete:\n\n• All transactions\n• Accounting "
                                          "records\n• Invoices and orders\n• Payments\n• Products and inventory\n"
                                          "• Customers and suppliers\n\nThis action CANNOT be undone!\n\nType "
                                          "\"RESET\" to confirm.")));
    cancel_ = W::textButton(this, pick(parent, &L::settingsResetCancel, "Cancel"), "cancelButton");
    continue_ = W::dangerButton(this, pick(parent, &L::settingsResetContinue, "Continue"), "continueButton");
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
