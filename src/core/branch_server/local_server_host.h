#pragma once

#include "core/branch_server/local_server.h"
#include "core/branch_server/local_server_config.h"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class SimpleDatabaseService;

// Starts and stops the branch server, which serves on a thread of its own.
//
// Threads: any thread; start and stop block (the screen runs them off the UI
// thread) and run one at a time, the state reads answer at once.
class LocalServerHost {
public:
    // A start gives up after this long; a stop waits at most this long for the server to end.
    static constexpr std::chrono::seconds kStartLimit{10};
    static constexpr std::chrono::seconds kStopLimit{5};

    explicit LocalServerHost(SimpleDatabaseService& store, LocalServer::Limits limits = {});
    ~LocalServerHost();
    LocalServerHost(const LocalServerHost&) = delete;
    LocalServerHost& operator=(const LocalServerHost&) = delete;

    static LocalServerHost& instance();

    // Returns once the server listens; throws PosError "Branch server failed
    // to start: <why>" and stays stopped when it does not. Nothing while running.
    void start(const LocalServerConfig& config);
    // Never fails; returns within about kStopLimit even when a request hangs.
    void stop();
    bool running() const;
    // The configuration it runs with, none while stopped.
    std::optional<LocalServerConfig> config() const;
    // The port it listens on, 0 while stopped.
    int port() const;

private:
    void stopLocked();

    SimpleDatabaseService& store_;
    LocalServer::Limits limits_;
    // Held by start and stop for their whole run.
    std::mutex controlMutex_;
    // Guards server_ and config_, which the state reads see.
    mutable std::mutex stateMutex_;
    std::shared_ptr<LocalServer> server_;
    std::thread serving_;
    std::shared_future<void> ended_;
    std::optional<LocalServerConfig> config_;
};
