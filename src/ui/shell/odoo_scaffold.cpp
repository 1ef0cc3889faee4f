/*
 * Puts a screen into the common frame: a blue bar with launcher, title, the current application's
 * menus, status icons and user menu, and the screen as the body below. open(), push() and
 * openApplication() find the Navigator above a widget, build a frame and push it as a page, while
 * applicationOf() and frameOf() lead from a widget inside back to its frame. The application id
 * decides which menus rebuildMenus() takes from MenuConfig, filtered by what the user is offered.
 * Theme and language changes update the existing widgets in place.
 */
#include "ui/shell/odoo_scaffold.h"

#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/navigator.h"
#include "ui/shell/notification_bell_icon.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/sync_warning_indicator.h"
#include "ui/shell/theme_notifier.h"
#include "ui/shell/top_menu_button.h"
#include "ui/shell/top_menu_dropdown.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kScaffoldIconSize = 20;
const QColor kBarColor(0x0B, 0x63, 0xB8);
const QColor kOrange(0xFF, 0x98, 0x00);

QToolButton* barButton(const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(MaterialIcons::icon(icon, kScaffoldIconSize, Qt::white));
    button->setIconSize(QSize(kScaffoldIconSize, kScaffoldIconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The frame's look in one theme: the bar keeps its blue in both, the body
// and the menus take the theme's colours.
QString scaffoldSheet(const OdooTheme::Colors& theme)
{
    // The alpha is out of 255, so a selected entry is tinted with about 35% of the primary colour
    // in the dark theme and 12% in the light one.
    const QString selected = QStringLiteral("rgba(%1, %2, %3, %4)")
                                 .arg(theme.primary.red())
                                 .arg(theme.primary.green())
                                 .arg(theme.primary.blue())
                                 .arg(theme.dark ? 90 : 30);
    // One arg() call fills %1 to %6 in the order of its arguments, so a new colour must be added
    // at the matching position. %4 is used twice, for plain and for selected entries.
    return QStringLiteral(
               "#frameBar { background: %1; }"
               "#frameBar QToolButton { background: transparent; border: none; padding: 4px; border-radius: 4px; }"
               "#frameBar QToolButton:hover { background: rgba(255, 255, 255, 40); }"
               "#frameBar QToolButton::menu-indicator { image: none; }"
               "#frameTitle { color: white; font-size: 16px; font-weight: bold; background: transparent; }"
               "#frameBar QPushButton[topMenu=\"true\"] { color: white; font-size: 13px; background: transparent;"
               " border: none; padding: 0px 12px; }"
               "#frameBar QPushButton[topMenu=\"true\"]:hover { background: rgba(255, 255, 255, 40); }"
               "#frameStrip, #frameStrip > QWidget > QWidget { background: transparent; border: none; }"
               "#frameBody { background: %2; }"
               "QMenu { background: %3; color: %4; border: 1px solid %5; padding: 4px 0px; }"
               "QMenu::item { font-size: 13px; padding: 7px 24px; }"
               "QMenu::item:selected { background: %6; color: %4; }"
               "QMenu#userMenu::item { padding: 14px 24px 14px 12px; }")
        .arg(kBarColor.name(), theme.background.name(), theme.dialog.name(), theme.text.name(), theme.divider.name(),
             selected);
}

}  // namespace

// Wraps the fixed text in a builder that ignores its context, so retranslate() handles both kinds
// of title alike; this one reads the same in each language.
OdooScaffold::OdooScaffold(const QString& title, const QString& applicationId, QWidget* body, FrameServices frame,
                           QWidget* parent)
    : OdooScaffold([title](const QObject*) { return title; }, applicationId, body, frame, parent)
{}

// The frame takes over body by giving it a parent, and an empty widget stands in for a null one,
// so body_ is never null. The null members are filled in by buildBar(), which has to run before
// anything that uses logout_.
OdooScaffold::OdooScaffold(MenuItem::TitleBuilder title, const QString& applicationId, QWidget* body,
                           FrameServices frame, QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      applicationId_(applicationId),
      frame_(frame),
      body_(body ? body : new QWidget),
      titleLabel_(new QLabel(this)),
      strip_(new QScrollArea(this)),
      filler_(new QWidget(this)),
      launcher_(nullptr),
      userButton_(nullptr),
      userMenu_(nullptr),
      logout_(nullptr)
{
    setObjectName(QStringLiteral("odooScaffold"));
    // The frame's sheet is set before the body comes in: set on a frame that
    // holds a large screen, it would restyle every widget of it once more.
    setStyleSheet(scaffoldSheet(OdooTheme::of(ThemeNotifier::instance().mode())));
    QWidget* bar = buildBar();
    auto* bodyHost = new QWidget(this);
    bodyHost->setObjectName(QStringLiteral("frameBody"));
    bodyHost->setAttribute(Qt::WA_StyledBackground);
    body_->setParent(bodyHost);
    LayoutBuilder::Column{body_}.noMargins().attachTo(bodyHost);
    LayoutBuilder::Column{bar, LayoutBuilder::Stretched{bodyHost, 1}}.noMargins().spacing(0).attachTo(this);

    showLogoutIcon(ThemeNotifier::instance().mode());
    // The notifier is one shared instance, and Qt drops this connection when the frame is
    // destroyed. Frames lying below the top page are connected as well, so they already have the
    // new look when they come back.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, &OdooScaffold::followTheme);
    retranslate();
    rebuildMenus();
}

QWidget* OdooScaffold::buildBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("frameBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(kBarHeight);

    launcher_ = barButton(QStringLiteral("apps"), bar);
    launcher_->setObjectName(QStringLiteral("launcherButton"));
    launcher_->setToolTip(AppLocalizations::in(this).appLauncher());
    connect(launcher_, &QToolButton::clicked, this, [this] { Navigator::goToLauncher(this); });

    titleLabel_->setParent(bar);
    titleLabel_->setObjectName(QStringLiteral("frameTitle"));
    titleLabel_->setTextFormat(Qt::PlainText);

    strip_->setParent(bar);
    strip_->setObjectName(QStringLiteral("frameStrip"));
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setWidgetResizable(true);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setFixedHeight(kBarHeight);
    filler_->setParent(bar);

    auto* sync = new SyncWarningIndicator(kOrange, kScaffoldIconSize, bar);
    auto* bell = new NotificationBellIcon(frame_.notifications, frame_.versions, Qt::white, bar);

    userButton_ = barButton(QStringLiteral("person_outline"), bar);
    userButton_->setObjectName(QStringLiteral("userMenuButton"));
    userButton_->setPopupMode(QToolButton::InstantPopup);
    userMenu_ = new QMenu(userButton_);
    userMenu_->setObjectName(QStringLiteral("userMenu"));
    // The text stays empty until retranslate() sets it, at construction and on each change of
    // language.
    logout_ = userMenu_->addAction(QString());
    logout_->setData(QStringLiteral("logout"));
    userButton_->setMenu(userMenu_);
    connect(logout_, &QAction::triggered, this, &OdooScaffold::signOut);
    // Copies the direction at each opening, so the menu matches the frame even if that has
    // switched between left-to-right and right-to-left since.
    connect(userMenu_, &QMenu::aboutToShow, this, [this] { userMenu_->setLayoutDirection(layoutDirection()); });

    using namespace LayoutBuilder;
    // strip_ and filler_ have the same stretch, and rebuildMenus() shows exactly one of them. A
    // hidden widget takes no room in a layout, so the icons stay at the end of the bar with or
    // without menus.
    Row{
        launcher_, Space{8}, titleLabel_, Space{16}, Stretched{strip_, 1}, Stretched{filler_, 1},
        sync,      Space{4}, bell,        Space{4},  userButton_,
    }
        .margins(8, 0, 8, 0)
        .spacing(0)
        .attachTo(bar);
    return bar;
}

void OdooScaffold::followTheme(ThemeMode mode)
{
    const OdooTheme::Colors& theme = OdooTheme::of(mode);
    setStyleSheet(scaffoldSheet(theme));
    // The icon's colour is part of its picture, out of reach of the style sheet, so it has to be
    // made anew.
    showLogoutIcon(mode);
}

void OdooScaffold::showLogoutIcon(ThemeMode mode)
{
    logout_->setIcon(MaterialIcons::icon(QStringLiteral("logout"), 18, OdooTheme::of(mode).secondaryText));
}

void OdooScaffold::open(QWidget* from, MenuItem::TitleBuilder title, const QString& applicationId,
                        const MenuItem::ScreenBuilder& build, FrameServices frame)
{
    Navigator* navigator = Navigator::of(from);
    // Tested before build() runs, so no screen is created that could not be shown.
    if (!navigator || !build) return;
    QWidget* body = nullptr;
    // An exception derived from std::exception is logged and the current page stays on top; other
    // types pass through to the caller.
    try {
        body = build();
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Could not open the screen: ") + QString::fromUtf8(e.what()));
        return;
    }
    // A builder may return null to open nothing. Without this test the constructor would put an
    // empty widget in its place and an empty page would open.
    if (!body) return;
    navigator->push(new OdooScaffold(std::move(title), applicationId, body, frame));
}

// Takes ownership of screen in either case: with no navigator above from, the screen is deleted
// here, and the caller must not touch it again. A null result means that nothing was opened;
// deleting a null screen does no harm.
OdooScaffold* OdooScaffold::push(QWidget* from, QWidget* screen, MenuItem::TitleBuilder title,
                                 const QString& applicationId, FrameServices frame)
{
    Navigator* navigator = Navigator::of(from);
    if (!navigator || !screen) {
        delete screen;
        return nullptr;
    }
    auto* page = new OdooScaffold(std::move(title), applicationId, screen, frame);
    navigator->push(page);
    return page;
}

// The builder holds its own copy of the text, because the frame calls it again on a language
// change, when the caller's string may be gone.
OdooScaffold* OdooScaffold::push(QWidget* from, QWidget* screen, const QString& title, const QString& applicationId,
                                 FrameServices frame)
{
    return push(
        from, screen, [title](const QObject*) { return title; }, applicationId, frame);
}

void OdooScaffold::openApplication(QWidget* from, const MenuItem& entry, FrameServices frame)
{
    // An entry with its own action does just that; no frame is built for it.
    if (entry.onTap) {
        entry.onTap();
        return;
    }
    // An application is opened only for a user it is offered to, and only
    // with a screen below it that he may open.
    if (!MenuConfig::isOffered(entry, frame.users)) return;
    const MenuItem* target = MenuConfig::firstOffered(entry, frame.users);
    if (!target) return;
    // The screen comes from the first offered entry below, but title and id come from the
    // application itself, so the bar shows its name and its menus.
    open(from, entry.titleBuilder, entry.id, target->screenBuilder, frame);
}

QString OdooScaffold::title() const { return titleLabel_->text(); }

// The walk starts at the widget itself and ends at the nearest frame; with none above, the
// fallback is returned. parentWidget() also leads out of a dialog to its parent, so a dialog
// opened from a framed screen finds that frame.
QString OdooScaffold::applicationOf(const QWidget* from, const QString& fallback)
{
    for (const QWidget* up = from; up; up = up->parentWidget()) {
        if (const auto* frame = qobject_cast<const OdooScaffold*>(up)) return frame->applicationId();
    }
    return fallback;
}

// The same walk as in applicationOf(), but with an empty result when there is no frame. The
// services are handed out as a copy of the frame's bundle.
std::optional<FrameServices> OdooScaffold::frameOf(const QWidget* from)
{
    for (const QWidget* up = from; up; up = up->parentWidget()) {
        if (const auto* frame = qobject_cast<const OdooScaffold*>(up)) return frame->frame_;
    }
    return std::nullopt;
}

QList<QWidget*> OdooScaffold::topMenus() const
{
    QList<QWidget*> menus;
    if (!stripHost_) return menus;
    // Looking at direct children only leaves out widgets nested inside a menu button. They come in
    // the order in which rebuildMenus() created them.
    for (QWidget* w : stripHost_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<TopMenuButton*>(w) || qobject_cast<TopMenuDropdown*>(w)) menus << w;
    }
    return menus;
}

void OdooScaffold::rebuildMenus()
{
    // Has to live to the end of the method, because app and the child pointers in the loop point
    // into it.
    const std::vector<MenuItem> tree = MenuConfig::mainMenu();
    const auto app =
        std::find_if(tree.begin(), tree.end(), [this](const MenuItem& item) { return item.id == applicationId_; });
    // An application the user may not open shows none of its menus, whatever
    // screen opened the frame.
    const bool withMenus = app != tree.end() && app->hasChildren() && MenuConfig::isOffered(*app, frame_.users);

    auto* host = new QWidget;
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (withMenus) {
        for (const MenuItem* child : MenuConfig::offeredChildren(*app, frame_.users)) {
            // An entry with children becomes a dropdown, one without a plain button. The cast
            // gives both branches a common type, which the conditional operator needs.
            QPushButton* menu =
                child->hasChildren()
                    ? static_cast<QPushButton*>(new TopMenuDropdown(*child, applicationId_, frame_, host))
                    : new TopMenuButton(*child, applicationId_, frame_, host);
            menu->setFixedHeight(kBarHeight);
            row->addWidget(menu);
        }
    }
    row->addStretch(1);
    // Left in place, the old host would be deleted at once by setWidget(). Taking it out first and
    // using deleteLater() keeps it alive until the event loop runs, so code still busy in one of
    // its menus can finish.
    if (QWidget* old = strip_->takeWidget()) old->deleteLater();
    strip_->setWidget(host);
    stripHost_ = host;
    strip_->setVisible(withMenus);
    filler_->setVisible(!withMenus);
}

void OdooScaffold::retranslate()
{
    // Calls the builder again with the frame as context, so a builder that looks up its text there
    // follows the new language. An empty builder gives an empty title instead of throwing.
    titleLabel_->setText(title_ ? title_(this) : QString());
    logout_->setText(AppLocalizations::in(this).menuLogout());
}

void OdooScaffold::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// The first show skips the rebuild, as the constructor has just made the menus. Later ones, such
// as the return from a page pushed on top, make them anew.
void OdooScaffold::showEvent(QShowEvent* event)
{
    // Rights may have changed while another page was on top.
    if (shown_) rebuildMenus();
    shown_ = true;
    QWidget::showEvent(event);
}

void OdooScaffold::signOut()
{
    frame_.users.logout();
    // Comes last, because going home may remove this page; nothing here may use the frame
    // afterwards.
    if (Navigator* navigator = Navigator::of(this)) navigator->goHome();
}
