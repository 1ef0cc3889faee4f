/*
 * Sorts the rows of the cloud outbox by their state and reconciles them with the server. inspect
 * only reads and classifies. reconcile works between the coordinator's beginMaintenance and
 * endMaintenance: it probes the server, delivers and confirms what it can, then walks the table,
 * sets or clears review flags and refreshes the receivables. Both walk the table through
 * forEachRow and judge a row with classifyRow, so their reports use the same rules.
 */
#include "core/cloud_sync/cloud_sync_reset_service.h"

#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/pos_cloud_auth_exception.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "core/cloud_sync/pos_cloud_sync_coordinator.h"
#include "core/cloud_sync/pos_sync_state.h"
#include "core/cloud_sync/receivables_sync_service.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/record_page.h"
#include "core/data/simple_database_service.h"

#include <QUuid>

namespace {

QString resetRowText(const Json& row, const char* key, const QString& missing)
{
    // A value that is not text, null included, gives the fallback; an empty text is returned as it
    // is.
    const Json& value = JsonFields::valueOf(row, key);
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return missing;
}

bool resetRowHas(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    // Null and empty text count as not set, while any other value, even a zero, counts as set.
    return !value.is_null() && !(value.is_string() && value.get<std::string>().empty());
}

}  // namespace

CloudSyncResetService::CloudSyncResetService(SimpleDatabaseService& store, PosCloudOutboxService& outbox,
                                             const PosCloudClient& client, MachineCredentials& credentials,
                                             PosCloudSyncCoordinator& coordinator, ReceivablesSyncService& receivables)
    : store_(store),
      outbox_(outbox),
      client_(client),
      credentials_(credentials),
      coordinator_(coordinator),
      receivables_(receivables)
{}

PosResetOperation CloudSyncResetService::classifyRow(const Json& row)
{
    PosResetOperation op;
    op.clientOpId = resetRowText(row, "client_op_id", QString());
    op.opType = resetRowText(row, "op_type", QString());
    op.status = resetRowText(row, "status", QString::fromLatin1(PosSyncState::kQueued));
    op.affectsMoney = PosSyncState::isFinancial(op.opType);
    // The status is asked before the review flag, so a posted or dead row is completed or terminal
    // even while it carries a flag; reconcile relies on this to find flags to clear. A row without
    // a status counts as queued and is preserved unless it is flagged.
    if (op.status == QLatin1String(PosSyncState::kPosted))
        op.disposition = PosResetDisposition::completed;
    else if (op.status == QLatin1String(PosSyncState::kDead))
        op.disposition = PosResetDisposition::terminal;
    else if (resetRowHas(row, "review_flagged_at"))
        op.disposition = PosResetDisposition::quarantined;
    else
        op.disposition = PosResetDisposition::preserved;
    return op;
}

bool CloudSyncResetService::shouldQuarantine(const Json& row)
{
    if (resetRowText(row, "status", QString::fromLatin1(PosSyncState::kQueued)) !=
        QLatin1String(PosSyncState::kAccepted))
        return false;
    // The count may be stored as an integer, a real or a text. Any other value, and a text that is
    // not a whole number, counts as 0 and keeps the row out of quarantine.
    const Json& attempts = JsonFields::valueOf(row, "confirm_attempts");
    long long confirms = 0;
    if (attempts.is_number_integer())
        confirms = attempts.get<long long>();
    else if (attempts.is_number())
        confirms = static_cast<long long>(attempts.get<double>());
    else if (attempts.is_string())
        confirms = QString::fromStdString(attempts.get<std::string>()).toLongLong();
    // A row at exactly kQuarantineAfterConfirms is still left to wait; one more attempt takes it
    // over the limit.
    if (confirms <= kQuarantineAfterConfirms) return false;
    const QString lastError = resetRowText(row, "last_error", QString());
    // Any other error text keeps the row out of quarantine, however often it was asked about.
    return lastError.isEmpty() || lastError == QLatin1String("not_found_on_server");
}

void CloudSyncResetService::forEachRow(const std::function<void(const Json&)>& fn)
{
    RecordPageQuery query;
    query.orderBy = "seq";
    query.descending = false;
    query.limit = kPageSize;
    for (;;) {
        const RecordPage page = store_.findPage(PosCloudOutboxService::kTable, query);
        for (const Json& row : page.records) fn(row);
        // An empty page ends the walk even if it came with a cursor, so the loop cannot go round
        // without rows.
        if (!page.next || page.records.empty()) break;
        query.after = page.next;
    }
}

PosResetReport CloudSyncResetService::inspect()
{
    PosResetReport report;
    forEachRow([&](const Json& row) { report.operations.push_back(classifyRow(row)); });
    return report;
}

std::optional<PosResetAbort> CloudSyncResetService::probe(const QString& token)
{
    try {
        // No operation has a new random id: a 200 or a 404 both show a server
        // that answers and takes the token.
        (void)client_.getSyncEventStatus(QUuid::createUuid().toString(QUuid::WithoutBraces), token);
        return std::nullopt;
    } catch (const PosCloudAuthException&) {
        // The server was reached but did not take the token, which the caller is told apart from a
        // failed connection.
        return PosResetAbort::notAuthorized;
    } catch (const std::exception&) {
        // Whatever else the call throws is reported as unreachable, whatever its cause.
        return PosResetAbort::serverUnreachable;
    }
}

PosResetReport CloudSyncResetService::reconcile()
{
    // The exchange sets the flag and reads its former value in one step, so two callers cannot
    // both get past it. The second leaves before the guard below exists; otherwise its exit would
    // reset the flag of the run under way.
    if (running_.exchange(true)) return PosResetReport{};
    coordinator_.beginMaintenance();
    // Runs on each way out from here, early returns and exceptions included. Maintenance ends
    // before running_ is reset, so the next reconcile cannot begin its own while this one is still
    // to be ended.
    struct EndMaintenance {
        CloudSyncResetService& self;
        ~EndMaintenance()
        {
            self.coordinator_.endMaintenance();
            self.running_.store(false);
        }
    } end{*this};

    PosResetReport report;
    const std::optional<QString> token = credentials_.readToken();
    if (!token || token->isEmpty()) {
        report.abort = PosResetAbort::notEnrolled;
        return report;
    }
    // Ends the run before a row is delivered, flagged or cleared.
    if (const std::optional<PosResetAbort> abort = probe(*token)) {
        report.abort = abort;
        return report;
    }
    // Delivery goes first so that rows sent now can be confirmed in the same run. A failure of
    // either step is only logged, and the walk below judges the rows in the state they were left
    // in.
    try {
        outbox_.deliverPending();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Sync reset: delivery failed: ") + PosError::messageOf(e));
    }
    try {
        outbox_.confirmPending();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Sync reset: confirmation failed: ") + PosError::messageOf(e));
    }

    // The changes are collected first and written after the walk, so the table is not altered by
    // them while it is being paged through.
    std::vector<std::pair<QString, QString>> toFlag;  // client id, reason
    std::vector<QString> toClear;
    forEachRow([&](const Json& row) {
        PosResetOperation op = classifyRow(row);
        // Only preserved rows are tested, so one already flagged is not flagged again. An accepted
        // row past the limit with no error is noted with the reason "unconfirmed" and reported as
        // quarantined in this same run.
        if (op.disposition == PosResetDisposition::preserved && shouldQuarantine(row)) {
            const QString lastError = resetRowText(row, "last_error", QString());
            toFlag.emplace_back(op.clientOpId, lastError.isEmpty() ? QStringLiteral("unconfirmed") : lastError);
            op.disposition = PosResetDisposition::quarantined;
        } else if ((op.disposition == PosResetDisposition::completed ||
                    op.disposition == PosResetDisposition::terminal) &&
                   resetRowHas(row, "review_flagged_at")) {
            // The row has reached posted or dead since it was flagged, so the flag no longer
            // applies.
            toClear.push_back(op.clientOpId);
        }
        report.operations.push_back(std::move(op));
    });
    for (const auto& [clientOpId, reason] : toFlag) outbox_.flagForReview(clientOpId, reason);
    for (const QString& clientOpId : toClear) outbox_.clearReviewFlag(clientOpId);

    try {
        // A sync that returns no value without throwing also counts as not refreshed.
        report.receivablesRefreshed = receivables_.sync().has_value();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Sync reset: receivables refresh failed: ") + PosError::messageOf(e));
        report.receivablesRefreshed = false;
    }
    // Set even when delivery, confirmation or the refresh failed: it says that the rows were
    // walked and the flags written.
    report.ran = true;
    return report;
}
