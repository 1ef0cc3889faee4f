#pragma once

#include "core/branch_server/api_client_service.h"
#include "core/branch_server/local_server_config.h"

#include <chrono>
#include <memory>

class SimpleDatabaseService;
namespace httplib {
class Server;
}

// The branch server's HTTP API (/api/v1) for the shop's other terminals: a
// few tables to read and an inbox of their orders. Every request but the
// health check carries a paired device's token in X-Device-Token; the
// handlers read and write through the store's row-level calls, each worker
// thread on its own store connection. Plain HTTP: the token crosses the
// shop's network in the clear, so the server is for a trusted network.
//
// Threads: bind and stop from any thread; serve blocks the calling thread
// (the host's) until stop.
class LocalServer final : public std::enable_shared_from_this<LocalServer> {
public:
    struct Limits {
        std::size_t workers = 4;
        std::size_t maxPending = 32;  // connections waiting for a worker; more are answered 503
        std::size_t maxBody = 256 * 1024;
        std::chrono::seconds readTimeout{5};
        std::chrono::seconds writeTimeout{5};
        std::size_t keepAliveRequests = 20;
        std::chrono::milliseconds stopGrace{3000};  // for handlers still running at stop
    };

    static constexpr const char* kInbox = "terminal_order_inbox";

    static std::shared_ptr<LocalServer> create(SimpleDatabaseService& store, LocalServerConfig config, Limits limits);
    ~LocalServer();

    // Listens on every IPv4 address at the configured port (0: any free one);
    // a PosError when the port is taken or past 65535.
    void bind();
    int boundPort() const { return boundPort_; }
    // Serves until stop.
    void serve();
    void stop();

private:
    LocalServer(SimpleDatabaseService& store, LocalServerConfig config, Limits limits);
    void route();

    SimpleDatabaseService& store_;
    LocalServerConfig config_;
    Limits limits_;
    ApiClientService clients_;
    std::unique_ptr<httplib::Server> http_;
    int boundPort_ = 0;
};
