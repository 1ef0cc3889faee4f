/*
 * Shows the shifts as cards and runs the steps that open a shift, close one or show its details.
 * Reads and writes of shifts and orders go through AsyncRun or the list model, and their callbacks
 * come back to the screen to switch the body's page, show a message or start the next step. A
 * close is a chain in which each step starts the next: the order check, the parked drafts
 * question, the count, then the close with its backups. The busy_ flag covers that whole chain, so
 * each way out of it has to pass through endClose. Both chains report their end by a signal,
 * whatever the outcome.
 */
#include "ui/shifts/pos_session_screen.h"

#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shift_close_with_backup.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/data_recovery_entry.h"
#include "ui/shifts/list_card.h"
#include "ui/shifts/parked_drafts_dialog.h"
#include "ui/shifts/pending_delivery_dialog.h"
#include "ui/shifts/session_card_delegate.h"
#include "ui/shifts/session_count_dialog.h"
#include "ui/shifts/session_details_screen.h"
#include "ui/shifts/session_list_model.h"
#include "ui/shifts/session_selection_open_dialog.h"
#include "ui/shifts/shift_close_messages.h"
#include "ui/users/users_look.h"
#include "ui/widgets/busy_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// Indexes of the pages in body_.pages. They have to follow the order in which ListCard::cardPages
// stacks its pages, because setCurrentIndex and showsEmptyState use them as plain numbers.
enum SessionListPage { sessionListLoading = 0, sessionListEmpty = 1, sessionListCards = 2 };

}  // namespace

PosSessionScreen::PosSessionScreen(ShiftScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      model_(new SessionListModel(SessionPages(services.store), this)),
      delegate_(new SessionCardDelegate(
          services.currency, [this](const QString& state) { return localizedSessionState(state); }, this))
{
    // The order matters from here on: retranslate writes into widgets that build creates, and the
    // model's signals are connected before loadSessions starts the first read, so its result finds
    // the screen listening.
    UsersLook::followTheme(this, QStringLiteral("posSessionScreen"));
    build();
    retranslate();
    connect(model_, &SessionListModel::loaded, this, [this] {
        showBody();
        Q_EMIT loaded();
    });
    // A failed read also ends in loaded(), so whoever waits for the list is released on both
    // outcomes. showBody runs first to take the loading page away; the rows the model holds then
    // decide between the cards and the empty state.
    connect(model_, &SessionListModel::failed, this, [this](const QString& message) {
        showBody();
        fail(L::in(this).shiftErrorLoadingSessions(message));
        Q_EMIT loaded();
    });
    // The delegate reports a row number, as the cards are painted and have no widgets of their
    // own. The row is turned into its shift at the moment of the press.
    connect(delegate_, &SessionCardDelegate::closeRequested, this,
            [this](int row) { closeSession(model_->session(row)); });
    connect(delegate_, &SessionCardDelegate::detailsRequested, this,
            [this](int row) { viewSessionDetails(model_->session(row)); });
    loadSessions();
}

PosSessionScreen::~PosSessionScreen() = default;

void PosSessionScreen::build()
{
    const QColor iconColor = UsersLook::colors().secondaryText;
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    // The right is read once, while the bar is built. Without it no button exists and bar_.open
    // stays null, which retranslate and callers of openButton have to allow for; bar_.recovery
    // works the same way.
    if (services_.users.hasAccess(QString::fromLatin1(kOpenRight))) {
        bar_.open = new QPushButton(UsersLook::icon(QStringLiteral("add"), 18, Qt::white), QString(), this);
        bar_.open->setObjectName(QStringLiteral("openSessionButton"));
        bar_.open->setCursor(Qt::PointingHandCursor);
        UsersLook::fill(bar_.open, UsersLook::Tone::blue);
        connect(bar_.open, &QPushButton::clicked, this, &PosSessionScreen::openNewSession);
        bar->addWidget(bar_.open);
    }
    bar->addStretch(1);
    if (DataRecoveryEntry::offered(services_.users)) {
        bar_.recovery = UsersLook::iconButton(QStringLiteral("restore"), 22, iconColor, QString(), this);
        bar_.recovery->setObjectName(QStringLiteral("dataRecoveryButton"));
        connect(bar_.recovery, &QToolButton::clicked, this, &PosSessionScreen::openDataRecovery);
        bar->addWidget(bar_.recovery);
    }
    bar_.refresh = UsersLook::iconButton(QStringLiteral("refresh"), 22, iconColor, QString(), this);
    bar_.refresh->setObjectName(QStringLiteral("refreshButton"));
    connect(bar_.refresh, &QToolButton::clicked, this, &PosSessionScreen::loadSessions);
    bar->addWidget(bar_.refresh);

    bar_.search = new QLineEdit(this);
    bar_.search->setObjectName(QStringLiteral("sessionSearchField"));
    bar_.search->setClearButtonEnabled(true);
    bar_.searchPause = new QTimer(this);
    bar_.searchPause->setSingleShot(true);
    bar_.searchPause->setInterval(kSearchPauseMs);
    connect(bar_.searchPause, &QTimer::timeout, this, &PosSessionScreen::applySearch);
    // Each change of the text restarts the single-shot timer, so a search starts once typing has
    // paused for kSearchPauseMs. Keys at 0, 100 and 200 ms give one search at about 450 ms. The
    // empty qOverload picks start() without an interval, which keeps the one set above.
    connect(bar_.search, &QLineEdit::textChanged, bar_.searchPause, qOverload<>(&QTimer::start));

    body_ = ListCard::cardPages(this, model_, delegate_, QStringLiteral("sessionCards"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(8);
    column->addLayout(bar);
    column->addWidget(bar_.search);
    column->addWidget(body_.pages, 1);
    LeadingAlignment::apply(this);
}

// Sets all texts that depend on the language, both at construction and on a change of language or
// direction. The buttons that hang on a right are tested for null; the other widgets are made
// unconditionally in build.
void PosSessionScreen::retranslate()
{
    if (bar_.open) bar_.open->setText(L::in(this).posSessionsOpenButton());
    if (bar_.recovery) bar_.recovery->setToolTip(L::in(this).dataRecoveryTitle());
    bar_.refresh->setToolTip(L::in(this).refresh());
    bar_.search->setPlaceholderText(L::in(this).posSessionsSearchHint());
    body_.emptyTitle->setText(L::in(this).posSessionsEmptyTitle());
    body_.emptySubtitle->setText(L::in(this).posSessionsEmptySubtitle());
    delegate_->setTexts(L::in(this).posSessionsOpeningLabel(), L::in(this).posSessionsClosingLabel(),
                        L::in(this).posSessionsCloseButton());
    // The card labels are painted by the delegate and are not widgets, so new texts show only
    // after the viewport is painted again.
    body_.list->viewport()->update();
}

void PosSessionScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}

bool PosSessionScreen::isLoading() const { return model_->isLoading(); }

bool PosSessionScreen::showsEmptyState() const { return body_.pages->currentIndex() == sessionListEmpty; }

// In Arabic the state is compared without regard to case, and the two control states count with
// their neighbours: "opening_control" reads as open, "closing_control" as closed. A state outside
// these four comes back unchanged. In other languages "opened" simply becomes "OPENED".
QString PosSessionScreen::localizedSessionState(const QString& state) const
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    if (texts->locale().language() == QLocale::Arabic) {
        const QString lower = state.toLower();
        if (lower == QLatin1String("opened") || lower == QLatin1String("opening_control"))
            return texts->sessionStateOpened();
        if (lower == QLatin1String("closed") || lower == QLatin1String("closing_control")) return texts->closedStatus();
        return state;
    }
    return state.toUpper();
}

void PosSessionScreen::loadSessions()
{
    // The cards' amounts in the shop's currency as set now, whichever screen
    // the program opened first.
    services_.currency.refresh();
    body_.pages->setCurrentIndex(sessionListLoading);
    model_->reload();
}

void PosSessionScreen::applySearch()
{
    // Stopping the timer keeps a direct call from being followed by a second run for the same
    // text. If the text equals the model's search, for example after a letter typed and deleted
    // within the pause, the list stays as it is and nothing is read.
    bar_.searchPause->stop();
    if (bar_.search->text() == model_->search()) return;
    body_.pages->setCurrentIndex(sessionListLoading);
    model_->setSearch(bar_.search->text());
}

void PosSessionScreen::showBody()
{
    body_.pages->setCurrentIndex(model_->rowCount() == 0 ? sessionListEmpty : sessionListCards);
}

void PosSessionScreen::fail(const QString& message) { SnackBar::showColored(this, message, UsersLook::kRed); }

void PosSessionScreen::openNewSession()
{
    // The right is asked again here, since this method is public and can be called without the
    // button. Each refusal emits openFinished, so a caller waiting for the end of the open is not
    // left hanging.
    if (!services_.users.hasAccess(QString::fromLatin1(kOpenRight))) {
        fail(L::in(this).shiftNoRightToOpen());
        Q_EMIT openFinished();
        return;
    }
    const std::optional<User> user = services_.users.currentUser();
    if (!user || !user->id) {
        fail(L::in(this).shiftErrorOpeningSession(QString::fromLatin1(SessionSelectionOpenDialog::kSignInFirst)));
        Q_EMIT openFinished();
        return;
    }
    // The screen is alive whenever these are called.
    SessionSelectionOpenDialog::openShift(
        services_.users, services_.currency, this, [this](SessionSelectionOpenDialog* dialog) { asked_.open = dialog; },
        [this](std::optional<PosSession> session) {
            // No shift means that the dialog's steps ended without one to store. That ends the
            // open quietly, without a message from this screen.
            if (!session) {
                Q_EMIT openFinished();
                return;
            }
            storeSession(*session);
        });
}

void PosSessionScreen::storeSession(const PosSession& session)
{
    PosSessionService& sessions = services_.sessions;
    // The job gets its own copy of the shift, because the caller's reference may be gone by the
    // time it runs. Capturing sessions by reference binds to the service itself, not to this
    // function's local name, and so stays valid after the return.
    AsyncRun::run(
        this, [&sessions, session] { return sessions.createSession(session); },
        [this](long long) {
            loadSessions();
            SnackBar::showColored(this, L::in(this).posSessionsSuccessOpened(), UsersLook::kGreen);
            Q_EMIT openFinished();
        },
        [this](const QString& message) {
            fail(L::in(this).shiftErrorOpeningSession(PosError::displayOfMessage(message)));
            Q_EMIT openFinished();
        });
}

void PosSessionScreen::closeSession(const PosSession& session)
{
    // A press during a running close, or on a shift without an id, returns without a signal. The
    // right is tested before busy_ is set, which is why that refusal emits closeFinished itself
    // instead of calling endClose.
    if (busy_ || !session.id) return;
    if (!services_.users.hasAccess(QString::fromLatin1(kCloseRight))) {
        SnackBar::showColored(this, L::in(this).shiftNoRightToCloseContactManager(), UsersLook::kRed, 3000);
        Q_EMIT closeFinished();
        return;
    }
    busy_ = true;
    PosOrderService& orders = services_.orders;
    const long long id = *session.id;
    struct Check {
        std::optional<PosOrderService::UnreadableOrder> unreadable;
        int pending = 0;
        std::vector<PosOrder> parked;
    };
    AsyncRun::run(
        this,
        [&orders, id] {
            Check check;
            check.unreadable = orders.firstUnreadableOrder(id);
            // Each question is asked only if the one before it found nothing, since one obstacle
            // is enough to refuse. With two pending deliveries the parked drafts are not read, and
            // the result callback shows the refusal for 2.
            if (!check.unreadable) check.pending = static_cast<int>(orders.getPendingDeliveryOrders(id).size());
            if (!check.unreadable && check.pending == 0) check.parked = orders.getParkedDrafts(id);
            return check;
        },
        [this, session](const Check& check) {
            if (check.unreadable) {
                auto* refusal = new UnreadableOrderDialog(*check.unreadable, services_.frame, this);
                refusal->setAttribute(Qt::WA_DeleteOnClose);
                asked_.unreadable = refusal;
                // Closing the refusal by whatever button ends the close and frees busy_. The
                // dialog deletes itself on close, and the QPointer in asked_ then turns null by
                // itself.
                connect(refusal, &QDialog::finished, this, &PosSessionScreen::endClose);
                connect(refusal, &UnreadableOrderDialog::recoveryOpened, this, &PosSessionScreen::reloadWhenGone);
                refusal->open();
                return;
            }
            const int pending = check.pending;
            if (pending > 0) {
                auto* refusal = new PendingDeliveryDialog(pending, *session.id, this);
                refusal->setAttribute(Qt::WA_DeleteOnClose);
                asked_.refusal = refusal;
                connect(refusal, &QDialog::finished, this, &PosSessionScreen::endClose);
                refusal->open();
                return;
            }
            asked_.parked = ParkedDraftsDialog::ask(
                this, check.parked, services_.currency,
                [this, session](ParkedDrafts choice) {
                    // The choice is kept in a member because the count dialog comes between this
                    // answer and runClose, which hands it to the close.
                    parked_ = choice;
                    askForCount(session);
                },
                [this] { endClose(); });
        },
        [this](const QString& message) {
            fail(ShiftCloseMessages::closeFailed(this, message));
            endClose();
        });
}

void PosSessionScreen::askForCount(const PosSession& session)
{
    auto* dialog = new SessionCountDialog(session, services_.currency, std::nullopt, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    asked_.close = dialog;
    const long long id = *session.id;
    connect(dialog, &QDialog::finished, this, [this, dialog, id] {
        // The dialog can still be read here: finished is emitted before WA_DeleteOnClose deletes
        // it. An empty result means that no count was confirmed, and the close ends with the shift
        // untouched.
        const std::optional<SessionCountDialog::Result> result = dialog->result();
        if (!result) {
            endClose();
            return;
        }
        runClose(id, result->cashBalance, result->notes);
    });
    dialog->open();
}

void PosSessionScreen::runClose(long long shiftId, double counted, const std::optional<QString>& notes)
{
    asked_.progress = new BusyDialog(this, L::in(this).creatingAutomaticBackup());
    asked_.progress->open();
    PosSessionService& sessions = services_.sessions;
    BackupService& backups = services_.backups;
    // parked_ is copied into the job, so the worker thread does not read a member of the screen. A
    // close that did not succeed arrives as an outcome with closeError set, and the list is then
    // not reloaded.
    AsyncRun::run(
        this,
        [&sessions, &backups, shiftId, counted, notes, parked = parked_] {
            return ShiftCloseWithBackup::run(sessions, backups, shiftId, counted, notes, parked);
        },
        [this](const ShiftCloseWithBackup::Outcome& outcome) {
            if (asked_.progress) asked_.progress->finish();
            if (!outcome.closed()) {
                fail(ShiftCloseMessages::closeFailed(this, outcome.closeError));
                endClose();
                return;
            }
            loadSessions();
            ShiftCloseMessages::showClosed(this, this, outcome);
            endClose();
        });
}

void PosSessionScreen::endClose()
{
    // The flag is cleared before the signal, so a slot on closeFinished may start another close at
    // once.
    busy_ = false;
    Q_EMIT closeFinished();
}

void PosSessionScreen::viewSessionDetails(const PosSession& session)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    auto* details = new SessionDetailsScreen(session, services_);
    auto* page =
        new OdooScaffold([](const QObject* context) { return L::in(context).sessionDetailsTitle(); },
                         OdooScaffold::applicationOf(this, QStringLiteral("pos_app")), details, services_.frame);
    // Connected before the page is shown, so the list is read again once the details go, as a
    // shift may have changed there.
    reloadWhenGone(page);
    navigator->push(page);
}

void PosSessionScreen::openDataRecovery()
{
    if (QWidget* page = DataRecoveryEntry::open(this, services_.frame)) reloadWhenGone(page);
}

void PosSessionScreen::reloadWhenGone(QWidget* page)
{
    // Follows the page's destruction, however it comes about, and reloads whether or not anything
    // changed. With this screen as the receiver, Qt drops the connection if the screen goes first.
    connect(page, &QObject::destroyed, this, &PosSessionScreen::loadSessions);
}
