#pragma once

#include "ui/shell/frame_services.h"

class QWidget;
class UserService;

// The way from the shift screens to the data recovery page (the screen
// registered as kScreen): the shift list's button, and the refusal of a close
// that an unreadable order stops. Offered to a user who may manage users, once
// the page is registered.
//
// Threads: the UI thread.
class DataRecoveryEntry {
public:
    DataRecoveryEntry() = delete;

    static constexpr const char* kRight = "users_management";
    static constexpr const char* kScreen = "DataRecoveryScreen";

    static bool offered(const UserService& users);
    // Pushes the page, in the point-of-sale frame, on the navigator of
    // `from`; the page pushed, or null when there is no page or navigator.
    static QWidget* open(QWidget* from, FrameServices frame);
};
