#pragma once

#include "core/shell/startup_sequence.h"

#include <QString>
#include <functional>

class CurrencyFormat;
class NotificationService;
class PreferencesStore;
class SecureStore;
class SettingsService;
class SimpleDatabaseService;
class StartupPlugins;
class VersionCheckService;

// The program's start-up order: the SQLite binding and the window, the claim
// of the data folder, the check of the settings and secrets files (secrets an
// older version left among the settings move to the secure store), the backup
// folder made private, the currency format read from the settings, the
// shared services in their fixed order, the branch
// server, the older cloud service, the reconnect listener and the two
// periodic timers, the data repairs, the saved theme mode and the root
// application. The steps of subsystems not linked in yet come from
// StartupPlugins; the window, the timers and the screens come from the Host.
//
// Threads: build and run the sequence on the UI thread; the version check
// step waits for its network call on a worker while the UI keeps drawing.
class AppStartup {
public:
    // What the application layer does at its steps.
    struct Host {
        std::function<void()> initWindow;
        // Shown instead of everything else when another process holds the data folder.
        std::function<void()> showAlreadyRunning;
        std::function<void(const QString& appVersion)> startSyncTimer;
        std::function<void()> startSnapshotTimer;
        // Stops both timers when start-up fails after they were started.
        std::function<void()> stopTimers;
        std::function<void(bool dark)> applyThemeMode;
        // Runs the root application.
        std::function<void()> launch;
    };

    struct Services {
        SimpleDatabaseService& store;
        SettingsService& settings;
        // Loaded once the settings file is checked: amounts show their
        // currency on every screen from the first one on.
        CurrencyFormat& currency;
        NotificationService& notifications;
        VersionCheckService& versions;
        // The steps of subsystems not linked in yet.
        StartupPlugins& plugins;
        // The settings and secrets files, checked before anything signs in.
        PreferencesStore& preferences;
        SecureStore& secrets;
    };

    static StartupSequence build(Services services, Host host);

    // The steps that give a fresh store its defaults, in their start-up
    // order: the shift service's state, the default chart of accounts and the
    // standard units of measure. For a store emptied while the program runs
    // (a reset of the app data); throws the first step's failure.
    static void runDefaults(const StartupPlugins& plugins);

    // The text form of the SQLite binding every database is opened through.
    static QString databaseFactory();
    // The SQLite library's version, read through a query; throws when the
    // library cannot answer.
    static QString sqliteVersion();
};
