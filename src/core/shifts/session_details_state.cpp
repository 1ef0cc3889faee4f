/*
 * Keeps the loading and status rules for one shift's page. beginLoad numbers a load, the static
 * read gathers its figures, and apply or fail brings the outcome back under that number, so an
 * outcome with an outdated number changes nothing. read and checkClose touch no member of the
 * object, which lets them run away from the thread that owns it.
 */
#include "core/shifts/session_details_state.h"

#include "core/common/json_fields.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shift_figures.h"
#include "core/users/user_service.h"

#include <utility>

SessionDetailsState::SessionDetailsState(PosSession session) : session_(std::move(session)) {}

SessionDetailsState::Reading SessionDetailsState::read(PosSessionService& sessions, const PosSession& session)
{
    Reading result;
    // The id is dereferenced unchecked, so the shift must have one; beginLoad returns 0 for a
    // shift that has none.
    result.statistics = sessions.figures().getSessionOrderStatistics(*session.id);
    result.analysis = ShiftCashAnalysis::of(session, sessions.cash().totalsFor(session));
    return result;
}

SessionDetailsState::CloseCheck SessionDetailsState::checkClose(PosOrderService& orders, PosSessionService& sessions,
                                                                const PosSession& session)
{
    CloseCheck check;
    check.unreadable = orders.firstUnreadableOrder(*session.id);
    // Returning here leaves pending at 0 and the other fields at their defaults, so a caller has
    // to look at unreadable before it trusts pending.
    if (check.unreadable) return check;
    check.pending = static_cast<int>(orders.getPendingDeliveryOrders(*session.id).size());
    if (check.pending == 0) {
        check.expected = sessions.cash().totalsFor(session).expectedCash();
        check.parked = orders.getParkedDrafts(*session.id);
    }
    return check;
}

int SessionDetailsState::beginLoad()
{
    // Counting up first makes the first real load number 1, so the 0 returned for a shift without
    // an id does not match in apply or fail.
    ++generation_;
    loading_ = session_.id.has_value();
    return loading_ ? generation_ : 0;
}

bool SessionDetailsState::apply(int generation, const Reading& reading)
{
    if (generation != generation_) return false;
    statistics_ = reading.statistics;
    analysis_ = reading.analysis;
    loading_ = false;
    return true;
}

bool SessionDetailsState::fail(int generation)
{
    if (generation != generation_) return false;
    loading_ = false;
    return true;
}

SessionDetailsState::Status SessionDetailsState::status() const
{
    const QString upper = statusText();
    if (upper == QLatin1String("CLOSED")) return Status::closed;
    if (upper == QLatin1String("OPENED") || upper == QLatin1String("IN_PROGRESS")) return Status::running;
    return Status::other;
}

QString ShiftStatistics::count(const std::optional<Json>& statistics, const char* key)
{
    if (!statistics) return QStringLiteral("0");
    const Json& value = JsonFields::valueOf(*statistics, key);
    // Integers go first because is_number accepts them too, and as a double 1234567 would be shown
    // as 1.23457e+06.
    if (value.is_number_integer()) return QString::number(value.get<long long>());
    if (value.is_number()) return QString::number(value.get<double>());
    return QStringLiteral("0");
}

double ShiftStatistics::amount(const std::optional<Json>& statistics, const char* key)
{
    if (!statistics) return 0;
    const Json& value = JsonFields::valueOf(*statistics, key);
    return value.is_number() ? value.get<double>() : 0;
}

bool SessionDetailsState::mayClose(const UserService& users)
{
    return users.hasAccess(QString::fromLatin1(kCloseRight));
}
