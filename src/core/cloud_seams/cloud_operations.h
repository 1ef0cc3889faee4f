#pragma once

#include "core/common/json.h"

#include <QString>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class StoreUnit;

// One operation for the cloud's operation log, as another area hands it in:
// its type ("pos.shift.opened", "pos.shift.closed", ...), a key that names
// this one operation (a second operation with a key already recorded is the
// same operation again, and is not recorded twice) and what the cloud's
// event mapper needs to build its payload.
struct CloudOperation {
    QString type;
    QString key;
    Json input = Json::object();
};

// Where the areas record their cloud operations: the one seam between them
// and the cloud sync. Operations are recorded only on an enrolled till; on
// one that is not enrolled record() does nothing at all. The cloud sync
// installs the recorder, which builds and queues the operation (and starts
// its delivery without waiting for it); until it does, an enrolled till's
// operations are not recorded and a log line says so.
//
// An operation that must commit together with the rows it reports (a
// completed sale and its "pos.order.paid") is recorded inside the caller's
// store unit, which holds unitTables(): the unit recorder appends the
// operation to the cloud log ("pos_cloud_outbox") in that unit, so a crash
// leaves both or neither. It builds the row before it writes and throws
// only before it has written anything, so the caller may carry on after
// its failure. Once the unit has committed the caller calls
// startDelivery(), which starts the installed delivery without waiting for
// it. Until the cloud sync installs them, the unit recorder records nothing
// (an enrolled till logs that it does not) and startDelivery does nothing.
//
// An operation recorded may be taken back inside a caller's unit as long as
// it has not been sent: still queued, never tried, and not in a batch the
// delivery is sending right now (which the cloud sync tells through the
// sending check it installs, under the cloud log's write lock). A withdrawn
// operation leaves the cloud log, so that its key is free again.
//
// Threads: any thread; the recorders are called on the recording thread.
class CloudOperations {
public:
    static constexpr const char* kLogTable = "pos_cloud_outbox";

    // What became of the operations a caller took back.
    enum class Withdrawal {
        none,       // nothing was recorded
        withdrawn,  // they were queued and are gone now
        sent,       // at least one has been sent (or is being sent): nothing was taken back
    };

    using Recorder = std::function<void(const CloudOperation&)>;
    using UnitRecorder = std::function<void(StoreUnit&, const CloudOperation&)>;
    using Delivery = std::function<void()>;
    using EnrolmentCheck = std::function<bool()>;
    using SendingCheck = std::function<bool(const QString& clientOpId)>;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static CloudOperations& instance();
    explicit CloudOperations(EnrolmentCheck isEnrolled);

    // The tables a caller's unit must hold for the in-unit record.
    static const std::vector<std::string>& unitTables();
    // The key of an order's operation of this type: the type, the order's
    // terminal and "order-" with its id.
    static QString orderKey(const QString& type, const QString& terminalId, long long orderId);

    // An empty recorder takes the installed one away again.
    void setRecorder(Recorder recorder);
    void setUnitRecorder(UnitRecorder recorder);
    void setDelivery(Delivery delivery);
    // Whether the delivery is sending the operation of this client id now;
    // an empty check: nothing is being sent.
    void setSendingCheck(SendingCheck check);

    // Records the operation when the till is enrolled. The recorder's
    // failure reaches the caller.
    void record(const CloudOperation& operation);
    // The same inside the caller's unit.
    void record(StoreUnit& unit, const CloudOperation& operation);
    // After a unit that recorded operations has committed: starts their
    // delivery, on an enrolled till, without waiting for it.
    void startDelivery();
    // Whether the till is enrolled, as the check given says.
    bool enrolled() const;

    // Inside the caller's unit (see unitTables): takes back the operations
    // recorded under this key, or the one of this client id, when none of
    // them has been sent; else leaves them all.
    Withdrawal withdrawRecorded(StoreUnit& unit, const QString& key);
    Withdrawal withdrawOperation(StoreUnit& unit, const QString& clientOpId);

private:
    static void logNotRecorded(const CloudOperation& operation);
    Withdrawal withdraw(StoreUnit& unit, const std::vector<Json>& rows);

    EnrolmentCheck isEnrolled_;
    std::mutex mutex_;
    Recorder recorder_;
    UnitRecorder unitRecorder_;
    Delivery delivery_;
    SendingCheck sending_;
};
