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
#include "ui/widgets/list_pages.h"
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

enum SessionListPage { sessionListLoading = 0, sessionListEmpty = 1, sessionListCards = 2 };

}  // namespace

PosSessionScreen::PosSessionScreen(ShiftScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      model_(new SessionListModel(SessionPages(services.store), this)),
      delegate_(new SessionCardDelegate(
          services.currency, [this](const QString& state) { return localizedSessionState(state); }, this))
{
    UsersLook::followTheme(this, QStringLiteral("posSessionScreen"));
    build();
    retranslate();
    connect(model_, &SessionListModel::loaded, this, [this] {
        showBody();
        Q_EMIT loaded();
    });
    connect(model_, &SessionListModel::failed, this, [this](const QString& message) {
        showBody();
        fail(L::in(this).shiftErrorLoadingSessions(message));
        Q_EMIT loaded();
    });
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
    if (services_.users.hasAccess(QString::fromLatin1(kOpenRight))) {
        open_ = new QPushButton(UsersLook::icon(QStringLiteral("add"), 18, Qt::white), QString(), this);
        open_->setObjectName(QStringLiteral("openSessionButton"));
        open_->setCursor(Qt::PointingHandCursor);
        UsersLook::fill(open_, UsersLook::Tone::blue);
        connect(open_, &QPushButton::clicked, this, &PosSessionScreen::openNewSession);
        bar->addWidget(open_);
    }
    bar->addStretch(1);
    if (DataRecoveryEntry::offered(services_.users)) {
        recovery_ = UsersLook::iconButton(QStringLiteral("restore"), 22, iconColor, QString(), this);
        recovery_->setObjectName(QStringLiteral("dataRecoveryButton"));
        connect(recovery_, &QToolButton::clicked, this, &PosSessionScreen::openDataRecovery);
        bar->addWidget(recovery_);
    }
    refresh_ = UsersLook::iconButton(QStringLiteral("refresh"), 22, iconColor, QString(), this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    connect(refresh_, &QToolButton::clicked, this, &PosSessionScreen::loadSessions);
    bar->addWidget(refresh_);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("sessionSearchField"));
    search_->setClearButtonEnabled(true);
    searchPause_ = new QTimer(this);
    searchPause_->setSingleShot(true);
    searchPause_->setInterval(kSearchPauseMs);
    connect(searchPause_, &QTimer::timeout, this, &PosSessionScreen::applySearch);
    connect(search_, &QLineEdit::textChanged, searchPause_, qOverload<>(&QTimer::start));

    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(UsersLook::colors().primary, pages_));
    pages_->addWidget(ListCard::emptyPage(pages_, emptyTitle_, emptySubtitle_));

    list_ = ListCard::cardList(pages_, model_, delegate_, QStringLiteral("sessionCards"));
    pages_->addWidget(list_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(8);
    column->addLayout(bar);
    column->addWidget(search_);
    column->addWidget(pages_, 1);
    LeadingAlignment::apply(this);
}

void PosSessionScreen::retranslate()
{
    if (open_) open_->setText(L::in(this).posSessionsOpenButton());
    if (recovery_) recovery_->setToolTip(L::in(this).dataRecoveryTitle());
    refresh_->setToolTip(L::in(this).refresh());
    search_->setPlaceholderText(L::in(this).posSessionsSearchHint());
    emptyTitle_->setText(L::in(this).posSessionsEmptyTitle());
    emptySubtitle_->setText(L::in(this).posSessionsEmptySubtitle());
    delegate_->setTexts(L::in(this).posSessionsOpeningLabel(), L::in(this).posSessionsClosingLabel(),
                        L::in(this).posSessionsCloseButton());
    list_->viewport()->update();
}

void PosSessionScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}

bool PosSessionScreen::isLoading() const { return model_->isLoading(); }

bool PosSessionScreen::showsEmptyState() const { return pages_->currentIndex() == sessionListEmpty; }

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
    pages_->setCurrentIndex(sessionListLoading);
    model_->reload();
}

void PosSessionScreen::applySearch()
{
    searchPause_->stop();
    if (search_->text() == model_->search()) return;
    pages_->setCurrentIndex(sessionListLoading);
    model_->setSearch(search_->text());
}

void PosSessionScreen::showBody()
{
    pages_->setCurrentIndex(model_->rowCount() == 0 ? sessionListEmpty : sessionListCards);
}

void PosSessionScreen::fail(const QString& message) { SnackBar::showColored(this, message, UsersLook::kRed); }

void PosSessionScreen::openNewSession()
{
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
        services_.users, services_.currency, this, [this](SessionSelectionOpenDialog* dialog) { openDialog_ = dialog; },
        [this](std::optional<PosSession> session) {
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
            if (!check.unreadable) check.pending = static_cast<int>(orders.getPendingDeliveryOrders(id).size());
            if (!check.unreadable && check.pending == 0) check.parked = orders.getParkedDrafts(id);
            return check;
        },
        [this, session](const Check& check) {
            if (check.unreadable) {
                auto* refusal = new UnreadableOrderDialog(*check.unreadable, services_.frame, this);
                refusal->setAttribute(Qt::WA_DeleteOnClose);
                unreadable_ = refusal;
                connect(refusal, &QDialog::finished, this, &PosSessionScreen::endClose);
                connect(refusal, &UnreadableOrderDialog::recoveryOpened, this, &PosSessionScreen::reloadWhenGone);
                refusal->open();
                return;
            }
            const int pending = check.pending;
            if (pending > 0) {
                auto* refusal = new PendingDeliveryDialog(pending, *session.id, this);
                refusal->setAttribute(Qt::WA_DeleteOnClose);
                refusal_ = refusal;
                connect(refusal, &QDialog::finished, this, &PosSessionScreen::endClose);
                refusal->open();
                return;
            }
            parkedDialog_ = ParkedDraftsDialog::ask(
                this, check.parked, services_.currency,
                [this, session](ParkedDrafts choice) {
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
    closeDialog_ = dialog;
    const long long id = *session.id;
    connect(dialog, &QDialog::finished, this, [this, dialog, id] {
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
    progress_ = new BusyDialog(this, L::in(this).creatingAutomaticBackup());
    progress_->open();
    PosSessionService& sessions = services_.sessions;
    BackupService& backups = services_.backups;
    AsyncRun::run(
        this,
        [&sessions, &backups, shiftId, counted, notes, parked = parked_] {
            return ShiftCloseWithBackup::run(sessions, backups, shiftId, counted, notes, parked);
        },
        [this](const ShiftCloseWithBackup::Outcome& outcome) {
            if (progress_) progress_->finish();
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
    reloadWhenGone(page);
    navigator->push(page);
}

void PosSessionScreen::openDataRecovery()
{
    if (QWidget* page = DataRecoveryEntry::open(this, services_.frame)) reloadWhenGone(page);
}

void PosSessionScreen::reloadWhenGone(QWidget* page)
{
    connect(page, &QObject::destroyed, this, &PosSessionScreen::loadSessions);
}
