/*
 * Ties one state object to the widgets that show it: the state's signals redraw header, cart and
 * products, while the controls act on the state directly or through the hooks. Construction has a
 * fixed order: default hooks, the state's start, then either the denied page or the full body,
 * then the registered setups and a first redraw. On the denied page the body and its three parts
 * stay null, which the shared handlers test for. An application-wide event filter offers key
 * presses to a hook and returns the focus to the search field after a tap.
 */
#include "ui/till/vaxel_pos_screen.h"

#include "core/common/log.h"
#include "core/data/image_storage_service.h"
#include "core/l10n/app_localizations.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/till/cart_panel.h"
#include "ui/till/pos_header.h"
#include "ui/till/product_image_cache.h"
#include "ui/till/product_panel.h"
#include "ui/till/till_look.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

// Stands outside the namespace below because Q_INIT_RESOURCE declares an external function and
// cannot be used inside a namespace.
static void initTillResources() { Q_INIT_RESOURCE(till); }

namespace {

// The list is built on first use, so addSetup also works when it is called from another file's
// static initialiser.
std::vector<VaxelPOSScreen::Setup>& setups()
{
    static std::vector<VaxelPOSScreen::Setup> list;
    return list;
}

// Whether the widget stands in the screen's own window (not in a dialog
// opened over it).
bool inWindowOf(const QObject* object, const QWidget* screen)
{
    // An application-wide filter also sees objects that are not widgets, such as a QWindow; the
    // cast gives null for those and the answer is false.
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->window() == screen->window();
}

// Climbs the QObject parents, counting the object itself as inside. A dialog parented to the
// screen counts too, so eventFilter() pairs this test with inWindowOf().
bool isInside(const QObject* object, const QWidget* ancestor)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

}  // namespace

VaxelPOSScreen::VaxelPOSScreen(VaxelPOSScreenState::Services services, FrameServices frame, ImageStorageService& images,
                               QWidget* parent)
    : QWidget(parent),
      frame_(frame),
      pictures_(images),
      state_(std::make_unique<VaxelPOSScreenState>(services, this))
{
    initTillResources();
    setObjectName(QStringLiteral("VaxelPOSScreen"));
    installDefaults();
    // Connected before start(), so a message emitted while the state starts still reaches
    // showMessage(). The changed signal is connected later, in build(); whatever start() altered
    // is drawn by the redraw() below.
    connect(state_.get(), &VaxelPOSScreenState::message, this, &VaxelPOSScreen::showMessage);
    state_->start();
    if (!state_->hasAccess()) {
        buildDenied();
        return;
    }
    build();
    // Setups need the finished panels, so they run after build(), and before redraw(), so that
    // what they attach is drawn at once. A setup must not call addSetup or clearSetups: changing
    // the list would invalidate this loop.
    for (const Setup& setup : setups()) setup(*this);
    redraw();
}

// Runs before the members are destroyed, so the filter is not entered with hooks_ or state_
// already gone.
VaxelPOSScreen::~VaxelPOSScreen() { qApp->removeEventFilter(this); }

void VaxelPOSScreen::addSetup(Setup setup) { setups().push_back(std::move(setup)); }

void VaxelPOSScreen::clearSetups() { setups().clear(); }

void VaxelPOSScreen::installDefaults()
{
    hooks_.toggleDelivery = [this] { state_->setDelivery(!state_->isDelivery()); };
    hooks_.numpadMode = [this](const QString& mode) { state_->setInputMode(mode); };
    hooks_.toggleDiscountType = [this] {
        // A switch between two values: "percent" becomes "amount", and whatever else is set
        // becomes "percent".
        state_->setDiscountType(state_->discountType() == QLatin1String("percent") ? QStringLiteral("amount")
                                                                                   : QStringLiteral("percent"));
    };
    hooks_.lineTapped = [this](int line) { state_->setSelectedLineIndex(line); };
    // The state asks its questions through this callback and so needs no dialog of its own. The
    // confirming button carries the delete text whatever the title says, so the callback suits
    // deletions only.
    state_->setConfirm([this](const QString& title, const QString& text) {
        return ConfirmationDialog::ask(this, title, text, AppLocalizations::in(this).cancel(),
                                       AppLocalizations::in(this).productTemplatesDelete(), true);
    });
}

// Leaves body_ null and installs no event filter, so redraw() and changeEvent() have nothing to
// update on this page.
void VaxelPOSScreen::buildDenied()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->addStretch();
    auto* icon = new QLabel(body);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("block"), 64, QColor(0xFFD32F2F)));
    icon->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(AppLocalizations::in(this).productTemplatesAccessDenied(), body);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: #D32F2F; font-size: 24px; font-weight: bold;"));
    auto* text = new QLabel(AppLocalizations::in(this).tillNoPosAccess(), body);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addWidget(title);
    column->addWidget(text);
    column->addStretch();
    denied_ = new OdooScaffold(
        [](const QObject* context) { return AppLocalizations::in(context).productTemplatesAccessDenied(); },
        QStringLiteral("pos_app"), body, frame_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(denied_);
}

void VaxelPOSScreen::build()
{
    const TillLook look = TillLook::current();
    // A QWidget subclass paints the background of its style sheet only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look.styleSheet());
    images_ = new ProductImageCache(ProductPictureSource(pictures_), this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // The title bar; its menu icon opens nothing (the till has no side drawer).
    auto* titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("tillTitleBar"));
    titleBar->setAttribute(Qt::WA_StyledBackground);
    titleBar->setStyleSheet(QStringLiteral("QWidget#tillTitleBar { background: %1; } QLabel { color: %2; }")
                                .arg(look.header.name(), look.onHeader.name()));
    auto* titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(10, 4, 10, 4);
    auto* menu = new QLabel(titleBar);
    menu->setPixmap(MaterialIcons::pixmap(QStringLiteral("menu"), 20, look.onHeader));
    auto* title = new QLabel(AppLocalizations::in(this).posKitProductName(), titleBar);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    titleRow->addWidget(menu);
    titleRow->addWidget(title);
    titleRow->addStretch();
    page->addWidget(titleBar);

    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    header_ = new PosHeader(state_->services().users, hooks_, body_);
    column->addWidget(header_);
    auto* panels = new QHBoxLayout;
    panels->setSpacing(8);
    cart_ = new CartPanel(*state_, hooks_, body_);
    products_ = new ProductPanel(*state_, *images_, body_);
    // The numbers are stretch factors. A body 1024 px wide loses 16 to margins and 8 to spacing;
    // the remaining 1000 are split 300 to 700, as far as the panels' minimum sizes allow.
    panels->addWidget(cart_, 30);
    panels->addWidget(products_, 70);
    column->addLayout(panels, 1);
    page->addWidget(body_, 1);

    connect(state_.get(), &VaxelPOSScreenState::changed, this, &VaxelPOSScreen::redraw);
    // A newly loaded catalogue may come with other pictures, so the cached ones are dropped and
    // fetched again when needed.
    connect(state_.get(), &VaxelPOSScreenState::catalogLoaded, images_, &ProductImageCache::clear);
    // This clearing comes from the state itself. The blocker keeps the field from announcing it as
    // a new search and sending it back.
    connect(state_.get(), &VaxelPOSScreenState::searchCleared, this, [this] {
        const QSignalBlocker blocker(products_->searchField());
        products_->searchField()->clear();
    });
    // Waits for the event loop, so that the control whose action is still being handled does not
    // take the focus back afterwards.
    connect(state_.get(), &VaxelPOSScreenState::focusSearchRequested, this,
            [this] { QTimer::singleShot(0, this, &VaxelPOSScreen::focusSearch); });
    connect(products_, &ProductPanel::createProductRequested, this, &VaxelPOSScreen::openProductTemplates);

    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // Limits F2 to times when the focus is on the screen or a child in the same window; it does
    // not pay from behind a dialog.
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, [this] {
        const bool empty = state_->currentCart().empty();
        Log::debug(QStringLiteral("DEBUG: F2 pressed. Cart empty? ") +
                   (empty ? QStringLiteral("true") : QStringLiteral("false")));
        // The hook is empty until a setup fills it, and calling an empty std::function throws.
        if (!empty && hooks_.pay) hooks_.pay();
    });

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState now) {
        if (now == Qt::ApplicationActive) state_->applicationResumed();
    });
    // Set on the application because events go straight to the child widgets; a filter on the
    // screen alone would miss them. It comes after the panels are made, since the filter uses
    // cart_ and products_.
    qApp->installEventFilter(this);
    QTimer::singleShot(0, this, &VaxelPOSScreen::focusSearch);
}

// Keys go to the keyPressed hook first. A pointer released anywhere in the
// body gives the search field the focus
// 100 ms later (unless the fee field holds it), so that keys typed after a
// tap, a scanner's included, reach the search field.
bool VaxelPOSScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The hook is asked last, once the key is known to belong to this window; its true ends the
    // delivery. A key it declines may return for a parent widget when the focused one ignores it.
    if (event->type() == QEvent::KeyPress && hooks_.keyPressed && isInside(watched, this) &&
        inWindowOf(watched, this) && hooks_.keyPressed(*static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::MouseButtonRelease && body_ && isInside(watched, body_) && inWindowOf(watched, this)) {
        QPointer<VaxelPOSScreen> self(this);
        QTimer::singleShot(100, this, [self] {
            // The tap may have closed or covered the screen within the delay; the focus then stays
            // where it is.
            if (!self || !self->isVisible()) return;
            // Tested when the timer fires rather than at the release, as the tap itself may have
            // put the focus there.
            if (self->cart_->deliveryFeeField()->hasFocus()) return;
            self->focusSearch();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void VaxelPOSScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && body_) {
        header_->retranslate();
        cart_->retranslate();
        products_->retranslate();
    }
}

// Refreshes all three parts whatever changed. A refresh must not alter the state, or the changed
// signal would lead straight back here.
void VaxelPOSScreen::redraw()
{
    if (!body_) return;
    header_->refresh();
    cart_->refresh();
    products_->refresh();
}

void VaxelPOSScreen::focusSearch()
{
    if (products_) products_->searchField()->setFocus(Qt::OtherFocusReason);
}

void VaxelPOSScreen::showMessage(const QString& text, VaxelPOSScreenState::MessageKind kind, int durationMs)
{
    // No default case: a new kind shows nothing until it gets its own colour, and the compiler can
    // point out the gap.
    switch (kind) {
        case VaxelPOSScreenState::MessageKind::error:
            SnackBar::showColored(this, text, QColor(0xFFD32F2F), durationMs);
            break;
        case VaxelPOSScreenState::MessageKind::success:
            SnackBar::showColored(this, text, QColor(0xFF2E7D32), durationMs);
            break;
        case VaxelPOSScreenState::MessageKind::warning:
            SnackBar::showColored(this, text, QColor(0xFFF57C00), durationMs);
            break;
        case VaxelPOSScreenState::MessageKind::plain:
            SnackBar::showColored(this, text, QColor(0xFF323232), durationMs);
            break;
    }
}

void VaxelPOSScreen::openProductTemplates()
{
    const MenuScreens::Builder builder = MenuScreens::builderFor(QStringLiteral("ProductTemplateListScreen"));
    Navigator* navigator = Navigator::of(this);
    if (!builder || !navigator) return;
    OdooScaffold::open(
        this, [](const QObject* context) { return AppLocalizations::in(context).menuProductTemplates(); },
        QStringLiteral("inventory_app"), builder, frame_);
    QWidget* opened = navigator->top();
    // If nothing new was opened, the top is still this screen or the page that holds it. Its
    // destruction would mean the end of the till, not the return to it.
    if (!opened || opened == this || isInside(this, opened)) return;
    QPointer<VaxelPOSScreen> self(this);
    // Products may have been edited on the opened page, so the list is loaded again once that page
    // is gone.
    connect(opened, &QObject::destroyed, this, [self] {
        if (self) self->state().loadProducts(false);
    });
}
