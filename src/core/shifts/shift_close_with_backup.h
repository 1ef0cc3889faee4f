#pragma once

#include "core/shifts/parked_drafts.h"

#include <QString>
#include <optional>

class BackupService;
class PosSessionService;

// The close of a shift from the shift list or the shift details: the close
// itself (which makes its own backup) and then, when automatic backups are
// switched on, one more automatic backup. A failed extra backup never undoes
// the close: it is given back apart from the close's own failure.
//
// Threads: any thread; it blocks for the close and the backups, so run it
// off the UI thread.
class ShiftCloseWithBackup {
public:
    struct Outcome {
        // The close's failure; empty when the shift was closed.
        QString closeError;
        // Whether automatic backups were on (the extra backup was tried).
        bool backupTried = false;
        // The extra backup's file name when it was made.
        std::optional<QString> backupFile;
        // Its failure; empty when it was made or not tried.
        QString backupError;

        bool closed() const { return closeError.isEmpty(); }
    };

    ShiftCloseWithBackup() = delete;

    static Outcome run(PosSessionService& sessions, BackupService& backups, long long shiftId, double countedCash,
                       const std::optional<QString>& notes, ParkedDrafts parked = ParkedDrafts::keep);
};
