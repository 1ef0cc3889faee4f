#include "core/shifts/session_selection_state.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shift_figures.h"
#include "core/users/user_service.h"

#include <exception>

namespace {

QString countIn(const std::optional<Json>& statistics, const char* key)
{
    if (!statistics) return QStringLiteral("0");
    const Json& value = JsonFields::valueOf(*statistics, key);
    if (value.is_number_integer()) return QString::number(value.get<long long>());
    if (value.is_number()) return QString::number(value.get<double>());
    return QStringLiteral("0");
}

}  // namespace

SessionSelectionState::Reading SessionSelectionState::read(PosSessionService& sessions, ShiftFigures& figures)
{
    Reading result;
    try {
        result.current = sessions.getCurrentSession();
        result.recent = sessions.getRecentClosedSessions(kRecentCount);
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
        return result;
    }
    if (result.current && result.current->id) {
        try {
            result.statistics = figures.getSessionOrderStatistics(*result.current->id);
        } catch (const std::exception& e) {
            result.statisticsError = QString::fromUtf8(e.what());
        }
    }
    return result;
}

int SessionSelectionState::beginLoad()
{
    loading_ = true;
    return ++generation_;
}

bool SessionSelectionState::apply(int generation, const Reading& reading)
{
    if (generation != generation_) return false;
    loading_ = false;
    if (!reading.error.isEmpty()) return true;
    const bool sameShift = current_ && reading.current && current_->id == reading.current->id;
    current_ = reading.current;
    recent_ = reading.recent;
    if (reading.statistics) {
        statistics_ = reading.statistics;
    } else if (!sameShift) {
        statistics_.reset();
    }
    if (!reading.statisticsError.isEmpty())
        Log::error(QStringLiteral("Error loading session stats: ") + reading.statisticsError);
    return true;
}

QString SessionSelectionState::orderCount() const { return countIn(statistics_, "total_orders"); }

double SessionSelectionState::amount() const
{
    if (!statistics_) return 0;
    const Json& value = JsonFields::valueOf(*statistics_, "total_amount");
    return value.is_number() ? value.get<double>() : 0;
}

QString SessionSelectionState::draftCount() const { return countIn(statistics_, "draft_orders"); }

bool SessionSelectionState::mayOpen(const UserService& users)
{
    return users.hasAccess(QString::fromLatin1(kOpenRight));
}
