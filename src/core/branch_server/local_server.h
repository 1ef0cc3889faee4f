#pragma once

#include "core/branch_server/api_client_service.h"
#include "core/branch_server/local_server_config.h"

#include <chrono>
#include <cstddef>
#include <memory>

class SimpleDatabaseService;

// The branch server's HTTP API (/api/v1) for the shop's other terminals: a
// few tables to read and an inbox of their orders. Every request but the
// health check carries a paired device's token in X-Device-Token; the
// handlers read and write through the store's row-level calls, each worker
// thread on its own store connection. Plain HTTP: the token crosses the
// shop's network in the clear, so the server is for a trusted network.
//
// It faces other machines, so what one peer may take is bounded: a few
// threads poll every connection (epoll), and a connection that sends slowly
// holds no thread; each connection's request line and headers live in a
// fixed amount of memory, a body beyond maxBody is refused (one announced
// far beyond it at once, before it is sent); a request must arrive whole
// within requestTimeout of its connection opening (or of the answer before
// it), however steadily it trickles in, and an answer must be taken within
// answerTimeout; one address holds at most perPeer connections. Every body
// read is parsed with the depth-limited reader.
//
// Threads: bind and stop from any thread; serve blocks the calling thread
// (the host's) until stop.
class LocalServer final : public std::enable_shared_from_this<LocalServer> {
public:
    struct Limits {
        // Threads that serve the connections, each polling its share.
        std::size_t workers = 4;
        // Requests answered at the same time beyond one per worker (a table
        // counts until it is sent); more are answered 503 "server busy".
        std::size_t maxPending = 32;
        std::size_t maxBody = 256 * 1024;
        // A connection on which nothing moves this long is closed.
        std::chrono::seconds readTimeout{5};
        // After this many requests a connection is closed with its answer.
        std::size_t keepAliveRequests = 20;
        // How long a stop waits for the tables still being sent.
        std::chrono::milliseconds stopGrace{3000};
        // The whole of a request (line, headers and body) must arrive this long
        // after its connection opened or the previous answer went.
        std::chrono::seconds requestTimeout{10};
        // An answer must be taken this long after it was begun.
        std::chrono::seconds answerTimeout{60};
        // Connections one address may hold, and all of them together.
        std::size_t perPeer = 32;
        std::size_t maxConnections = 1024;
        // The memory of one connection: its request line and headers must fit.
        std::size_t connectionMemory = 32 * 1024;
    };

    static constexpr const char* kInbox = "terminal_order_inbox";

    static std::shared_ptr<LocalServer> create(SimpleDatabaseService& store, LocalServerConfig config, Limits limits);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Listens on every IPv4 address at the configured port (0: any free one)
    // and starts answering; a PosError when the port is taken or past 65535.
    void bind();
    int boundPort() const { return boundPort_; }
    // Serves until stop, then closes every connection.
    void serve();
    // Stops accepting at once (the port is free again) and ends serve.
    void stop();

private:
    struct Engine;
    LocalServer(SimpleDatabaseService& store, LocalServerConfig config, Limits limits);

    SimpleDatabaseService& store_;
    LocalServerConfig config_;
    Limits limits_;
    ApiClientService clients_;
    std::unique_ptr<Engine> engine_;
    int boundPort_ = 0;
};
