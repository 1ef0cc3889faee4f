/*
 * Wraps ApiClientService for the terminal screen, making a short-lived one over the shared store
 * for each call. The two writing calls check the signed-in user's right first and log after the
 * write succeeded; listing asks for no right.
 */
#include "core/branch_server/terminal_pairing.h"

#include "core/branch_server/full_access_check.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"

TerminalPairing::TerminalPairing(SimpleDatabaseService& store, SignedInUser& signedIn)
    : store_(store),
      signedIn_(signedIn)
{}

std::vector<PairedDevice> TerminalPairing::list() { return ApiClientService(store_).listDevices(); }

ApiClientService::Pairing TerminalPairing::pair(const QString& name)
{
    FullAccessCheck::require(signedIn_, QStringLiteral("Pairing a terminal"));
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw PosError(QStringLiteral("A terminal needs a name"));
    ApiClientService::Pairing pairing = ApiClientService(store_).pairDevice(trimmed);
    // The name and the device id go into the log, never the token.
    Log::ok(QStringLiteral("Terminal \"%1\" paired (device %2)").arg(trimmed).arg(pairing.id));
    return pairing;
}

bool TerminalPairing::revoke(long long id)
{
    FullAccessCheck::require(signedIn_, QStringLiteral("Revoking a terminal"));
    const bool revoked = ApiClientService(store_).revokeDevice(id);
    // An unknown id changes nothing and so leaves no log line.
    if (revoked) Log::ok(QStringLiteral("Terminal %1 revoked").arg(id));
    return revoked;
}
