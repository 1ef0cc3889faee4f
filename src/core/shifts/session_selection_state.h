#pragma once

#include "core/common/json.h"
#include "core/shifts/pos_session.h"

#include <QString>
#include <optional>
#include <vector>

class PosSessionService;
class ShiftFigures;
class UserService;

// What the start of selling shows, without widgets: the open shift with the
// figures of its orders, or none (and then whether the user may open one),
// and the most recently closed shifts.
//
// A load is read on the thread pool (read) and applied on the UI thread; a
// load that a later one overtook is dropped, and a failed one keeps what was
// shown. The figures of the open shift stay while a reload of the same shift
// could not read them.
class SessionSelectionState {
public:
    static constexpr std::size_t kRecentCount = 5;
    static constexpr const char* kOpenRight = "pos_open_session";

    // What one load read.
    struct Reading {
        std::optional<PosSession> current;
        std::vector<PosSession> recent;
        std::optional<Json> statistics;
        QString error;
        QString statisticsError;
    };

    // Reads the open shift, the recent ones and the open shift's figures.
    // Threads: any; it touches only the services.
    static Reading read(PosSessionService& sessions, ShiftFigures& figures);

    // A load begins: the screen shows it loading. Returns the load's number.
    int beginLoad();
    // Takes what the load numbered generation read; false (and nothing
    // changed) when a later load has begun since.
    bool apply(int generation, const Reading& reading);

    bool isLoading() const { return loading_; }
    const std::optional<PosSession>& current() const { return current_; }
    const std::vector<PosSession>& recent() const { return recent_; }
    const std::optional<Json>& statistics() const { return statistics_; }

    // The figures panel of the open shift (shown while statistics are held).
    QString orderCount() const;
    double amount() const;
    QString draftCount() const;

    // "Continue Session" leads on only with an open shift.
    bool mayContinue() const { return current_.has_value(); }
    // Whether the new shift's card offers the open, or a notice instead.
    static bool mayOpen(const UserService& users);

private:
    bool loading_ = true;
    int generation_ = 0;
    std::optional<PosSession> current_;
    std::vector<PosSession> recent_;
    std::optional<Json> statistics_;
};
