/*
 * Answers from the cheapest test to the dearest: enrolment, the till's own shift, the stored
 * answer, then a refresh.
 */
#include "core/cloud_sync/open_shift_guard.h"

#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/pos_cloud_sync_coordinator.h"
#include "core/shifts/pos_session_service.h"

OpenShiftGuard::OpenShiftGuard(PosSessionService& sessions, PosCloudSyncCoordinator& coordinator,
                               MachineCredentials& credentials)
    : sessions_(sessions),
      coordinator_(coordinator),
      credentials_(credentials)
{}

std::optional<QString> OpenShiftGuard::openShiftOnServer(const QString& version)
{
    if (!credentials_.enrolled()) return std::nullopt;
    // Work on a shift already open is not this guard's business.
    if (sessions_.getCurrentSession()) return std::nullopt;
    // A stored open shift is refreshed before it stops anyone, since it may have been closed
    // meanwhile; so is a till that never heard from the server.
    if (!coordinator_.serverOpenShiftRef() && coordinator_.everHeardFromServer()) return std::nullopt;
    return coordinator_.refreshServerOpenShift(version);
}
