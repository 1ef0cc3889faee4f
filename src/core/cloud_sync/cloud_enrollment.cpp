/*
 * Turns a one-time code into an enrolled till and takes the enrolment away again. enroll lets the
 * cloud answer first and then writes locally in a fixed order; an error in one of those local
 * steps goes through undo and is thrown on to the caller. The pulls are calls of their own, so a
 * failed pull does not cost the enrolment. pullAfterEnrolment goes on past a failure, while
 * syncNow stops at the first.
 */
#include "core/cloud_sync/cloud_enrollment.h"

#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/catalog_sync_service.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/cloud_sync/pos_cloud_enroll_result.h"
#include "core/cloud_sync/pos_cloud_exception.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "core/cloud_sync/pos_cloud_sync_coordinator.h"
#include "core/cloud_sync/stock_sync_service.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"

#include <QSysInfo>
#include <QUrl>

namespace {

const QString kEnrolmentBranchKey = QStringLiteral("branch_id");

// Runs one follow-up pull; its failure is logged and the next goes on.
void pullLogged(const QString& what, const std::function<void()>& pull)
{
    try {
        pull();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("%1 after the enrollment failed: %2").arg(what, PosError::messageOf(e)));
    }
}

}  // namespace

CloudEnrollment::CloudEnrollment(SimpleDatabaseService& store, const PosCloudClient& client,
                                 MachineCredentials& credentials, CatalogSyncService& catalog, StockSyncService& stock,
                                 PosCloudOutboxService& outbox, PosCloudSyncCoordinator& coordinator,
                                 Permission permission, Checkpoint checkpoint)
    : store_(store),
      client_(client),
      credentials_(credentials),
      catalog_(catalog),
      stock_(stock),
      outbox_(outbox),
      coordinator_(coordinator),
      permission_(std::move(permission)),
      checkpoint_(std::move(checkpoint))
{}

QString CloudEnrollment::cloudHost() const { return QUrl(client_.apiUrl()).host(); }

bool CloudEnrollment::codeAlreadyUsed(const std::exception& error)
{
    // The cast of a pointer gives null for any other kind of exception, so such an error answers
    // false. The status and the error text must both match: a 409 with another text is not a spent
    // code.
    const auto* refusal = dynamic_cast<const PosCloudException*>(&error);
    return refusal && refusal->statusCode() == 409 && refusal->error() == QLatin1String("code_already_used");
}

void CloudEnrollment::passed(Step step) const
{
    // The checkpoint is empty by default, and calling an empty std::function would throw.
    if (checkpoint_) checkpoint_(step);
}

CloudEnrollment::Enrolled CloudEnrollment::enroll(const QString& code, const QString& version)
{
    if (permission_) permission_();
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) throw PosError(QStringLiteral("Enter the enrollment code"));

    // Outside the try block, because nothing has been written locally yet: a refusal or a lost
    // connection here leaves nothing to undo.
    const PosCloudEnrollResult result = client_.enroll(version, trimmed, QSysInfo::machineHostName());
    passed(Step::cloudAnswered);

    store_.initialize();
    // Read before the branch id is overwritten; once the context is loaded again it no longer
    // gives the former id.
    const QString formerBranchId = store_.branch().branchId();
    bool credentialsBegun = false;
    try {
        store_.setMigrationState(kEnrolmentBranchKey, result.branchId);
        passed(Step::branchIdWritten);
        store_.reloadBranch();
        passed(Step::contextLoaded);
        // Set before the save and not after it, since a save that throws may already have stored
        // something that undo must clear. When an earlier step fails it is still false, and
        // credentials the till already held are left alone.
        credentialsBegun = true;
        credentials_.save(result.branchId, result.branchName, result.machineToken, result.tenantCode);
        passed(Step::credentialsSaved);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Enrollment failed, undoing what it wrote: ") + PosError::messageOf(e));
        undo(formerBranchId, credentialsBegun);
        // Throws the first error on unchanged; undo logs its own failures, so they do not take its
        // place.
        throw;
    }
    Log::ok(QStringLiteral("Enrolled with %1 as branch %2 (%3)").arg(cloudHost(), result.branchId, result.branchName));
    return Enrolled{result.branchName, result.tenantCode};
}

void CloudEnrollment::undo(const QString& formerBranchId, bool credentialsBegun)
{
    // Has a try block of its own, so that credentials that cannot be cleared do not keep the
    // branch id from being put back.
    if (credentialsBegun) {
        try {
            credentials_.clear();
        } catch (const std::exception& e) {
            Log::fail(QStringLiteral("The machine credentials could not be cleared: ") + PosError::messageOf(e));
        }
    }
    // The branch id is put back even when its write seemed to fail: it may have landed.
    try {
        store_.setMigrationState(kEnrolmentBranchKey, formerBranchId);
        // Comes after the write, so that the context in memory follows the stored id again.
        store_.reloadBranch();
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("The former branch id could not be put back: ") + PosError::messageOf(e));
    }
}

void CloudEnrollment::pullAfterEnrolment(const QString& version)
{
    pullLogged(QStringLiteral("The catalogue pull"), [this] { catalog_.syncFullNow(); });
    pullLogged(QStringLiteral("The stock pull"), [this] { stock_.syncFullNow(); });
    // Capturing version by reference holds because pullLogged runs the function before it returns.
    pullLogged(QStringLiteral("The sync round"), [this, &version] { coordinator_.syncTick(version); });
}

void CloudEnrollment::remove()
{
    credentials_.clear();
    Log::ok(QStringLiteral("Cloud enrollment removed"));
}

void CloudEnrollment::syncNow(const QString& version)
{
    outbox_.deliverPending();
    catalog_.sync();
    stock_.sync();
    coordinator_.syncTick(version);
}
