/*
 * Builds a modal notice with a title row, a wrapping text and one button that accepts the dialog;
 * the caller has to open it.
 */
#include "ui/cloud_sync/cloud_notice_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/cloud_sync/cloud_dialog_parts.h"
#include "ui/widgets/leading_alignment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CloudNoticeDialog::CloudNoticeDialog(QWidget* parent, const QString& icon, const QString& title, const QString& text)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("cloudNoticeDialog"));
    setModal(true);
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(16);
    column->addLayout(CloudDialogParts::titleRow(this, icon, title));
    text_ = CloudDialogParts::body(this, text, "noticeText");
    column->addWidget(text_);
    // The label is looked up once, in the language in force when the notice is made.
    ok_ = new QPushButton(AppLocalizations::in(this).ok(), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setFlat(true);
    // As the default button it also answers Enter.
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    column->addLayout(buttons);
    // The text wraps, so these bounds set its line length: a long text makes the dialog taller,
    // not wider than 480 pixels.
    setMinimumWidth(380);
    setMaximumWidth(480);
    LeadingAlignment::apply(this);
}
