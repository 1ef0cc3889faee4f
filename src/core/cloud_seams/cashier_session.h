#pragma once

#include <QString>
#include <optional>

// The cloud cashier signed in on this till, in memory only: all empty until
// a cloud cashier signs in.
//
// Threads: the UI thread only.
class CashierSession {
public:
    // The graph's (see SharedInstance), for the registrations of the areas.
    static CashierSession& instance();

    std::optional<QString> userId;
    std::optional<QString> email;
    std::optional<QString> employeeId;
    // Signed in while the cloud could not be reached: the till checked the
    // person against the account the last online sign-in left.
    bool offline = false;

    // Sets the fields at once: a new sign-in replaces them all.
    void signIn(const QString& cashierEmail, const std::optional<QString>& cashierEmployeeId,
                const QString& cloudUserId, bool signedInOffline = false);
    // Clears the fields; never fails.
    void signOut();
};
