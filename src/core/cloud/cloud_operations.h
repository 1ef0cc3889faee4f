#pragma once

#include "core/common/json.h"

#include <QString>
#include <functional>
#include <mutex>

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
// Threads: any thread; the recorder is called on the recording thread.
class CloudOperations {
public:
    using Recorder = std::function<void(const CloudOperation&)>;
    using EnrolmentCheck = std::function<bool()>;

    // The shared seam: the one the composition root installed, else one over
    // MachineCredentials::isEnrolled, created on first use.
    static CloudOperations& instance();
    explicit CloudOperations(EnrolmentCheck isEnrolled);

    // An empty recorder takes the installed one away again.
    void setRecorder(Recorder recorder);

    // Records the operation when the till is enrolled. The recorder's
    // failure reaches the caller.
    void record(const CloudOperation& operation);

private:
    EnrolmentCheck isEnrolled_;
    std::mutex mutex_;
    Recorder recorder_;
};
