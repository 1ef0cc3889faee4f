#pragma once

#include "core/shifts/shift_close_with_backup.h"

#include <QString>

class QObject;
class QWidget;

// The messages of a close from the shift list and the shift details.
class ShiftCloseMessages {
public:
    ShiftCloseMessages() = delete;

    static constexpr int kBackupFailureMs = 5000;

    // "Error closing session: " and the error.
    static QString closeFailed(const QObject* context, const QString& error);
    // After a close: the green "Session closed successfully" (with
    // " • Backup created" when the extra backup was made). A failed extra
    // backup is told first, apart, in orange for five seconds ("Automatic
    // backup failed: " and the error); the green message follows it.
    static void showClosed(QWidget* host, const QObject* context, const ShiftCloseWithBackup::Outcome& outcome);
};
