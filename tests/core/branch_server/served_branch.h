/*
 * Runs a LocalServer for as long as the struct lives: the constructor binds and starts the serving
 * thread, the destructor stops the server and joins.
 */
#pragma once

#include "core/branch_server/local_server.h"
#include "core/data/data_services.h"
#include "support/test_graph.h"

#include <httplib.h>

#include <thread>

// A branch server on a free port of 127.0.0.1's machine, served on a thread of its own.
struct ServedBranch {
    // Declared first and so destroyed last, since the server works on its store.
    TestGraph<DataServices> graph;
    std::shared_ptr<LocalServer> server;
    std::thread serving;
    ApiClientService clients{graph.store};

    explicit ServedBranch(LocalServer::Limits limits = {})
    {
        LocalServerConfig config{graph.store.dataDirectoryPath(), 0, QStringLiteral("BR-7"), QStringLiteral("dev")};
        server = LocalServer::create(graph.store, config, limits);
        // Bound before the thread starts, so boundPort() is known once the constructor returns.
        server->bind();
        serving = std::thread([s = server] { s->serve(); });
    }
    ~ServedBranch()
    {
        server->stop();
        serving.join();
    }

    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", server->boundPort());
        c.set_connection_timeout(std::chrono::seconds(5));
        c.set_read_timeout(std::chrono::seconds(5));
        return c;
    }
};
