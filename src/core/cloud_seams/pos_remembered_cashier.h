#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class PreferencesStore;

// The last cashier the cloud sign-in screen offers again: his e-mail and
// when it was recorded, kept in the preferences (never the password).
struct PosRememberedCashier {
    static constexpr const char* kEmailKey = "pos_cloud_last_cashier_email";
    static constexpr const char* kAtKey = "pos_cloud_last_cashier_at";

    QString email;
    // The local user's name, else the e-mail; the sign-in screen fills it.
    QString displayName;
    std::optional<QDateTime> lastSignIn;

    // The first character of the display name without blanks, upper case;
    // else that of the trimmed e-mail; "?" when both are empty. A character
    // is what the reader sees as one (a grapheme), not a code unit.
    QString initial() const;

    // The remembered cashier, with the e-mail as display name; none when no
    // e-mail is stored or it cannot be read.
    static std::optional<PosRememberedCashier> read(PreferencesStore& preferences);
    // Stores the e-mail and now (local time). Errors are logged and swallowed.
    static void remember(PreferencesStore& preferences, const QString& email);
    // Removes both keys. Errors are logged and swallowed.
    static void forget(PreferencesStore& preferences);
};
