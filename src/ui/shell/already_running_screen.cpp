#include "ui/shell/already_running_screen.h"

#include "core/l10n/app_localizations.h"
#include "ui/shell/fallback_heading.h"
#include "ui/widgets/material_icons.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

AlreadyRunningScreen::AlreadyRunningScreen(QWidget* parent, Exit exit) : QWidget(parent)
{
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setLayoutDirection(Qt::LeftToRight);
    if (!exit) exit = [](int code) { QCoreApplication::exit(code); };

    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* content = new QWidget(this);
    content->setFixedWidth(460);
    outer->addWidget(content, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    auto* column = new QVBoxLayout(content);
    column->setSpacing(16);
    FallbackHeading::add(column, content, QStringLiteral("desktop_access_disabled"), QColor(0xFFFF9800),
                         AppLocalizations::english().appAlreadyRunningTitle(), QStringLiteral("runningTitle"));

    // Shown before any language is chosen: both languages at once. The Arabic paragraph is
    // embedded right to left, so its full stops stand at its left end inside the centred
    // left-to-right message.
    auto* message =
        new QLabel(AppLocalizations::english().appAlreadyRunningMessage() + QStringLiteral("\n\n") + QChar(0x202B) +
                       AppLocalizations::arabic().appAlreadyRunningMessage() + QChar(0x202C),
                   content);
    message->setObjectName(QStringLiteral("runningMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    // A wrapped text in a centred column gets the height its fixed width needs.
    const QMargins margins = column->contentsMargins();
    message->setMinimumHeight(message->heightForWidth(content->width() - margins.left() - margins.right()));

    close_ =
        new QPushButton(MaterialIcons::icon(QStringLiteral("close"), 18, Qt::white), QStringLiteral("Close"), content);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setCursor(Qt::PointingHandCursor);
    close_->setStyleSheet(
        QStringLiteral("#closeButton { background: #0F89F9; color: white; border: none;"
                       " border-radius: 8px; padding: 10px 24px; font-weight: 600; }"));
    column->addWidget(close_, 0, Qt::AlignHCenter);
    connect(close_, &QPushButton::clicked, this, [exit] { exit(0); });
}
