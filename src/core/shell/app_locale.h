#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

class PreferencesStore;

// The language of the user interface: the one the user chose last (kept
// under language_code), else the system's when it is supported, else English.
//
// Threads: any thread.
class AppLocale {
public:
    static constexpr const char* kKey = "language_code";

    // "en", then "ar".
    static const QStringList& supported();
    static bool isSupported(const QString& code);

    // The saved language code, if any.
    static std::optional<QString> loadSaved(const PreferencesStore& prefs);
    // Stores the code; throws when it does not reach the disk.
    static void save(PreferencesStore& prefs, const QString& code);

    // The chosen code when it is supported; else the system's language when
    // supported; else "en".
    static QString resolve(const std::optional<QString>& chosen, const QLocale& system);
};
