/*
 * Builds a modal dialog around one secret text, with all the work done in the constructor. Copy
 * puts the token on the clipboard and leaves the dialog open, while Done accepts and closes it.
 * The texts are looked up once during construction, so a dialog already open keeps its language.
 */
#include "ui/branch_server/device_token_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DeviceTokenDialog::DeviceTokenDialog(QWidget* parent, const QString& terminalName, const QString& token)
    : QDialog(parent),
      token_(new QLabel(token, this)),
      copy_(new QPushButton(AppLocalizations::in(parent).copyText(), this)),
      done_(new QPushButton(AppLocalizations::in(parent).deviceTokenDone(), this))
{
    setObjectName(QStringLiteral("deviceTokenDialog"));
    const QString title = AppLocalizations::in(this).deviceTokenTitle(terminalName);
    setWindowTitle(title);
    // With this set, even a plain show() blocks input to the application's other windows.
    setModal(true);
    QLabel* heading = PlainLabel::heading(title, this, true);

    auto* notice = new QLabel(AppLocalizations::in(this).deviceTokenNotice(), this);
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    QFont bold = notice->font();
    bold.setBold(true);
    notice->setFont(bold);

    token_->setObjectName(QStringLiteral("deviceToken"));
    // Plain text keeps Qt from reading markup into the token, so what is seen and selected matches
    // what Copy puts on the clipboard.
    token_->setTextFormat(Qt::PlainText);
    token_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A token reads left to right in every language. Without its own direction the label would
    // inherit a right-to-left one, and Qt would then mirror AlignLeft to the right.
    token_->setLayoutDirection(Qt::LeftToRight);
    token_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    token_->setFont(mono);
    token_->setWordWrap(true);

    const QColor primary = palette().color(QPalette::Link);
    copy_->setObjectName(QStringLiteral("copyTokenButton"));
    copy_->setFlat(true);
    copy_->setIcon(MaterialIcons::icon(QStringLiteral("content_copy"), 18, primary));
    done_->setObjectName(QStringLiteral("doneButton"));
    done_->setDefault(true);
    // The lambda holds its own copy of the token, since the constructor's reference may be gone by
    // the time of a click.
    connect(copy_, &QPushButton::clicked, this, [token] { QGuiApplication::clipboard()->setText(token); });
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy_);
    buttons->addWidget(done_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(14);
    column->addWidget(heading);
    column->addWidget(notice);
    column->addWidget(token_);
    column->addLayout(buttons);
    setMinimumWidth(560);
    LeadingAlignment::apply(this);
}
