/*
 * Runs a shift from opening to close over the store. Opening and closing each check first, then
 * check again and write inside one unit on the sessions table, because another thread may have
 * acted in between. A close leaves a notice in the migration state within that unit;
 * sendCloseNotices then writes the outbox event and the cloud operation from it, and forgets it
 * once both are written. The steps after a stored change log their failures instead of undoing it.
 * The flag open_ mirrors the stored state and is refreshed after each write to a shift, which is
 * what raises sessionChanged.
 */
#include "core/shifts/pos_session_service.h"

#include "core/backup/backup_service.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/users/user_service.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

namespace {

const char* const kAlreadyOpen = "You already have an open session. Please close it first.";
const char* const kNotOpen = "Only an open session can be closed.";
const char* const kSignInFirst = "Sign in before opening a session.";

// The record of a stored row, none (with a warning) when it cannot be read.
template <typename Record>
std::optional<Record> readable(const Json& row, const char* table)
{
    try {
        return Record::fromJson(row);
    } catch (const std::exception& e) {
        JsonFields::warnUnreadable(table, row, e);
        return std::nullopt;
    }
}

// Keeps the order of the rows. The result is shorter than the input when rows were unreadable, so
// its positions must not be matched against those of the rows.
template <typename Record>
std::vector<Record> readableRows(const std::vector<Json>& rows, const char* table)
{
    std::vector<Record> records;
    records.reserve(rows.size());
    for (const Json& row : rows) {
        if (auto record = readable<Record>(row, table)) records.push_back(std::move(*record));
    }
    return records;
}

// The reads the open-shift lookup needs, over the store or over a unit's table.
struct SessionRows {
    std::function<std::vector<Json>(const char* state)> withState;
    std::function<std::size_t(const char* state)> countWithState;
    std::function<std::size_t()> count;
    std::function<std::vector<Json>()> all;
};

// The order of the rows decides which shift wins. An unreadable row is passed over, so it does not
// hide an open shift behind it. The state is tested on the record read, where a missing one has
// already become "opened".
std::optional<PosSession> firstOpen(const std::vector<Json>& rows)
{
    for (const Json& row : rows) {
        auto session = readable<PosSession>(row, PosSessionService::kSessionsTable);
        if (session && session->isOpen()) return session;
    }
    return std::nullopt;
}

// The open shift through the state index. The index cannot tell which of
// two open states comes first in storage, nor find rows whose state is
// missing (which read as "opened") or of another kind; only when such rows
// exist are all rows looked at.
std::optional<PosSession> currentSessionIn(const SessionRows& rows)
{
    const std::vector<Json> opened = rows.withState("opened");
    const std::vector<Json> control = rows.withState("opening_control");
    // Counts the rows whose state is one of the four known texts. With 1 opened, 8 closed and 1
    // row without a state, known is 9 while the table holds 10, so the lookup goes through all
    // rows.
    const std::size_t known =
        opened.size() + control.size() + rows.countWithState("closed") + rows.countWithState("closing_control");
    const bool unknownStates = rows.count() != known;
    if (unknownStates || (!opened.empty() && !control.empty())) return firstOpen(rows.all());
    // At most one of the two lists has rows here, so its own order is enough to find the first.
    return firstOpen(opened.empty() ? control : opened);
}

SessionRows rowsOf(SimpleDatabaseService& store)
{
    // The table name is captured by value because the returned functions outlive this call. The
    // store is captured by reference and must outlive them.
    const std::string table = PosSessionService::kSessionsTable;
    return {[&store, table](const char* state) { return store.findRecords(table, "state", state); },
            [&store, table](const char* state) { return store.countRecords(table, "state", state); },
            [&store, table] { return store.countRecords(table); }, [&store, table] { return store.readTable(table); }};
}

// The same reads inside a unit, for a check that has to hold until the unit's own write. The
// result refers to the unit's table and must not be kept after the unit.
SessionRows rowsOf(StoreTable& rows)
{
    return {[&rows](const char* state) { return rows.where("state", state); },
            [&rows](const char* state) { return rows.count("state", state); }, [&rows] { return rows.count(); },
            [&rows] { return rows.all(); }};
}

// The figure of the statistics map under that key: 0 when missing or null;
// a value that is not a number fails.
double figureOf(const Json& statistics, const char* key)
{
    const auto it = statistics.find(key);
    if (it == statistics.end() || it->is_null()) return 0;
    if (!it->is_number()) throw PosError(QStringLiteral("%1 is not a number").arg(QString::fromLatin1(key)));
    return it->get<double>();
}

// Builds the key from type, terminal and shift id alone, so a repeated attempt gets the same key.
// Shift 12 on terminal T1 gives "pos.shift.opened:T1:session-12"; without a terminal the middle
// part is empty.
QString operationKey(const char* type, const PosSession& session)
{
    return QString::fromLatin1(type) + QLatin1Char(':') + session.terminalId.value_or(QString()) +
           QStringLiteral(":session-") + QString::number(session.id.value_or(0));
}

// Text that is missing, cannot be parsed or is not a JSON object gives an empty map, so callers
// can add, erase and loop without checking.
Json noticesIn(const std::optional<QString>& text)
{
    const Json notices = JsonText::parseOrDiscarded(text.value_or(QStringLiteral("{}")));
    return notices.is_object() ? notices : Json::object();
}

}  // namespace

PosSessionService& PosSessionService::instance() { return SharedInstance<PosSessionService>::get(); }

PosSessionService::CloseBackup PosSessionService::backupThrough(BackupService& backups)
{
    // The function returned holds a reference, so the backup service must outlive each holder of
    // it.
    return [&backups] { (void)backups.createBackup(true); };
}

// cash_ and figures_ receive *this while it is still being built, before open_ and noticesMutex_
// exist. Their constructors may keep the reference but must not call back through it.
PosSessionService::PosSessionService(SimpleDatabaseService& store, PosOrderService& orders, OutboxService& outbox,
                                     CloudOperations& cloud, CashierSession& cashier, CurrentUser currentUser,
                                     CloseBackup backup)
    : store_(store),
      orders_(orders),
      outbox_(outbox),
      cloud_(cloud),
      cashier_(cashier),
      currentUser_(std::move(currentUser)),
      backup_(std::move(backup)),
      cash_(store, orders, *this),
      figures_(orders, *this)
{}

void PosSessionService::initialize()
{
    updateSessionState();
    sendCloseNotices();
}

void PosSessionService::updateSessionState()
{
    const bool open = getCurrentSession().has_value();
    // exchange hands back the former value in one step, so the signal goes out only when the flag
    // flips, and once when two threads notice the same change.
    if (open_.exchange(open) != open) Q_EMIT sessionChanged();
}

std::vector<PosSession> PosSessionService::getAllSessions()
{
    return readableRows<PosSession>(store_.readTable(kSessionsTable), kSessionsTable);
}

std::optional<PosSession> PosSessionService::getCurrentSession() { return currentSessionIn(rowsOf(store_)); }

std::optional<PosSession> PosSessionService::getSessionById(long long id)
{
    const auto row = store_.findRecord(kSessionsTable, id);
    if (!row) return std::nullopt;
    return readable<PosSession>(*row, kSessionsTable);
}

std::vector<PosSession> PosSessionService::getRecentClosedSessions(std::size_t count)
{
    // Above every ISO-8601 text: U+FFFF sorts after all of ASCII.
    const QString everLater(QChar(0xFFFF));
    const QDateTime now = Clock::now();
    std::vector<PosSession> closed;
    // Days to look back; 0 stands for no lower limit. Asked for 5 shifts with 3 closed this week
    // and 20 this quarter, the loop stops after the second window.
    for (const int days : {7, 92, 0}) {
        const QString from = days > 0 ? Time::toLocalIso(now.addDays(-days)) : QString();
        // Each wider window contains the narrower one, so keeping the earlier finds would list
        // those shifts twice.
        closed.clear();
        for (PosSession& session : readableRows<PosSession>(
                 store_.findRecordsBetween(kSessionsTable, "stop_at", from, everLater), kSessionsTable)) {
            // The search goes by stop time alone, so the state still has to be checked. The test
            // of stopAt also protects the sort below, which dereferences it.
            if (session.state == QLatin1String("closed") && session.stopAt) closed.push_back(std::move(session));
        }
        if (closed.size() >= count) break;
    }
    // Sorted before the cut, so that the shifts dropped are the oldest. Shifts with equal stop
    // times keep the order in which the store gave them.
    std::stable_sort(closed.begin(), closed.end(),
                     [](const PosSession& a, const PosSession& b) { return *a.stopAt > *b.stopAt; });
    if (closed.size() > count) closed.resize(count);
    return closed;
}

bool PosSessionService::hasActiveSession() { return getCurrentSession().has_value(); }

QString PosSessionService::generateSessionName(const QString& userName)
{
    const QDateTime now = Clock::now();
    return QString::number(now.date().year()) + now.toString(QStringLiteral("-MM-dd HH:mm")) + QStringLiteral(" - ") +
           userName;
}

long long PosSessionService::createSession(const PosSession& session)
{
    // A service built without a user lookup behaves as if nobody were signed in.
    const std::optional<User> user = currentUser_ ? currentUser_() : std::nullopt;
    if (!user || !user->id) throw PosError(QString::fromLatin1(kSignInFirst));
    // An early refusal that spares the unit. It does not settle the matter: two threads can both
    // get past it, and the check inside the unit decides.
    if (open_.load() || hasActiveSession()) throw PosError(QString::fromLatin1(kAlreadyOpen));

    const PosSession stored = store_.inUnit({kSessionsTable}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kSessionsTable);
        // Repeated under the unit, where the answer holds until the row is appended. Without it
        // two tills' worth of calls at the same moment could store two open shifts.
        if (currentSessionIn(rowsOf(rows))) throw PosError(QString::fromLatin1(kAlreadyOpen));
        const long long id = rows.nextId();
        const BranchContext context = store_.branch();
        const QDateTime now = Clock::now();
        PosSession opened = session.copyWith({.id = id,
                                              .branchId = context.branchId(),
                                              .terminalId = context.terminalId(),
                                              .createdAt = now,
                                              .updatedAt = now});
        // Set directly because Changes has no user id. It replaces whatever the caller put in the
        // session, so a shift belongs to the user signed in.
        opened.userId = *user->id;
        // A user name of blanks only counts as missing too.
        if (opened.userName.trimmed().isEmpty()) opened.userName = user->name.isEmpty() ? user->username : user->name;
        rows.append(opened.toJson());
        return opened;
    });
    // Runs after the unit, when the shift that the drafts join is stored. From here on failures
    // are only logged, so the caller still gets the id of the shift that now exists.
    takeCarriedDrafts(*stored.id);
    updateSessionState();
    recordCloud(QStringLiteral("pos.shift.opened"), operationKey("pos.shift.opened", stored),
                Json{{"shift", stored.toJson()}},
                QStringLiteral("Cloud sync: failed to enqueue shift-open for session %1: ").arg(*stored.id));
    return *stored.id;
}

bool PosSessionService::updateSession(long long id, const PosSession& session)
{
    PosSession changed = session;
    // The id of the argument wins over the one in the record, so a record taken from another shift
    // cannot renumber the row.
    changed.id = id;
    changed.updatedAt = Clock::now();
    const bool stored = store_.mergeRecord(kSessionsTable, id, changed.toJson());
    // The new fields may include the state, so the open-shift flag can change here as well.
    if (stored) updateSessionState();
    return stored;
}

long long PosSessionService::insertCashMovement(StoreUnit& unit, const CashMovement& movement)
{
    StoreTable& rows = unit.table(kMovementsTable);
    // The id is taken and the row appended in the same unit; separated, two movements could get
    // the same id.
    const long long id = rows.nextId();
    const BranchContext context = store_.branch();
    rows.append(movement.copyWith(id, context.branchId(), context.terminalId()).toJson());
    return id;
}

void PosSessionService::notifyCashMovementAdded() { Q_EMIT sessionChanged(); }

long long PosSessionService::addCashMovement(const CashMovement& movement)
{
    const long long id =
        store_.inUnit({kMovementsTable}, [&](StoreUnit& unit) { return insertCashMovement(unit, movement); });
    // Comes after the unit, so that a listener which reads the movements at once finds the new
    // one.
    notifyCashMovementAdded();
    return id;
}

std::vector<CashMovement> PosSessionService::getCashMovementsBySession(long long sessionId)
{
    return readableRows<CashMovement>(store_.findRecords(kMovementsTable, "session_id", sessionId), kMovementsTable);
}

void PosSessionService::discardEmptyDraftOrders(long long sessionId)
{
    try {
        for (const PosOrder& order : orders_.getOrdersBySession(sessionId)) {
            // Both tests matter: a draft with lines is a parked order, which settleParkedDrafts
            // handles. The first failed deletion ends the loop and leaves the remaining drafts
            // too.
            if (order.state == QLatin1String("draft") && order.lines.empty() && order.id)
                orders_.deleteOrder(*order.id);
        }
    } catch (const std::exception&) {
        // The drafts stay; they never change the shift's figures.
    }
}

// Called once the shift is stored as closed, so it logs failures and throws none of them; an error
// here could no longer prevent the close.
void PosSessionService::settleParkedDrafts(long long sessionId, ParkedDrafts parked)
{
    if (parked == ParkedDrafts::keep) return;
    try {
        if (parked == ParkedDrafts::carry) {
            const std::size_t carried = orders_.carryParkedDrafts(sessionId);
            Log::info(QStringLiteral("%1 parked order(s) of session %2 carried into the next session")
                          .arg(carried)
                          .arg(sessionId));
            return;
        }
        for (const PosOrder& draft : orders_.getParkedDrafts(sessionId)) {
            // Each draft has its own handler, so one that cannot be deleted does not keep the
            // others. The outer handler covers a list that cannot be read and a failed carry.
            try {
                orders_.deleteOrder(*draft.id);
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("Parked order %1 kept: %2").arg(draft.name, PosError::messageOf(e)));
            }
        }
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("The parked orders of session %1 stay under it: %2")
                      .arg(sessionId)
                      .arg(PosError::messageOf(e)));
    }
}

void PosSessionService::takeCarriedDrafts(long long sessionId)
{
    try {
        const std::size_t taken = orders_.takeCarriedDrafts(sessionId);
        if (taken > 0)
            Log::info(QStringLiteral("%1 parked order(s) carried into session %2").arg(taken).arg(sessionId));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("The carried parked orders wait for the next session: ") + PosError::messageOf(e));
    }
}

// The order of the steps carries the guarantees. Everything that can refuse the close for a bad
// order or total comes before the first deletion. The closed shift and its notice are then stored
// in one unit, and only after that come the parked drafts, the sending, the sign-out and the
// backup, none of which changes the result.
bool PosSessionService::closeSession(long long id, std::optional<double> countedCash, std::optional<QString> notes,
                                     ParkedDrafts parked)
{
    const std::optional<PosSession> session = getSessionById(id);
    if (!session) return false;
    if (!session->isOpen()) throw PosError(QString::fromLatin1(kNotOpen));
    if (const auto unreadable = orders_.firstUnreadableOrder(id)) {
        Log::warn(QStringLiteral("Session %1 was not closed: order %2 cannot be read: %3")
                      .arg(QString::number(id), unreadable->label(), unreadable->reason));
        throw PosError(QStringLiteral("Order %1 of this session cannot be read (%2). Put it right on the Data "
                                      "Recovery screen, then close the session.")
                           .arg(unreadable->label(), unreadable->reason));
    }

    SessionTotals totals;
    // A failure here refuses the close, unlike one in the payment breakdown further down, because
    // the expected cash goes into the stored difference.
    try {
        totals = cash_.totalsFor(*session);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not compute expected drawer cash: ") + PosError::messageOf(e));
        throw PosError(QStringLiteral("The session was not closed: its expected cash could not be worked out (") +
                       PosError::messageOf(e) + QLatin1Char(')'));
    }

    // The count is read at the totals' scale, so that the difference is
    // whole units of the currency.
    const Money expected = totals.expectedCash();
    const std::optional<Money> counted =
        countedCash ? std::optional(Money::fromReal(*countedCash, totals.scale())) : std::nullopt;

    // Waits until the totals are known, so that a close refused above has deleted nothing.
    discardEmptyDraftOrders(id);

    double cardTotal = 0;
    long long ordersCount = 0;
    double otherTotal = 0;
    double receivableTotal = 0;
    // These figures go only into the notices, not into the stored shift, so a failure is logged
    // and the close goes on. Figures not yet read at that point stay 0.
    try {
        const Json statistics = figures_.getSessionOrderStatistics(id);
        cardTotal = figureOf(statistics, "total_card");
        ordersCount = static_cast<long long>(figureOf(statistics, "paid_orders"));
        // The event has one figure for both kinds: 30 by bank and 20 by other means are sent as
        // 50.
        otherTotal = figureOf(statistics, "total_bank") + figureOf(statistics, "total_other");
        receivableTotal = figureOf(statistics, "total_customer_account");
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not compute session payment breakdown: ") + PosError::messageOf(e));
    }

    // The cloud operation gets the count less collectionsWithoutCloudOp, while the stored shift
    // keeps the full count: 500 counted with 40 of such collections is sent as 460. Without a
    // count the expected cash takes its place.
    const double cloudCounted = (counted.value_or(expected) - totals.collectionsWithoutCloudOp).toReal();

    const bool stored = store_.inUnit({kSessionsTable}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kSessionsTable);
        const auto row = rows.find(id);
        if (!row) return false;
        const PosSession current = PosSession::fromJson(*row);
        // The shift was read before the unit began. If another call has closed it since, this one
        // fails here instead of overwriting the first count.
        if (!current.isOpen()) throw PosError(QString::fromLatin1(kNotOpen));
        const QDateTime now = Clock::now();
        PosSession::Changes changes{.stopAt = now, .state = QStringLiteral("closed"), .updatedAt = now};
        // Counted 148.50 against an expected 150.00 stores a difference of -1.50, so a shortage is
        // negative. Without a count both fields stay as they were, which keeps "not counted" apart
        // from a difference of 0.
        if (counted) {
            changes.cashRegisterBalanceEnd = counted->toReal();
            changes.cashRegisterDifference = (*counted - expected).toReal();
        }
        // With no notes given, copyWith leaves those already on the shift.
        changes.notes = notes;
        // Built from the row read in this unit rather than from the earlier copy, so changes
        // stored in between are kept.
        const PosSession closed = current.copyWith(changes);
        const Json closedJson = closed.toJson();
        rows.merge(id, closedJson);

        // The event is flat: session_id, the 17 fields of the shift and the three totals side by
        // side, 21 keys in all.
        Json event{{"session_id", id}};
        for (const auto& [key, value] : closedJson.items()) event[key] = value;
        event["card_total"] = cardTotal;
        event["other_total"] = otherTotal;
        event["receivable_total"] = receivableTotal;

        const QString noticesKey = QString::fromLatin1(kCloseNoticesKey);
        // The map may still hold notices of earlier shifts, so it is read and extended, not
        // replaced.
        Json notices = noticesIn(unit.migrationState(noticesKey));
        // JSON keys are text, so shift 12 is filed under "12". The notice carries complete
        // contents and ready keys, so a later attempt needs neither the shift nor its orders and
        // sends the same as the first.
        notices[std::to_string(id)] =
            Json{{"event_key", operationKey("pos.session.closed", closed)},
                 {"event", event},
                 {"cloud_key", operationKey("pos.shift.closed", closed)},
                 {"cloud", Json{{"shift", closedJson}, {"orders_count", ordersCount}, {"counted_cash", cloudCounted}}}};
        // Saved by the unit that closes the shift, so the notice is already on record when the
        // sending after it fails.
        unit.setMigrationState(noticesKey, QString::fromStdString(notices.dump()));
        return true;
    });
    if (!stored) return false;

    // Needs the shift stored as closed; settled earlier, the drafts would already be gone or
    // carried if the unit then refused the close.
    settleParkedDrafts(id, parked);
    updateSessionState();
    // Goes through all waiting notices, so those left by earlier closes get another attempt as
    // well.
    sendCloseNotices();
    signOutCashier();

    if (!backup_) return true;
    Log::info(QStringLiteral("📦 Creating automatic backup after session close..."));
    try {
        backup_();
        Log::ok(QStringLiteral("Backup created successfully after session close"));
    } catch (const BackupValidationException& e) {
        Log::info(QStringLiteral("🛑 Automatic backup REFUSED — database looks damaged: ") + e.message());
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Failed to create backup after session close: ") + PosError::messageOf(e));
    }
    return true;
}

// Turns a failure into a result. createSession ignores it, while the sending of close notices uses
// it to decide whether a notice may be forgotten.
bool PosSessionService::recordCloud(const QString& type, const QString& key, const Json& input, const QString& failure)
{
    try {
        cloud_.record(CloudOperation{type, key, input});
        return true;
    } catch (const std::exception& e) {
        Log::warn(failure + PosError::messageOf(e));
        return false;
    }
}

// Catches what the handling of a single notice does not, such as a failed read of the map or a
// failed removal from it, so neither start-up nor a finished close breaks off.
void PosSessionService::sendCloseNotices()
{
    try {
        sendCloseNoticesOnce();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("The close notices are kept for the next start: ") + PosError::messageOf(e));
    }
}

void PosSessionService::sendCloseNoticesOnce()
{
    // Keeps two threads from working through the same notices at once. The mutex is not recursive,
    // so nothing called below may lock it again.
    std::lock_guard guard(noticesMutex_);
    const Json notices = noticesIn(store_.migrationState(QString::fromLatin1(kCloseNoticesKey)));
    // Loops over a copy in memory; forgetCloseNotice changes only the stored map, so removing
    // entries does not disturb the loop.
    for (const auto& [id, notice] : notices.items()) {
        bool written = true;
        try {
            outbox_.writeEvent(QStringLiteral("pos.session.closed"), notice.value("event", Json::object()),
                               QString::fromStdString(notice.value("event_key", std::string())));
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("The closing event of session %1 is not written yet, it is kept for the next "
                                     "start: %2")
                          .arg(QString::fromStdString(id), PosError::messageOf(e)));
            written = false;
        }
        // The call stands to the left of && so that it runs even when the event failed; with
        // written first, the cloud operation would be skipped.
        written = recordCloud(QStringLiteral("pos.shift.closed"),
                              QString::fromStdString(notice.value("cloud_key", std::string())),
                              notice.value("cloud", Json::object()),
                              QStringLiteral("Cloud sync: failed to enqueue shift-close for session %1: ")
                                  .arg(QString::fromStdString(id))) &&
                  written;
        // If one of the two failed, the whole notice stays and both are written again later under
        // their unchanged keys.
        if (written) forgetCloseNotice(id);
    }
}

void PosSessionService::forgetCloseNotice(const std::string& id)
{
    store_.inUnit({kSessionsTable}, [&](StoreUnit& unit) {
        const QString key = QString::fromLatin1(kCloseNoticesKey);
        // Reads the map afresh inside the unit. Writing back the sender's copy would wipe out the
        // notice of a shift closed in the meantime.
        Json notices = noticesIn(unit.migrationState(key));
        notices.erase(id);
        unit.setMigrationState(key, QString::fromStdString(notices.dump()));
    });
}

void PosSessionService::signOutCashier()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no other thread to hand the call to, so it is made
    // directly, as it is on the application's own thread.
    if (!app || QThread::currentThread() == app->thread()) {
        cashier_.signOut();
        return;
    }
    // Queued, so a close on a worker thread does not wait for the sign-out, and the backup may
    // start before it. The call captures the cashier rather than this service, so only the cashier
    // has to live until it runs.
    QMetaObject::invokeMethod(
        app, [&cashier = cashier_] { cashier.signOut(); }, Qt::QueuedConnection);
}
