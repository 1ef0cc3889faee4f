/*
 * Gathers the open shift's figures and the till's names for display from the sessions, settings,
 * credentials and store. A figure missing from the statistics reads as zero, while an exception
 * anywhere in the shift's reading gives no summary rather than a half-filled one. Each name is
 * taken from the first usable source in a fixed order.
 */
#include "core/cloud_sync/cloud_till_facts.h"

#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/device_agent.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/settings/settings_service.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shift_figures.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace {

// A key that is missing, null or not a number counts as zero, so one absent figure does not cost
// the whole summary.
long long countOf(const Json& figures, const char* key)
{
    const auto found = figures.find(key);
    return found != figures.end() && found->is_number() ? found->get<long long>() : 0;
}

double sumOf(const Json& figures, const char* key)
{
    const auto found = figures.find(key);
    return found != figures.end() && found->is_number() ? found->get<double>() : 0.0;
}

QString platformName()
{
    // Turns "linux" into "Linux"; the test for empty keeps name[0] within the text.
    QString name = DeviceAgent::platform();
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    return name;
}

}  // namespace

CloudTillFacts::CloudTillFacts(SimpleDatabaseService& store, PosSessionService& sessions, SettingsService& settings,
                               MachineCredentials& credentials, HostName hostName)
    : store_(store),
      sessions_(sessions),
      settings_(settings),
      credentials_(credentials),
      hostName_(hostName ? std::move(hostName) : HostName([] { return QSysInfo::machineHostName(); }))
{}

std::optional<PosOpenShiftSummary> CloudTillFacts::readOpenShiftSummary()
{
    try {
        const std::optional<PosSession> shift = sessions_.getCurrentSession();
        if (!shift || !shift->id) return std::nullopt;
        const Json figures = sessions_.figures().getSessionOrderStatistics(*shift->id);
        PosOpenShiftSummary summary;
        summary.openedAt = shift->startAt;
        summary.openedBy = shift->userName;
        // Statistics that are not an object leave the three figures at their initial values; the
        // opening time and user are still shown.
        if (figures.is_object()) {
            summary.paidOrders = countOf(figures, "paid_orders");
            summary.taken = sumOf(figures, "total_amount");
            summary.draftOrders = countOf(figures, "draft_orders");
        }
        summary.currencySymbol = settings_.getCurrencySymbol();
        return summary;
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not read the open shift's figures: ") + PosError::messageOf(e));
        return std::nullopt;
    }
}

PosTerminalIdentity CloudTillFacts::readTerminalIdentity(const std::optional<QString>& signedInEmail)
{
    PosTerminalIdentity identity;
    // The branch name of the credentials comes first, then the server company's, then the business
    // name of the settings. An empty branch name is passed over like a missing one.
    const std::optional<QString> branch = credentials_.readBranchName();
    if (branch && !branch->isEmpty()) {
        identity.storeName = *branch;
    } else if (const auto company = settings_.getServerCompany()) {
        identity.storeName = company->name;
    } else {
        identity.storeName = settings_.getBusinessName();
    }
    QString host;
    // A failure here only leaves host empty, so the other names are still filled in.
    try {
        host = hostName_().trimmed();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not read the host name: ") + PosError::messageOf(e));
    }
    // A blank host name was trimmed to empty and counts as none. A terminal id of "3f2a9c1e-77b0"
    // then gives "Terminal 3f2a9c1e". The branch context is read only in this case.
    identity.terminalName = host.isEmpty() ? QStringLiteral("Terminal ") + store_.branch().terminalId().left(8) : host;
    const QString version = QCoreApplication::applicationVersion().trimmed();
    // Version 2.4.0 on Linux gives "v2.4.0 · Linux"; without an application version buildText is
    // left unset.
    if (!version.isEmpty()) identity.buildText = QStringLiteral("v") + version + QStringLiteral(" · ") + platformName();
    identity.signedInEmail = signedInEmail;
    return identity;
}
