/*
 * Builds the till's header as a single row of widgets and fills in its texts. The constructor
 * makes the widgets and connects the buttons, then hands over to retranslate(), which sets the
 * translated texts and ends in refresh() for the user's name and letter. Nothing here listens for
 * a change of user or language, so the bar shows a change only after one of those two is called.
 * The user service and the hooks are held by reference and must outlive the header.
 */
#include "ui/till/pos_header.h"

#include "core/l10n/app_localizations.h"
#include "core/users/user_service.h"
#include "ui/shell/navigator.h"
#include "ui/shifts/user_info_dialog.h"
#include "ui/till/till_hooks.h"
#include "ui/till/till_look.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

PosHeader::PosHeader(UserService& users, TillHooks& hooks, QWidget* parent)
    : QFrame(parent),
      users_(users),
      hooks_(hooks)
{
    setObjectName(QStringLiteral("tillHeader"));
    const TillLook look = TillLook::current();
    // QLabel derives from QFrame, so without the object name in the selector the labels inside
    // would take on this background and rounding too.
    setStyleSheet(QStringLiteral("QFrame#tillHeader { background: %1; border-radius: 8px; }"
                                 "QFrame#tillHeader QToolButton { color: %2; }")
                      .arg(look.panel.name(), look.text.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(10);

    launcher_ = new QToolButton(this);
    launcher_->setAutoRaise(true);
    launcher_->setIcon(MaterialIcons::icon(QStringLiteral("apps"), 22, look.text));
    connect(launcher_, &QToolButton::clicked, this, [this] { Navigator::goToLauncher(this); });
    row->addWidget(launcher_);

    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/till/logo.png")).scaledToHeight(30, Qt::SmoothTransformation));
    row->addWidget(logo);

    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("tillConnected"));
    badge_->setTextFormat(Qt::RichText);
    // A green of the theme's: a pale pill on light pages, a deep one on dark pages.
    badge_->setStyleSheet(QStringLiteral("QLabel#tillConnected { background: %1; color: %2; "
                                         "border-radius: 10px; padding: 3px 10px; }")
                              .arg(look.dark ? QStringLiteral("#1B3A20") : QStringLiteral("#E8F5E9"),
                                   look.dark ? QStringLiteral("#A5D6A7") : QStringLiteral("#2E7D32")));
    row->addWidget(badge_);
    row->addStretch();

    avatar_ = new QLabel(this);
    avatar_->setFixedSize(30, 30);
    avatar_->setAlignment(Qt::AlignCenter);
    avatar_->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 15px; font-weight: bold;").arg(look.sale.name()));
    userChip_ = new QToolButton(this);
    userChip_->setAutoRaise(true);
    connect(userChip_, &QToolButton::clicked, this, &PosHeader::showUserInfo);
    row->addWidget(avatar_);
    row->addWidget(userChip_);

    close_ = new QToolButton(this);
    close_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    close_->setIcon(MaterialIcons::icon(QStringLiteral("close"), 18, look.text));
    // The hook is looked up at the click, so it may be set after the header is built; while it is
    // empty the button does nothing.
    connect(close_, &QToolButton::clicked, this, [this] {
        if (hooks_.closeSession) hooks_.closeSession();
    });
    row->addWidget(close_);
    // Has to come last: it writes to the badge, the avatar, the chip and the close button, which
    // must all exist by then.
    retranslate();
}

void PosHeader::retranslate()
{
    // The badge is rich text so that the icon font covers only the first word, which it draws as a
    // symbol; the translation is escaped so that its characters can't be read as markup.
    badge_->setText(QStringLiteral("<span style=\"font-family:'Material Icons'\">wifi</span> ") +
                    AppLocalizations::in(this).tillConnected().toHtmlEscaped());
    close_->setText(AppLocalizations::in(this).buttonClose());
    refresh();
}

void PosHeader::refresh()
{
    const auto user = users_.currentUser();
    const QString name = user ? user->name : QString();
    // A user named "maria" gets "M"; with nobody signed in, or an empty name, the letter is "U".
    avatar_->setText(name.isEmpty() ? QStringLiteral("U") : name.left(1).toUpper());
    userChip_->setText(user ? name : AppLocalizations::in(this).sessionUserLabel());
}

void PosHeader::showUserInfo()
{
    const auto user = users_.currentUser();
    if (!user) return;
    UserInfoDialog dialog(*user, this);
    dialog.exec();
}
