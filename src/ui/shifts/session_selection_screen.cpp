/*
 * Shows the open shift to continue, or the means to open one, above a list of recent shifts. A
 * load reads shifts and figures through AsyncRun, and once state_ accepts the reading,
 * rebuildContent discards the column and builds it anew from state_; a language change rebuilds
 * the same way without reading. Opening goes from the check of the user's right through the open
 * dialog to createSession, then to the selling screen or, where none is registered, to a fresh
 * load. Signals mark the end of a load and of an attempt to open.
 */
#include "ui/shifts/session_selection_screen.h"

#include "core/common/async_run.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shift_figures.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shifts/session_selection_open_dialog.h"
#include "ui/shifts/user_info_dialog.h"
#include "ui/users/users_look.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this stands outside the unnamed one below.
// It makes sure the ui resources, such as the logo, are registered even when they are linked in
// from a static library.
static void initShiftResources() { Q_INIT_RESOURCE(ui); }

namespace {

using L = AppLocalizations;

// The values are indexes into pages_ and must match the order in which build() adds the two pages.
enum Page { loadingPage = 0, contentPage = 1 };

constexpr int kSelectionColumnWidth = 800;
// The key under which the selling screen's builder is looked up in MenuScreens. The tooltip, the
// step after opening and the change of screen all use it, so they agree on whether that screen
// exists.
constexpr const char* kSelectionSellingScreen = "VaxelPOSScreen";

const QColor kSessionOrange(0xFFF57C00);
const char* const kNotInThisBuild = "The selling screen is not part of this build";

// The shift screens write a date-time as 5/3/2025 09:07.
QString dateTimeText(const QDateTime& t) { return Time::localDayTime(t); }

// One line of icon, label and value. The value takes the spare width, which keeps icon and label
// together at the leading edge. The caller passes the device pixel ratio so the icon is drawn
// sharp on a scaled display.
QWidget* infoRow(const QString& icon, const QString& label, const QString& value, double ratio, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* mark = new QLabel(row);
    mark->setPixmap(UsersLook::pixmap(icon, 18, UsersLook::kGrey, ratio));
    line->addWidget(mark);
    auto* name = PlainLabel::make(label + QStringLiteral(": "), row);
    name->setProperty("role", QStringLiteral("secondary"));
    line->addWidget(name);
    auto* shown = PlainLabel::make(value, row);
    shown->setStyleSheet(QStringLiteral("font-weight: 600;"));
    line->addWidget(shown, 1);
    return row;
}

QWidget* statItem(const QString& key, const QString& value, const QString& label, QWidget* parent)
{
    auto* item = new QWidget(parent);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    auto* figure = PlainLabel::make(value, item);
    // statValue finds the figure by this name: the key "orders" becomes "stat_orders". Changing
    // the prefix here alone would make every lookup come back empty.
    figure->setObjectName(QStringLiteral("stat_") + key);
    figure->setAlignment(Qt::AlignCenter);
    figure->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: %1;")
                              .arg(UsersLook::css(UsersLook::tone(UsersLook::kGreen))));
    column->addWidget(figure);
    auto* caption = PlainLabel::make(label, item);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(UsersLook::css(UsersLook::kGrey)));
    column->addWidget(caption);
    return item;
}

}  // namespace

// The four services are kept by reference and must outlive the screen. The order of the calls
// matters: retranslate and loadSessions use the buttons and pages that build creates.
SessionSelectionScreen::SessionSelectionScreen(PosSessionService& sessions, ShiftFigures& figures, UserService& users,
                                               CurrencyFormat& currency, QWidget* parent)
    : QWidget(parent),
      sessions_(sessions),
      figures_(figures),
      users_(users),
      currency_(currency)
{
    initShiftResources();
    UsersLook::followTheme(this, QStringLiteral("sessionSelectionScreen"));
    build();
    retranslate();
    loadSessions();
}

// Builds the parts that last as long as the screen: the button bar and the two pages. The buttons
// get empty tooltips, which retranslate fills, and the scroll area stays empty until the first
// reading arrives.
void SessionSelectionScreen::build()
{
    const QColor iconColor = UsersLook::colors().secondaryText;
    refresh_ = UsersLook::iconButton(QStringLiteral("refresh"), 22, iconColor, QString(), this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    connect(refresh_, &QToolButton::clicked, this, &SessionSelectionScreen::loadSessions);
    userInfo_ = UsersLook::iconButton(QStringLiteral("account_circle"), 22, iconColor, QString(), this);
    userInfo_->setObjectName(QStringLiteral("userInfoButton"));
    connect(userInfo_, &QToolButton::clicked, this, &SessionSelectionScreen::showUserInfo);
    logout_ = UsersLook::iconButton(QStringLiteral("logout"), 22, UsersLook::tone(UsersLook::kRed), QString(), this);
    logout_->setObjectName(QStringLiteral("logoutButton"));
    connect(logout_, &QToolButton::clicked, this, &SessionSelectionScreen::logout);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    bar->addStretch(1);
    bar->addWidget(refresh_);
    bar->addWidget(userInfo_);
    bar->addWidget(logout_);

    pages_ = new QStackedWidget(this);
    // Added first, so it has index 0 (loadingPage); the scroll area added after it has index 1
    // (contentPage).
    pages_->addWidget(ListPages::loading(UsersLook::colors().primary, pages_));
    scroll_ = ListPages::scrollArea(pages_);
    scroll_->setObjectName(QStringLiteral("sessionsColumn"));
    pages_->addWidget(scroll_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(4);
    column->addLayout(bar);
    column->addWidget(pages_, 1);
}

// Covers only the texts of the lasting buttons. The texts in the scrolled column are renewed by
// building it again.
void SessionSelectionScreen::retranslate()
{
    refresh_->setToolTip(L::in(this).refresh());
    userInfo_->setToolTip(L::in(this).userInfo());
    logout_->setToolTip(L::in(this).menuLogout());
}

void SessionSelectionScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        // During a load the rebuild is left out: showLoaded will build the column when the reading
        // arrives and picks up the new language then. Rebuilding now would also switch to the
        // content page and hide the loading one.
        if (!state_.isLoading()) rebuildContent();
    }
    QWidget::changeEvent(event);
}

// While a load runs, the cards of the previous reading still exist behind the loading page. This
// accessor and those after it report nothing during that time, so callers do not take old cards
// for current ones.
QFrame* SessionSelectionScreen::currentSessionCard() const { return isLoading() ? nullptr : currentCard_; }

QFrame* SessionSelectionScreen::newSessionCard() const { return isLoading() ? nullptr : newCard_; }

QList<QFrame*> SessionSelectionScreen::recentSessionCards() const
{
    return isLoading() ? QList<QFrame*>() : recentCards_;
}

bool SessionSelectionScreen::showsRecentHeader() const { return !isLoading() && recentHeader_ != nullptr; }

QString SessionSelectionScreen::statValue(const QString& key) const
{
    // currentCard_ is null when no shift is open. With an open shift but no statistics the card
    // has no panel, so the search below finds nothing and the result is empty as well.
    if (!currentCard_ || isLoading()) return {};
    const auto* value = currentCard_->findChild<QLabel*>(QStringLiteral("stat_") + key);
    return value ? value->text() : QString();
}

void SessionSelectionScreen::loadSessions()
{
    // The amounts in the shop's currency as set now, whichever screen the
    // program opened first.
    currency_.refresh();
    // The number ties the reading to this request. If refresh is pressed twice, two reads are
    // under way, and the one that carries the earlier number must not overwrite the later one, in
    // whichever order they end.
    const int generation = state_.beginLoad();
    pages_->setCurrentIndex(loadingPage);
    // Local references let the read capture the two services and not the screen, so it depends
    // only on the services staying alive.
    PosSessionService& sessions = sessions_;
    ShiftFigures& figures = figures_;
    AsyncRun::run(
        this, [&sessions, &figures] { return SessionSelectionState::read(sessions, figures); },
        [this, generation](const SessionSelectionState::Reading& reading) {
            // A later refresh has the newer reading.
            if (state_.apply(generation, reading)) showLoaded(reading);
        });
}

// The column is rebuilt even when the reading carries an error, since this is what takes the
// loading page away; the message then appears over it. loaded comes last, so its listeners find
// the new cards in place.
void SessionSelectionScreen::showLoaded(const SessionSelectionState::Reading& reading)
{
    rebuildContent();
    if (!reading.error.isEmpty()) fail(L::in(this).shiftErrorLoadingSessions(reading.error));
    Q_EMIT loaded();
}

// Builds the whole scrolled column from state_ and swaps it for the old one. It reads nothing from
// storage, so it can be called whenever the texts or the state have changed.
void SessionSelectionScreen::rebuildContent()
{
    // These point into the old column, which is deleted when setWidget takes the new one. Clearing
    // them all first also keeps those not built this time at null: with an open shift, for
    // example, newCard_, open_ and locked_ stay null.
    currentCard_ = nullptr;
    newCard_ = nullptr;
    continue_ = nullptr;
    open_ = nullptr;
    locked_ = nullptr;
    recentHeader_ = nullptr;
    recentCards_.clear();

    // Created without a parent; scroll_ becomes its owner in setWidget at the end.
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 16);
    auto* host = new QWidget(content);
    host->setMaximumWidth(kSelectionColumnWidth);
    centre->addStretch(1);
    // The weight of 100 against 1 on each side gives the column nearly all the width until it
    // reaches its maximum, after which the sides share the rest. At 1600 pixels the column stops
    // at 800 and each side gets 400; at 500 it takes about 490.
    centre->addWidget(host, 100);
    centre->addStretch(1);
    // Must be set before any card is built: the card builders take their parent from
    // column_->parentWidget(), which is host.
    column_ = new QVBoxLayout(host);
    column_->setContentsMargins(8, 8, 8, 8);
    column_->setSpacing(12);

    auto* logo = new QLabel(host);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(120, 120);
    logo->setAlignment(Qt::AlignCenter);
    const QPixmap picture(QStringLiteral(":/images/logo.png"));
    // If the picture cannot be loaded, the label stays blank but keeps its fixed size, so the
    // layout below does not move.
    if (!picture.isNull()) {
        // Scaled in device pixels and then marked with the ratio. At a ratio of 2 the picture is
        // fitted into 240 by 240 pixels and still covers 120 by 120 on the layout.
        QPixmap scaled =
            picture.scaled(QSize(120, 120) * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(devicePixelRatioF());
        logo->setPixmap(scaled);
    }
    column_->addWidget(logo, 0, Qt::AlignHCenter);

    auto* title = new QLabel(L::in(this).sessionWelcomeTitle(), host);
    title->setObjectName(QStringLiteral("welcomeTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: bold;"));
    title->setAlignment(Qt::AlignCenter);
    column_->addWidget(title);
    auto* subtitle = new QLabel(L::in(this).sessionWelcomeSubtitle(), host);
    subtitle->setObjectName(QStringLiteral("welcomeSubtitle"));
    subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(UsersLook::css(UsersLook::kGrey)));
    subtitle->setAlignment(Qt::AlignCenter);
    column_->addWidget(subtitle);
    column_->addSpacing(12);

    // Either the open shift's card or the card for opening one is shown, never both, so the screen
    // offers no second opening while it knows of an open shift.
    if (state_.current()) {
        currentCard_ = buildCurrentSessionCard(*state_.current());
        column_->addWidget(currentCard_);
    } else {
        newCard_ = buildNewSessionCard();
        column_->addWidget(newCard_);
    }

    if (!state_.recent().empty()) {
        column_->addSpacing(12);
        recentHeader_ = new QLabel(L::in(this).sessionRecentHeader(), host);
        recentHeader_->setObjectName(QStringLiteral("recentHeader"));
        recentHeader_->setProperty("role", QStringLiteral("title"));
        column_->addWidget(recentHeader_);
        for (const PosSession& session : state_.recent()) {
            QFrame* card = buildRecentSessionCard(session);
            recentCards_ << card;
            column_->addWidget(card);
        }
    }
    column_->addStretch(1);
    LeadingAlignment::apply(content);
    // Comes after the column is complete. The scroll area deletes the previous content here, and
    // with it every card and button of the last build.
    scroll_->setWidget(content);
    pages_->setCurrentIndex(contentPage);
}

// Builds the card of the open shift: its name, user, start and opening balance, the figures when
// there are any, and the button that leads to selling.
QFrame* SessionSelectionScreen::buildCurrentSessionCard(const PosSession& session)
{
    const bool dark = UsersLook::colors().dark;
    auto* card = new QFrame(column_->parentWidget());
    card->setObjectName(QStringLiteral("currentSessionCard"));
    // The selectors name the objects, so border and tint stay on the card and its panel and are
    // not inherited by the widgets inside. The labels are made transparent to let the tint show
    // through. The dark theme gets a stronger tint and border.
    card->setStyleSheet(QStringLiteral("#currentSessionCard { background: %1; border: 2px solid %2;"
                                       " border-radius: 14px; }"
                                       "#currentSessionCard QLabel { background: transparent; }"
                                       "#statsPanel { background: %3; border-radius: 10px; }")
                            .arg(UsersLook::css(UsersLook::kGreen, dark ? 0.16 : 0.07),
                                 UsersLook::css(UsersLook::kGreen, dark ? 0.7 : 0.55),
                                 UsersLook::css(UsersLook::colors().card, dark ? 0.6 : 0.85)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(8);

    auto* label = PlainLabel::make(L::in(this).sessionCurrentLabel(), card);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600;")
                             .arg(UsersLook::css(UsersLook::tone(UsersLook::kGreen))));
    column->addWidget(label);
    auto* name = PlainLabel::make(session.name, card);
    name->setObjectName(QStringLiteral("sessionName"));
    name->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    name->setWordWrap(true);
    column->addWidget(name);
    column->addSpacing(4);
    const double ratio = devicePixelRatioF();
    column->addWidget(infoRow(QStringLiteral("person"), L::in(this).sessionUserLabel(), session.userName, ratio, card));
    column->addWidget(infoRow(QStringLiteral("schedule"), L::in(this).sessionStartedLabel(),
                              dateTimeText(session.startAt), ratio, card));
    column->addWidget(infoRow(QStringLiteral("account_balance_wallet"), L::in(this).sessionOpeningBalanceLabel(),
                              currency_.format(session.cashRegisterBalanceStart), ratio, card));

    // Statistics may be missing although a shift is open. The panel is then left out altogether,
    // rather than showing zeros that would read as real figures.
    if (state_.statistics()) {
        auto* panel = new QFrame(card);
        panel->setObjectName(QStringLiteral("statsPanel"));
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(8, 8, 8, 8);
        row->addWidget(statItem(QStringLiteral("orders"), state_.orderCount(), L::in(this).menuOrders(), panel), 1);
        row->addWidget(
            statItem(QStringLiteral("amount"), currency_.format(state_.amount()), L::in(this).amount(), panel), 1);
        row->addWidget(statItem(QStringLiteral("draft"), state_.draftCount(), L::in(this).sessionStatDraft(), panel),
                       1);
        column->addSpacing(4);
        column->addWidget(panel);
    }

    column->addSpacing(6);
    continue_ = new QPushButton(L::in(this).sessionContinueButton(), card);
    continue_->setObjectName(QStringLiteral("continueButton"));
    continue_->setMinimumHeight(44);
    continue_->setCursor(Qt::PointingHandCursor);
    UsersLook::fill(continue_, UsersLook::Tone::green);
    // The button stays enabled without a selling screen. The tooltip gives the reason beforehand,
    // and goToSellingScreen shows the same text if it is reached.
    if (!MenuScreens::builderFor(QString::fromLatin1(kSelectionSellingScreen)))
        continue_->setToolTip(QString::fromLatin1(kNotInThisBuild));
    connect(continue_, &QPushButton::clicked, this, &SessionSelectionScreen::continueSession);
    column->addWidget(continue_);
    return card;
}

// Builds the card shown when no shift is open. It sets either open_ or locked_, depending on the
// user's right, and leaves the other null.
QFrame* SessionSelectionScreen::buildNewSessionCard()
{
    auto* card = new QFrame(column_->parentWidget());
    card->setObjectName(QStringLiteral("newSessionCard"));
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    auto* add = new QLabel(card);
    add->setPixmap(UsersLook::pixmap(QStringLiteral("add_circle_outline"), 64, UsersLook::tone(UsersLook::kBlue),
                                     devicePixelRatioF()));
    add->setAlignment(Qt::AlignCenter);
    add->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    column->addWidget(add);
    auto* title = PlainLabel::make(L::in(this).sessionNoActiveTitle(), card);
    title->setObjectName(QStringLiteral("noActiveTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("background: transparent; border: none; font-size: 18px; font-weight: bold;"));
    column->addWidget(title);
    auto* subtitle = PlainLabel::make(L::in(this).sessionNoActiveSubtitle(), card);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(
        QStringLiteral("background: transparent; border: none; color: %1;").arg(UsersLook::css(UsersLook::kGrey)));
    column->addWidget(subtitle);
    column->addSpacing(10);

    // The right is read when the card is built and can change while it is on screen, so
    // openNewSession asks again on the press.
    if (SessionSelectionState::mayOpen(users_)) {
        open_ = new QPushButton(L::in(this).sessionOpenNewButton(), card);
        open_->setObjectName(QStringLiteral("openButton"));
        open_->setMinimumHeight(44);
        open_->setCursor(Qt::PointingHandCursor);
        UsersLook::fill(open_, UsersLook::Tone::blue);
        connect(open_, &QPushButton::clicked, this, &SessionSelectionScreen::openNewSession);
        column->addWidget(open_);
    } else {
        auto* notice = new QFrame(card);
        notice->setObjectName(QStringLiteral("lockedNotice"));
        notice->setStyleSheet(
            QStringLiteral("#lockedNotice { background: %1; border: 1px solid %2; border-radius: 8px; }"
                           "#lockedNotice QLabel { background: transparent; border: none; color: %3; }")
                .arg(UsersLook::css(kSessionOrange, 0.12), UsersLook::css(kSessionOrange, 0.45),
                     UsersLook::css(UsersLook::tone(kSessionOrange))));
        auto* row = new QHBoxLayout(notice);
        row->setContentsMargins(12, 10, 12, 10);
        auto* lock = new QLabel(notice);
        lock->setPixmap(
            UsersLook::pixmap(QStringLiteral("lock"), 20, UsersLook::tone(kSessionOrange), devicePixelRatioF()));
        row->addWidget(lock);
        locked_ = PlainLabel::make(L::in(this).sessionContactAdminToOpen(), notice);
        locked_->setObjectName(QStringLiteral("lockedText"));
        locked_->setWordWrap(true);
        row->addWidget(locked_, 1);
        column->addWidget(notice);
    }
    return card;
}

// Builds one row of the recent list. The closing time and the closing balance are both optional in
// a shift, and the row is built without them if need be.
QFrame* SessionSelectionScreen::buildRecentSessionCard(const PosSession& session)
{
    auto* card = new QFrame(column_->parentWidget());
    card->setObjectName(QStringLiteral("recentSessionCard"));
    card->setProperty("box", true);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    auto* history = new QLabel(card);
    history->setPixmap(UsersLook::pixmap(QStringLiteral("history"), 22, UsersLook::kGrey, devicePixelRatioF()));
    history->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    row->addWidget(history);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = PlainLabel::make(session.name, card);
    name->setObjectName(QStringLiteral("recentName"));
    name->setStyleSheet(QStringLiteral("background: transparent; border: none; font-weight: 600;"));
    texts->addWidget(name);
    // A shift without a stop time gives an empty text, which is put into the closing line as it
    // is.
    const QString closedAt = session.stopAt ? dateTimeText(*session.stopAt) : QString();
    const AppLocalizations* localized = &AppLocalizations::in(this);
    auto* closed = PlainLabel::make(localized->sessionClosedOn(closedAt), card);
    closed->setObjectName(QStringLiteral("recentClosed"));
    closed->setStyleSheet(QStringLiteral("background: transparent; border: none; font-size: 12px; color: %1;")
                              .arg(UsersLook::css(UsersLook::kGrey)));
    texts->addWidget(closed);
    row->addLayout(texts, 1);
    // Without a recorded closing balance the amount is left out, so it cannot be mistaken for a
    // balance of zero.
    if (session.cashRegisterBalanceEnd) {
        auto* end = PlainLabel::make(currency_.format(*session.cashRegisterBalanceEnd), card);
        end->setObjectName(QStringLiteral("recentBalance"));
        end->setStyleSheet(QStringLiteral("background: transparent; border: none; font-weight: bold; color: %1;")
                               .arg(UsersLook::css(UsersLook::tone(UsersLook::kGreen))));
        row->addWidget(end);
    }
    return card;
}

// Starts the opening and returns while the dialogs are still waiting. A refusal, a stop at any
// step, a failure and a success all end in openFinished; a press without the right ends there
// before any dialog opens.
void SessionSelectionScreen::openNewSession()
{
    if (!SessionSelectionState::mayOpen(users_)) {
        fail(L::in(this).shiftNoRightToOpen());
        Q_EMIT openFinished();
        return;
    }
    // The screen is alive whenever these are called.
    SessionSelectionOpenDialog::openShift(
        users_, currency_, this, [this](SessionSelectionOpenDialog* dialog) { openDialog_ = dialog; },
        [this](std::optional<PosSession> session) {
            if (!session) {
                Q_EMIT openFinished();
                return;
            }
            createSession(*session);
        });
}

// Stores the shift and moves on. This is the point where the opening becomes lasting: the dialog
// has only put the values together.
void SessionSelectionScreen::createSession(const PosSession& session)
{
    try {
        // Caught here because this runs inside a signal handler, and Qt does not support
        // exceptions passing through its signal delivery. After a failure the screen stays as it
        // was, so the user can try again.
        sessions_.createSession(session);
    } catch (const std::exception& e) {
        fail(L::in(this).shiftErrorOpeningSession(PosError::messageOf(e)));
        Q_EMIT openFinished();
        return;
    }
    SnackBar::showColored(this, L::in(this).posSessionsSuccessOpened(), UsersLook::kGreen, 1000);
    if (MenuScreens::builderFor(QString::fromLatin1(kSelectionSellingScreen))) {
        goToSellingScreen();
    } else {
        // Without the selling screen the open shift shows here.
        loadSessions();
    }
    Q_EMIT openFinished();
}

// The state is asked on every press, so a press does nothing when it does not allow going on.
void SessionSelectionScreen::continueSession()
{
    if (state_.mayContinue()) goToSellingScreen();
}

// Reached from the continue button and straight after an opening. The builder is looked up on each
// call, and without one a message is shown and this screen stays.
void SessionSelectionScreen::goToSellingScreen()
{
    const MenuScreens::Builder build = MenuScreens::builderFor(QString::fromLatin1(kSelectionSellingScreen));
    if (!build) {
        SnackBar::showColored(this, QString::fromLatin1(kNotInThisBuild), kSessionOrange);
        return;
    }
    // Found before the selling screen is built, so that no page is created without a navigator to
    // hand it to.
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    // The selling screen takes this one's place instead of being put on top of it, so going back
    // does not return here. A builder that yields null changes nothing.
    if (QWidget* selling = build()) navigator->replaceTop(selling);
}

void SessionSelectionScreen::showUserInfo()
{
    const std::optional<User> user = users_.currentUser();
    // With nobody signed in there is nothing to show, and the press is passed over without a
    // message.
    if (!user) return;
    auto* dialog = new UserInfoDialog(*user, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    userInfoDialog_ = dialog;
    dialog->open();
}

// Asks first and returns at once. Only accepting signs the user out; cancelling or closing the
// dialog leaves the sign-in and the screen as they are.
void SessionSelectionScreen::logout()
{
    const QString title = L::in(this).menuLogout();
    auto* dialog =
        new ConfirmationDialog(this, title, L::in(this).logoutConfirmMessage(), L::in(this).cancel(), title, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    logoutDialog_ = dialog;
    connect(dialog, &QDialog::accepted, this, [this] {
        // Signing out comes before leaving, so nobody is signed in any more by the time the start
        // page takes over.
        users_.logout();
        // The start page in place of every page: nothing to go back to.
        if (Navigator* navigator = Navigator::of(this)) navigator->goHome();
    });
    dialog->open();
}

// Shows a failure as a red message over the screen and changes nothing else, so callers must end
// their step themselves, by emitting openFinished for instance.
void SessionSelectionScreen::fail(const QString& message) { SnackBar::showColored(this, message, UsersLook::kRed); }
