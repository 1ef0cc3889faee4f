/*
 * Lays out a slim coloured bar above a body that other code can supply through a registered
 * builder. The builder is consulted while the page is constructed, so it has to be registered
 * before then; with none set, a placeholder fills the space. Both ways out look up the Navigator
 * from the page when used: the launcher button replaces the top page, and logging out ends the
 * session before going home.
 */
#include "ui/users/restricted_shift_page.h"

#include "core/l10n/app_localizations.h"
#include "core/users/user_service.h"
#include "ui/shell/navigator.h"
#include "ui/shell/notification_bell_icon.h"
#include "ui/shell/odoo_theme.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One builder shared by all pages. As a function-local static it is created on first use, so
// registering it does not depend on the order in which source files initialise their globals.
RestrictedShiftPage::BodyBuilder& bodyBuilder()
{
    static RestrictedShiftPage::BodyBuilder builder;
    return builder;
}

QToolButton* barButton(const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    // White, to stand out against the primary colour of the bar.
    button->setIcon(MaterialIcons::icon(icon, 20, Qt::white));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Until the shift list is registered: an honest empty page.
QWidget* emptySessions(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* icon = new QLabel(page);
    icon->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("point_of_sale"), 56, QColor(0xFF999999), page->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* text = new QLabel(AppLocalizations::in(page).noSessionsYet(), page);
    text->setObjectName(QStringLiteral("emptySessions"));
    text->setProperty("role", QStringLiteral("secondary"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
    return page;
}

}  // namespace

// Replaces any earlier builder. Pages already built keep their body, and an empty function brings
// the placeholder back for later pages.
void RestrictedShiftPage::setBodyBuilder(BodyBuilder builder) { bodyBuilder() = std::move(builder); }

RestrictedShiftPage::RestrictedShiftPage(FrameServices frame, QWidget* parent) : QWidget(parent), users_(frame.users)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("sessionsBar"));
    // Makes the plain widget paint its style sheet background; the selector by object name keeps
    // that colour off the buttons and labels inside.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(46);
    bar->setStyleSheet(QStringLiteral("#sessionsBar { background: %1; }")
                           .arg(OdooTheme::of(ThemeNotifier::instance().mode()).primary.name()));
    // Repeats the colouring whenever the theme changes. With the bar as context object, the
    // connection ends when the bar is destroyed, so the captured pointer is not used after that.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, bar, [bar](ThemeMode mode) {
        bar->setStyleSheet(QStringLiteral("#sessionsBar { background: %1; }").arg(OdooTheme::of(mode).primary.name()));
    });
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);

    launcher_ = barButton(QStringLiteral("apps"), bar);
    launcher_->setObjectName(QStringLiteral("launcherButton"));
    launcher_->setToolTip(AppLocalizations::in(this).appLauncher());
    connect(launcher_, &QToolButton::clicked, this, [this] {
        // Without a Navigator around the page, the click does nothing.
        if (Navigator* navigator = Navigator::of(this)) navigator->replaceTop(Navigator::buildLauncher());
    });
    row->addWidget(launcher_);

    auto* title = new QLabel(AppLocalizations::in(this).menuSessions(), bar);
    title->setObjectName(QStringLiteral("sessionsTitle"));
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 16px;"));
    row->addWidget(title);
    row->addSpacing(16);
    row->addStretch(1);
    row->addWidget(new NotificationBellIcon(frame.notifications, frame.versions, Qt::white, bar));

    person_ = barButton(QStringLiteral("person_outline"), bar);
    person_->setObjectName(QStringLiteral("personButton"));
    // Opens the menu on press, as the button has no action of its own; the style sheet below
    // removes the small arrow.
    person_->setPopupMode(QToolButton::InstantPopup);
    person_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(person_);
    QAction* logoutAction = menu->addAction(MaterialIcons::icon(QStringLiteral("logout"), 18, QColor(0xFF666666)),
                                            AppLocalizations::in(this).menuLogout());
    logoutAction->setObjectName(QStringLiteral("logoutAction"));
    connect(logoutAction, &QAction::triggered, this, &RestrictedShiftPage::logout);
    person_->setMenu(menu);
    row->addWidget(person_);
    column->addWidget(bar);

    // The builder takes no parent, so its widget is adopted by the page here and destroyed with
    // it. It must return a widget, as the result is used without a null test.
    QWidget* body = bodyBuilder() ? bodyBuilder()() : emptySessions(this);
    body->setParent(this);
    column->addWidget(body, 1);
}

// Signs out first, so that the home page is reached with the session already ended. The sign-out
// happens even when no Navigator is found.
void RestrictedShiftPage::logout()
{
    users_.logout();
    if (Navigator* navigator = Navigator::of(this)) navigator->goHome();
}
