/*
 * Lays out the dialog that refuses a close. The constructor builds the whole column, with an empty
 * layout between the message and the button row. Derived dialogs then call addLine() and
 * addAction(), which append to that layout and to the row, so texts and buttons appear in the
 * order of the calls.
 */
#include "ui/shifts/close_refusal_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/users/users_look.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

CloseRefusalDialog::CloseRefusalDialog(const QString& objectName, const QString& icon, const QColor& iconColor,
                                       const QString& message, QWidget* parent)
    : QDialog(parent),
      message_(new QLabel(message, this)),
      cancel_(new QPushButton(L::in(parent).cancel(), this)),
      lines_(new QVBoxLayout),
      buttons_(new QHBoxLayout)
{
    setObjectName(objectName);
    UsersLook::followTheme(this, objectName, UsersLook::Surface::dialog);
    setModal(true);
    setMinimumWidth(400);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(MaterialIcons::pixmap(icon, 24, iconColor, devicePixelRatioF()));
    auto* title = new QLabel(L::in(parent).cannotCloseSession(), this);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    UsersLook::tintTextButton(cancel_, UsersLook::Tone::grey);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The stretch comes first and takes the free width, so Cancel and the actions appended later
    // gather at the end of the row.
    buttons_->addStretch(1);
    buttons_->addWidget(cancel_);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(iconLabel);
    titleRow->addWidget(title, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->addLayout(titleRow);
    column->addWidget(message_);
    column->addLayout(lines_);
    column->addSpacing(8);
    column->addLayout(buttons_);
    LeadingAlignment::apply(this);
}

QLabel* CloseRefusalDialog::addLine(const QString& text, bool small)
{
    auto* line = new QLabel(text, this);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    // The line is grey either way; small only appends the 11px font size to the style.
    line->setStyleSheet(
        QStringLiteral("color: %1;%2")
            .arg(UsersLook::css(UsersLook::kGrey), small ? QStringLiteral(" font-size: 11px;") : QString()));
    lines_->addWidget(line);
    // The constructor's pass ran before this label existed, so the alignment is applied again.
    LeadingAlignment::apply(this);
    return line;
}

QPushButton* CloseRefusalDialog::addAction(const QString& text, const QString& objectName)
{
    // Nothing is connected here: unlike Cancel, which rejects the dialog, the action does what the
    // derived dialog connects to the returned button.
    auto* action = new QPushButton(text, this);
    action->setObjectName(objectName);
    UsersLook::fill(action, UsersLook::Tone::blue);
    buttons_->addWidget(action);
    return action;
}
