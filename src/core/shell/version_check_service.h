#pragma once

#include <QMutex>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class PreferencesStore;

// What the last successful version check answered.
struct VersionCheckState {
    bool updateAvailable = false;
    bool isMandatory = false;
    std::optional<QString> latestVersion;
    std::optional<QString> downloadUrl;
    std::optional<QString> releaseNotes;
};

// Asks the cloud service whether a newer version exists for this platform and
// opens the download link of an update.
//
// Threads: any thread. checkForUpdates blocks on the network: run it off the
// UI thread. The state is guarded, so screens may read it while a check runs.
class VersionCheckService {
public:
    static constexpr std::chrono::milliseconds kTimeout{10000};
    static constexpr const char* kLastCheckKey = "last_version_check";
    // The largest answer read; a larger one fails the check.
    static constexpr qint64 kMaxAnswerBytes = 1 << 20;
    // How much of the answer the log shows.
    static constexpr qsizetype kLoggedAnswerChars = 1000;

    // The preference that holds the time of the last successful check.
    struct Preferences {
        std::function<std::optional<QString>(const QString& key)> read;
        std::function<void(const QString& key, const QString& value)> write;
    };
    // Hands a link to the operating system; true when it could open it.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static VersionCheckService& instance();
    // last_version_check in that preferences store.
    static Preferences preferencesOf(PreferencesStore& store);

    // A service asking the API at apiUrl (the versioned base, without
    // "/versions/check").
    VersionCheckService(QString apiUrl, Preferences preferences, std::chrono::milliseconds timeout = kTimeout);
    VersionCheckService(const VersionCheckService&) = delete;
    VersionCheckService& operator=(const VersionCheckService&) = delete;

    // Reads the application's version ("1.0.0" when it cannot be read).
    void initialize();
    // Returns whether an update is available; never throws. Unless forced, a
    // check within 24 hours of the last successful one asks nothing and
    // answers from memory.
    bool checkForUpdates(bool force = false);
    // Opens the download link of the last answer that offered an update; true
    // when the link was handed to the operating system. Never throws.
    bool downloadUpdate();

    std::optional<QString> currentVersion() const;
    VersionCheckState state() const;

    // The platform sent with the check: "windows", "macos" or "linux".
    static QString platformName();

    // Registered by the user interface; without it no link is opened.
    static void setUrlOpener(UrlOpener opener);

private:
    QString absoluteLink(const QString& link) const;

    const QString apiUrl_;
    const Preferences preferences_;
    const std::chrono::milliseconds timeout_;
    mutable QMutex mutex_;
    std::optional<QString> currentVersion_;
    VersionCheckState state_;
};
