#pragma once

#include "ui/shell/frame_services.h"

#include <QString>
#include <functional>
#include <optional>

class ConfirmationDialog;
class QObject;
class QWidget;

// What a screen says where it needs a payment method and the till has none
// (a fresh shop paying its first bill): where methods are made, as the menu
// names the way there (Accounting › Settings › Payment Methods), and an offer
// to open that screen. The screen opens in the frame of the application the
// user is in; when it closes, `back` runs, so that the caller reads its
// methods again. A user the menu does not lead there is told to ask a
// manager instead.
//
// Threads: the UI thread.
class PaymentMethodsHint {
public:
    PaymentMethodsHint() = delete;

    static constexpr const char* kScreen = "PaymentMethodsScreen";

    // "Accounting › Settings › Payment Methods", in the language above context.
    static QString menuPath(const QObject* context);
    // The sentences: `lead` (none: there is no payment method yet), then
    // where methods are made.
    static QString text(const QObject* context, const QString& lead = {});
    // Whether the user may open the payment methods screen from here.
    static bool mayOpen(const UserService& users);
    // Opens the payment methods screen in a frame over `from`'s page; back
    // runs when that page is gone. False when nothing opened.
    static bool open(QWidget* from, FrameServices frame, std::function<void()> back = {});
    // Asks, in a window-modal dialog over `from`, whether to open it (or, for
    // a user who may not, only says whom to ask). The dialog deletes itself
    // when it closes.
    static ConfirmationDialog* offer(QWidget* from, FrameServices frame, std::function<void()> back = {});
    // The same with the services of the frame that shows `from` (outside a
    // frame it only says where methods are made), led by `lead`.
    static ConfirmationDialog* offer(QWidget* from, std::function<void()> back = {}, const QString& lead = {});
};
