/*
 * Shows a scrolling strip of shortcuts above one large selling button. A static table drives the
 * shortcuts: each button carries its row's name in the "startShortcut" property, and texts, icons,
 * visibility and clicks find the row again through it. Rights are read when the bar is shown and
 * once more when a shortcut is clicked. The selling button is handled apart from the table, and
 * its click replaces the dashboard instead of opening on top of it.
 */
#include "ui/dashboard/start_sell_bar.h"

#include "core/l10n/app_localizations.h"
#include "core/users/user_service.h"
#include "ui/dashboard/chart_look.h"
#include "ui/dashboard/home_pages.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// The label is a pointer to a member function, not a text, so it can be read in whatever language
// holds when it is needed.
struct StartShortcut {
    const char* name;
    const char* icon;
    const char* screen;  // null: opens nothing
    const char* application;
    QString (L::*label)() const;
};

// The order here is the order of the buttons. Names must be unique, since the lookup returns the
// first match. A row with a screen also needs its application, because open() turns both into
// strings; only a row without a screen may leave both null.
const StartShortcut kStartShortcuts[] = {
    {"createProduct", "inventory_2", "ProductTemplateFormScreen", "inventory_app", &L::dashboardCreateProduct},
    {"addCustomer", "person_add", "CustomerFormScreen", "pos_app", &L::dashboardAddCustomer},
    {"cashDrawer", "point_of_sale", "CashDrawerScreen", "pos_app", &L::menuCashDrawer},
    {"addOffer", "local_offer", nullptr, nullptr, &L::dashboardAddOffer},
    {"makeAdjustment", "tune", "StockAdjustmentScreen", "inventory_app", &L::dashboardMakeAdjustment},
};

// The result points into the static table and stays valid for the whole run. A name without a row
// gives null, and "startSelling" is one of these.
const StartShortcut* startShortcut(const QString& name)
{
    for (const StartShortcut& s : kStartShortcuts)
        if (name == QLatin1String(s.name)) return &s;
    return nullptr;
}

// The forms open on a new record: their create rights decide; the screens of
// the menu: the rights of the entries that lead to them.
bool startMayOpen(const StartShortcut& s, const UserService& users)
{
    // A shortcut without a screen has no rights to ask for, so it stays visible and its click
    // leads to a message.
    if (!s.screen) return true;
    const QString screen = QString::fromLatin1(s.screen);
    // Comes before the rights: a screen that is not offered hides its shortcut whatever the user
    // may do.
    if (!HomePages::offered(screen)) return false;
    if (screen == QLatin1String("ProductTemplateFormScreen")) return users.hasAccess(QStringLiteral("products.create"));
    if (screen == QLatin1String("CustomerFormScreen")) return users.hasAccess(QStringLiteral("partners.customers"));
    return MenuConfig::offersScreen(screen, users);
}

MenuItem::TitleBuilder startTitle(const StartShortcut& s)
{
    // Copies the member pointer, so the builder does not depend on the row passed in. The text is
    // looked up at each call for the object given, so the title can follow a change of language.
    return [read = s.label](const QObject* at) { return (L::in(at).*read)(); };
}

}  // namespace

StartSellBar::StartSellBar(PosDashboardServices services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("startSellBar"));
    // A plain QWidget subclass paints the background and border of its style sheet only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 12);
    column->setSpacing(10);
    strip_ = new QScrollArea(this);
    strip_->setObjectName(QStringLiteral("startShortcuts"));
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setWidgetResizable(true);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* row = new QWidget(strip_);
    row->setObjectName(QStringLiteral("startShortcutsRow"));
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    // Together with the stretch after the loop this centres the buttons while the strip is wider
    // than they are.
    buttons->addStretch(1);
    for (const StartShortcut& s : kStartShortcuts) {
        auto* button = new QPushButton(row);
        button->setObjectName(QString::fromLatin1(s.name) + QStringLiteral("Button"));
        button->setProperty("startShortcut", QString::fromLatin1(s.name));
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        button->setIconSize(QSize(20, 20));
        // The handler holds the name and not the row, so each click goes through the lookup and
        // the check of rights in open().
        connect(button, &QPushButton::clicked, this, [this, name = QString::fromLatin1(s.name)] { open(name); });
        buttons->addWidget(button);
        shortcuts_ << button;
    }
    buttons->addStretch(1);
    strip_->setWidget(row);
    // The vertical scroll bar is off, so the strip has to hold the full row: a row of 36 pixels
    // gives a strip of 50.
    strip_->setFixedHeight(row->sizeHint().height() + 14);
    column->addWidget(strip_);
    start_ = new QPushButton(this);
    start_->setObjectName(QStringLiteral("startSellingButton"));
    start_->setCursor(Qt::PointingHandCursor);
    start_->setAutoDefault(false);
    start_->setFixedHeight(50);
    start_->setIcon(MaterialIcons::icon(QStringLiteral("shopping_cart"), 22, Qt::white));
    start_->setIconSize(QSize(22, 22));
    connect(start_, &QPushButton::clicked, this, [this] { open(QStringLiteral("startSelling")); });
    column->addWidget(start_);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, [this] { paint(); });
    // Needs the shortcuts and the selling button to exist. It ends in paint(), so the first
    // colours are set here as well.
    retranslate();
    refreshOffered();
}

// Takes the names of the table and "startSelling"; other names give null, so callers have to test
// the result.
QPushButton* StartSellBar::button(const QString& name) const
{
    if (name == QLatin1String("startSelling")) return start_;
    for (QPushButton* b : shortcuts_)
        if (b->property("startShortcut").toString() == name) return b;
    return nullptr;
}

void StartSellBar::refreshOffered()
{
    for (QPushButton* b : shortcuts_) {
        const StartShortcut* s = startShortcut(b->property("startShortcut").toString());
        // A button whose name has no row is hidden instead of being asked about.
        b->setVisible(s && startMayOpen(*s, services_.frame.users));
    }
    start_->setVisible(HomePages::offered(QStringLiteral("SessionSelectionScreen")));
}

void StartSellBar::open(const QString& name)
{
    if (name == QLatin1String("startSelling")) {
        const MenuScreens::Builder build = MenuScreens::builderFor(QStringLiteral("SessionSelectionScreen"));
        Navigator* navigator = Navigator::of(this);
        // Both are tested before the body is built, so no widget is created that would have no
        // place to go.
        if (!build || !navigator) return;
        QWidget* body = build();
        if (!body) return;
        // The dashboard goes: going back does not return to it.
        navigator->replaceTop(
            new OdooScaffold(QStringLiteral("Sessions"), QStringLiteral("pos_app"), body, services_.frame));
        return;
    }
    const StartShortcut* s = startShortcut(name);
    // Asked again as it runs: the rights may have changed since the bar was drawn.
    if (!s || !startMayOpen(*s, services_.frame.users)) return;
    // Reached by "addOffer", the one row without a screen.
    if (!s->screen) {
        SnackBar::showMessage(this, L::in(this).dashboardOfferComingSoon());
        return;
    }
    HomePages::openFramed(this, QString::fromLatin1(s->screen), startTitle(*s), QString::fromLatin1(s->application),
                          services_.frame);
}

void StartSellBar::retranslate()
{
    for (QPushButton* b : shortcuts_) {
        const StartShortcut* s = startShortcut(b->property("startShortcut").toString());
        if (s) b->setText((L::in(this).*s->label)());
    }
    start_->setText(L::in(this).dashboardStartSelling());
    paint();
}

void StartSellBar::paint()
{
    const OdooTheme::Colors& theme = OdooTheme::of(ThemeNotifier::instance().mode());
    // %2 stands in two places and arg() fills both with the divider colour. The [startShortcut]
    // selector matches buttons by their property, so it styles the strip's buttons and leaves the
    // selling button to its own rule.
    setStyleSheet(
        QStringLiteral("#startSellBar { background: %1; border-top: 1px solid %2; }"
                       " #startShortcuts, #startShortcutsRow { background: transparent; }"
                       " QPushButton[startShortcut] { color: %3; background: transparent; border: 1px solid %2;"
                       " border-radius: 8px; padding: 8px 14px; }"
                       " QPushButton[startShortcut]:hover { background: %4; }"
                       " #startSellingButton { background: %5; color: white; border: none; border-radius: 8px;"
                       " font-size: 16px; font-weight: bold; }")
            .arg(theme.card.name(), theme.divider.name(), theme.text.name(), theme.chip.name(),
                 ChartLook::kGreen.name()));
    for (QPushButton* b : shortcuts_) {
        const StartShortcut* s = startShortcut(b->property("startShortcut").toString());
        // Icons are finished images that the style sheet cannot recolour, so they are drawn again
        // in the accent colour at each painting.
        if (s) b->setIcon(MaterialIcons::icon(QString::fromLatin1(s->icon), 20, ChartLook::accent()));
    }
}

void StartSellBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Rights may have changed while the bar was hidden, so the shortcuts are checked again each
    // time it appears.
    refreshOffered();
}

void StartSellBar::changeEvent(QEvent* event)
{
    // retranslate() sets the style sheet again, which can send further change events here. These
    // are not language changes, so they do not start another round.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
