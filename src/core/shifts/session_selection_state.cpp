/*
 * Loads and holds what the start of selling shows. read collects everything into a Reading and
 * turns exceptions into error texts, so a failure travels to apply as data. beginLoad has to come
 * before the read, since apply accepts only the number it gave out last.
 */
#include "core/shifts/session_selection_state.h"

#include "core/common/log.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/session_details_state.h"
#include "core/shifts/shift_figures.h"
#include "core/users/user_service.h"

#include <exception>

SessionSelectionState::Reading SessionSelectionState::read(PosSessionService& sessions, ShiftFigures& figures)
{
    Reading result;
    try {
        result.current = sessions.getCurrentSession();
        result.recent = sessions.getRecentClosedSessions(kRecentCount);
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
        // The open shift may already be filled in when the recent ones fail; apply takes neither
        // once error is set.
        return result;
    }
    if (result.current && result.current->id) {
        // The figures have their own try, so a failure here still delivers the shift and the
        // recent list.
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
    // True although the shown data stays: this was the latest load, and loading has ended.
    if (!reading.error.isEmpty()) return true;
    // Has to be worked out before current_ is overwritten below, or the old shift's id would be
    // gone.
    const bool sameShift = current_ && reading.current && current_->id == reading.current->id;
    current_ = reading.current;
    recent_ = reading.recent;
    if (reading.statistics) {
        statistics_ = reading.statistics;
    } else if (!sameShift) {
        // Without this, the figures of shift 7 would stand under shift 8, or remain after the
        // shift was closed.
        statistics_.reset();
    }
    if (!reading.statisticsError.isEmpty())
        Log::error(QStringLiteral("Error loading session stats: ") + reading.statisticsError);
    return true;
}

QString SessionSelectionState::orderCount() const { return ShiftStatistics::count(statistics_, "total_orders"); }

double SessionSelectionState::amount() const { return ShiftStatistics::amount(statistics_, "total_amount"); }

QString SessionSelectionState::draftCount() const { return ShiftStatistics::count(statistics_, "draft_orders"); }

bool SessionSelectionState::mayOpen(const UserService& users)
{
    return users.hasAccess(QString::fromLatin1(kOpenRight));
}
