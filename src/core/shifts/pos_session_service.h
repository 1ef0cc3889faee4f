#pragma once

#include "core/common/json.h"
#include "core/shifts/cash_movement.h"
#include "core/shifts/parked_drafts.h"
#include "core/shifts/pos_session.h"
#include "core/shifts/shift_cash_service.h"
#include "core/shifts/shift_figures.h"
#include "core/users/user.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class BackupService;
class CashierSession;
class CloudOperations;
class OutboxService;
class PosOrderService;
class SimpleDatabaseService;
class StoreUnit;

// The one store of shifts (table pos_sessions) and cash movements (table
// cash_movements), and the owner of the shift's life cycle: opening a shift
// (refused while one is open, and without a signed-in user), numbering and
// stamping new shifts and movements, and closing a shift against its
// expected cash. It tells the rest of the program about its changes through
// sessionChanged, the older outbox's event "pos.session.closed" and, on an
// enrolled till, the cloud operations of an opened and a closed shift.
//
// Every read and write goes through the store's row-level calls: a shift by
// its id, the open shift by the indexed state, a shift's movements by the
// indexed session_id. New ids are the table's largest id plus one, taken
// under the table's write lock in the unit that appends the row. A stored row
// that cannot be read is left out with a warning, so that one damaged row
// never stops the till.
//
// A close stores the closed shift first and then writes its outbox event and
// cloud operation, each under a key of its own, so that writing them again
// (after a failure, at the next start) never sends them twice.
//
// Threads: any thread. closeSession blocks for the backup it makes: run it
// off the UI thread. The cloud cashier is signed out on the UI thread.
// sessionChanged is emitted on the thread of the change.
class PosSessionService : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kSessionsTable = "pos_sessions";
    static constexpr const char* kMovementsTable = "cash_movements";
    // migration_state key: the close notices (outbox event and cloud
    // operation) of closed shifts not yet written, by shift id.
    static constexpr const char* kCloseNoticesKey = "pos_sessions_close_notices";

    // The signed-in user, none when nobody is signed in.
    using CurrentUser = std::function<std::optional<User>()>;
    // Makes the automatic backup after a close; its BackupValidationException
    // is a refusal of a damaged-looking database. An empty one makes none
    // (the benchmarks, which measure the close without the copy of the data).
    using CloseBackup = std::function<void()>;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static PosSessionService& instance();
    // An automatic backup through that service.
    static CloseBackup backupThrough(BackupService& backups);

    PosSessionService(SimpleDatabaseService& store, PosOrderService& orders, OutboxService& outbox,
                      CloudOperations& cloud, CashierSession& cashier, CurrentUser currentUser, CloseBackup backup);

    // Start-up: refreshes the open-shift flag and writes the close notices
    // that an earlier run left unwritten.
    void initialize();

    // Every shift, in storage order (the shift list; every other caller
    // looks shifts up by id or state).
    std::vector<PosSession> getAllSessions();
    // The first shift, in storage order, whose state is "opened" or
    // "opening_control" (a row without state counts as "opened").
    std::optional<PosSession> getCurrentSession();
    // None also when the row of that id cannot be read (with its warning).
    std::optional<PosSession> getSessionById(long long id);
    // The most recently closed shifts (state exactly "closed"), at most
    // count, the latest stop_at first. It looks back through the indexed
    // stop_at in widening windows (a week, a quarter, then every stop time),
    // so that a till of many years reads about its last week of shifts. A
    // closed shift without a stop time is not among them.
    std::vector<PosSession> getRecentClosedSessions(std::size_t count);
    bool hasActiveSession();
    // "2024-03-05 09:07 - Ali" from the current local time.
    static QString generateSessionName(const QString& userName);

    // Stores a new open shift and returns its id: the signed-in user's id as
    // user_id (the given user name, else his), this till's branch and
    // terminal ids, both stamps now. Throws PosError "Sign in before opening
    // a session." without a signed-in user, "You already have an open
    // session. Please close it first." while a shift is open, and the
    // branch context's error before the database is initialised; nothing is
    // stored then. The parked drafts carried from closed shifts then join the
    // new one (a failure there is logged, and they wait for the next). On an
    // enrolled till it then records "pos.shift.opened" (a failure there is
    // only logged).
    long long createSession(const PosSession& session);
    // Puts the shift's fields into the stored row of that id (keys the
    // record does not hold stay), updated_at now; false when there is none.
    bool updateSession(long long id, const PosSession& session);

    // Stores the movement with a new id and this till's branch and terminal
    // ids, then emits sessionChanged; returns the id.
    long long addCashMovement(const CashMovement& movement);
    // The storing part inside a caller's unit, which must hold
    // kMovementsTable: for a caller that numbers its references under the
    // same lock. The caller emits nothing; sessionChanged follows from
    // notifyCashMovementAdded after its unit.
    long long insertCashMovement(StoreUnit& unit, const CashMovement& movement);
    void notifyCashMovementAdded();
    std::vector<CashMovement> getCashMovementsBySession(long long sessionId);

    // Closes the open shift of that id with the counted cash (none: not
    // counted) and notes. False when no shift has that id. Throws PosError
    // "Only an open session can be closed." for a shift that is not open,
    // and refuses the close when one of its orders cannot be read (naming
    // the order: the data recovery screen puts it right) or its totals
    // cannot be worked out (so that no wrong difference is stored); nothing
    // changes then. Otherwise it
    // deletes the shift's draft orders without lines, stores the closed
    // shift (the counted cash rounded to the unit of the totals' scale, it
    // less the expected cash, stop time, notes),
    // then writes the outbox event "pos.session.closed" and, on an enrolled
    // till, records "pos.shift.closed" (a failure of either is logged; the
    // notice is written again at the next start), signs the cloud cashier
    // out and makes an automatic backup (a refused or failed backup is
    // logged and never changes the result).
    //
    // The shift's parked drafts that hold goods (PosOrderService::
    // getParkedDrafts) stay under the closed shift (keep), go on into the
    // next shift that opens (carry: createSession takes them), or are
    // deleted (discard: a draft on which a failed checkout left traces is
    // kept and logged); this is done once the closed shift is stored.
    bool closeSession(long long id, std::optional<double> countedCash = std::nullopt,
                      std::optional<QString> notes = std::nullopt, ParkedDrafts parked = ParkedDrafts::keep);

    // The shift's figures and totals, over the same stores.
    ShiftFigures& figures() { return figures_; }
    ShiftCashService& cash() { return cash_; }

Q_SIGNALS:
    // After every stored movement and whenever the open-shift flag changes.
    void sessionChanged();

private:
    void updateSessionState();
    void discardEmptyDraftOrders(long long sessionId);
    void settleParkedDrafts(long long sessionId, ParkedDrafts parked);
    void takeCarriedDrafts(long long sessionId);
    // The close notices left to write: the outbox event and the cloud operation.
    void sendCloseNotices();
    void sendCloseNoticesOnce();
    void forgetCloseNotice(const std::string& id);
    // False, with the failure logged, when the operation could not be recorded.
    bool recordCloud(const QString& type, const QString& key, const Json& input, const QString& failure);
    void signOutCashier();

    SimpleDatabaseService& store_;
    PosOrderService& orders_;
    OutboxService& outbox_;
    CloudOperations& cloud_;
    CashierSession& cashier_;
    CurrentUser currentUser_;
    CloseBackup backup_;
    ShiftCashService cash_;
    ShiftFigures figures_;
    std::atomic<bool> open_{false};
    std::mutex noticesMutex_;
};
