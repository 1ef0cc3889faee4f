#pragma once

#include <QString>
#include <exception>
#include <functional>

class CatalogSyncService;
class MachineCredentials;
class PosCloudClient;
class PosCloudOutboxService;
class PosCloudSyncCoordinator;
class SimpleDatabaseService;
class StockSyncService;

// This till's enrolment with the cloud service: made by the enrolment
// screen in front of the sign-in (before anyone is signed in) and by the
// branch server screen (which also removes it and syncs at once); the
// permission each one is built with says who may enrol.
//
// An enrolment asks the cloud with the one-time code, writes the branch id it
// gives into migration_state, loads the branch context again (new records
// carry the new branch id; the terminal id stays) and saves the machine
// credentials last, since the stored token alone makes the till enrolled.
// When a step fails, what the steps before it wrote is undone (the
// credentials cleared, the former branch id and context put back), so a
// failed enrolment never leaves the till enrolled, nor on another branch.
// The machine token never leaves this class but for the credentials.
//
// Threads: any thread; every call blocks for its requests (off the UI thread).
class CloudEnrollment {
public:
    // The steps of an enrolment, in order.
    enum class Step { cloudAnswered, branchIdWritten, contextLoaded, credentialsSaved };
    // Called after each step has succeeded; what it throws fails the
    // enrolment there (the tests' way to break each step).
    using Checkpoint = std::function<void(Step)>;
    // Asked first, before the cloud is; what it throws refuses the
    // enrolment. Empty: anyone may enrol.
    using Permission = std::function<void()>;

    // What a spent code means, in English.
    static constexpr const char* kCodeUsedHint =
        "This code has been used already, perhaps by this till's own enrollment, whose answer was lost on the way. "
        "Ask the operator console for a new code.";

    struct Enrolled {
        QString branchName;
        QString tenantCode;
    };

    CloudEnrollment(SimpleDatabaseService& store, const PosCloudClient& client, MachineCredentials& credentials,
                    CatalogSyncService& catalog, StockSyncService& stock, PosCloudOutboxService& outbox,
                    PosCloudSyncCoordinator& coordinator, Permission permission = {}, Checkpoint checkpoint = {});

    // The host name of the cloud service the client talks to.
    QString cloudHost() const;

    // Whether an enrolment failed because the cloud service has the code as
    // used already (409 "code_already_used"). A one-time code is spent the
    // moment the service takes it: when its answer was lost on the way (this
    // till's own enrolment cut off), every retry meets this refusal, and only
    // a new code enrols.
    static bool codeAlreadyUsed(const std::exception& error);

    // Enrols with the code (trimmed; an empty one is refused) under the
    // application's version and this computer's host name. Asks the
    // permission first. Throws the failing step's error after undoing the
    // steps before it. The code is neither logged nor kept.
    Enrolled enroll(const QString& code, const QString& version);
    // The pulls that follow an enrolment: the full catalogue, the full branch
    // stock, then a sync round; each failure is logged and the next runs.
    void pullAfterEnrolment(const QString& version);
    // Deletes the credentials: the till is no longer enrolled. The branch id
    // and the context stay.
    void remove();
    // "Sync now": delivers the cloud log, pulls the catalogue and the stock,
    // then runs a sync round, one after the other; the first failure reaches
    // the caller.
    void syncNow(const QString& version);

private:
    void passed(Step step) const;
    // Puts back the branch id and context of before, and clears the
    // credentials when their save was begun; each failure is logged.
    void undo(const QString& formerBranchId, bool credentialsBegun);

    SimpleDatabaseService& store_;
    const PosCloudClient& client_;
    MachineCredentials& credentials_;
    CatalogSyncService& catalog_;
    StockSyncService& stock_;
    PosCloudOutboxService& outbox_;
    PosCloudSyncCoordinator& coordinator_;
    Permission permission_;
    Checkpoint checkpoint_;
};
