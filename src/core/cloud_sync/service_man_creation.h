#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

class CloudOperations;
class MachineCredentials;
class PosCloudClient;
class PosCloudOutboxService;
class PosEventMapper;

// A service man made from the till: the "service_man.upsert" operation goes
// into the cloud log and its delivery starts, then the caller asks, a pause
// at a time until the deadline, whether the ERP has made him (poll). The
// operation stays in the log whatever the wait comes to; the service man
// reaches the local list with a later catalogue pull in any case.
//
// Threads: record and poll block (the store, the network): run them off the
// UI thread. The deadline is read on the program's clock.
class ServiceManCreation {
public:
    static constexpr std::chrono::milliseconds kDeadline{20000};
    static constexpr std::chrono::milliseconds kPause{1500};
    static constexpr const char* kRejected = "rejected_by_server";

    // What one poll found.
    struct Poll {
        enum class Kind {
            // Nothing decided yet: ask again after the pause.
            again,
            // The ERP made him: erpId is his id.
            created,
            // Sent, not confirmed yet: he comes with a later pull.
            pending,
            // Refused: error says why.
            failed,
        };
        Kind kind = Kind::again;
        long long erpId = 0;
        QString error;
    };

    ServiceManCreation(PosEventMapper& mapper, PosCloudOutboxService& outbox, CloudOperations& operations,
                       MachineCredentials& credentials, const PosCloudClient& client);

    // Records the operation for the name and phone, each trimmed (a blank
    // phone is none), and starts the delivery without waiting; gives the
    // operation's client id. Throws when it cannot be recorded.
    QString record(const QString& name, const QString& phone);
    // One look at the operation: its row in the log, then the server's
    // status (an operation the server does not know counts as no status; a
    // failed request as nothing decided).
    Poll poll(const QString& clientOpId);
    // Whether another pause and poll fits before the deadline of a wait
    // that started then.
    static bool beforeDeadline(const QDateTime& started);

private:
    PosEventMapper& mapper_;
    PosCloudOutboxService& outbox_;
    CloudOperations& operations_;
    MachineCredentials& credentials_;
    const PosCloudClient& client_;
};
