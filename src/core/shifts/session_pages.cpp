/*
 * Walks the stored shifts from the highest id downwards by asking the store for ranges of ids, so
 * rows above the starting point are not read again. Each range is parsed, filtered through
 * matches, sorted and added to the page until it is full or id 1 has been passed. To go on, a
 * caller hands nextBelowId back as belowId with the same search.
 */
#include "core/shifts/session_pages.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/shifts/pos_session_service.h"

#include <algorithm>

SessionPages::SessionPages(SimpleDatabaseService& store) : store_(store) {}

bool SessionPages::matches(const PosSession& session, const QString& search)
{
    if (search.isEmpty()) return true;
    return session.name.contains(search, Qt::CaseInsensitive) || session.userName.contains(search, Qt::CaseInsensitive);
}

SessionPages::Page SessionPages::page(std::optional<long long> belowId, std::size_t count, const QString& search)
{
    Page page;
    if (count == 0) return page;
    long long top = belowId ? *belowId - 1 : store_.largestId(PosSessionService::kSessionsTable);
    // Windows of ids, widened while they come back short (deleted rows, a
    // search that matches few shifts).
    long long window = static_cast<long long>(count);
    while (top >= 1 && page.sessions.size() < count) {
        // With count 30 and top 100 the ranges are 71 to 100, then 11 to 70, then 1 to 10: they
        // meet without overlapping, and the doubling keeps the number of reads low across long
        // gaps.
        const long long bottom = std::max(1LL, top - window + 1);
        std::vector<Json> rows =
            store_.findRecordsBetween(PosSessionService::kSessionsTable, "id", Json(bottom), Json(top));
        std::vector<PosSession> found;
        found.reserve(rows.size());
        for (const Json& row : rows) {
            try {
                PosSession session = PosSession::fromJson(row);
                if (session.id && matches(session, search)) found.push_back(std::move(session));
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("Skipping an unreadable row of pos_sessions: ") + PosError::messageOf(e));
            }
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const PosSession& a, const PosSession& b) { return *a.id > *b.id; });
        for (PosSession& session : found) {
            // Matches left over here are not lost: their ids lie below the last one taken, so the
            // next page finds them again. This relies on the sort above.
            if (page.sessions.size() == count) break;
            page.sessions.push_back(std::move(session));
        }
        if (page.sessions.size() == count) {
            const long long last = *page.sessions.back().id;
            // A full page that ends above id 1 names a next page even if no older shift matches,
            // so that page can come back empty.
            if (last > 1) page.nextBelowId = last;
            return page;
        }
        top = bottom - 1;
        window *= 2;
    }
    return page;
}
