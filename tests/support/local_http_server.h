#pragma once

#include <QString>
#include <httplib.h>
#include <thread>

// A real HTTP server on 127.0.0.1 at a free port, playing a remote service in
// tests. Register the handlers on http() before start(); the destructor stops
// the server and joins its thread.
class LocalHttpServer {
public:
    LocalHttpServer() = default;
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& http() { return server_; }
    // Binds a free port and serves in the background; waits (bounded) until
    // the server accepts requests.
    void start();
    void stop();
    // Serves again on the port it had before stop() (bounded wait for the
    // port); throws when it cannot.
    void restart();

    int port() const { return port_; }
    // http://127.0.0.1:<port>
    QString baseUrl() const;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};
