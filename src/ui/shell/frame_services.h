#pragma once

class NotificationService;
class UserService;
class VersionCheckService;

// What the frame of the back-office screens and the top bars with a bell
// use: the user store (the rights that filter the menus, the user menu's
// sign-out), the notifications behind the bell, and the version check whose
// update the notification centre downloads. A screen that opens framed
// screens carries one and hands it on.
struct FrameServices {
    UserService& users;
    NotificationService& notifications;
    VersionCheckService& versions;
};
