#pragma once

#include <QString>
#include <functional>
#include <vector>

// What the branch server is started with.
struct BranchServerLaunch {
    QString dataDirectory;
    qint64 port = 8080;
    QString branchId;
    QString appVersion;
};

// The start-up steps that later subsystems provide. Each subsystem sets its
// entry once, before start-up runs; an entry left empty is a step with
// nothing to do yet (its log lines are still written).
//
// Threads: the entries are set and run on the UI thread; the three that give
// a store its defaults (posSessions, accountingDefaults, uomDefaults) run on
// any thread, for a reset of the app data runs them again off it.
struct StartupPlugins {
    using Task = std::function<void()>;
    using ConnectionHandler = std::function<void(bool connected)>;
    struct Repair {
        QString name;
        Task run;
    };

    // The graph's (see SharedInstance), for the registrations of the areas.
    static StartupPlugins& instance();

    // Makes the backup folder and its archives readable by this user alone
    // (older versions left them open to others); a failure is logged.
    Task backupFolder;
    // The backup upload configuration check (its result is not used).
    Task backupCheck;
    // The shift service's initialisation; its exception ends start-up.
    Task posSessions;
    // The default chart of accounts; its exception ends start-up.
    Task accountingDefaults;
    // The standard units of measure; a failure is logged.
    Task uomDefaults;
    // Starts the branch server's host; the terminal order inbox starts after it.
    std::function<void(const BranchServerLaunch&)> branchServerHost;
    Task terminalInbox;
    // The older cloud account service with its connection watch; its
    // exception ends start-up.
    Task cloudService;
    // Subscribes a handler to the older cloud service's connection changes.
    std::function<void(ConnectionHandler)> connectionStatus;
    // Fixes the links of product variants to their products (the catalogue's
    // repair); its exception is logged as a non-fatal warning.
    Task variantLinks;
    // Stock repairs run after the variant links are fixed, in this order.
    std::vector<Repair> stockRepairs;

    // Forgets every entry (tests).
    void clear() { *this = StartupPlugins(); }
};
