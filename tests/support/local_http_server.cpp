/*
 * Runs the HTTP server on a thread of its own, on a loopback port that restart() keeps. The port
 * is bound before the thread starts, so port_ is known by then, and both ways of starting return
 * only once the server reports that it runs.
 */
#include "local_http_server.h"

#include <chrono>
#include <stdexcept>

LocalHttpServer::~LocalHttpServer() { stop(); }

void LocalHttpServer::start()
{
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a port on 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the test server did not start");
        std::this_thread::yield();
    }
}

void LocalHttpServer::restart()
{
    stop();
    // One deadline covers both the bind and the wait for the server to run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.bind_to_port("127.0.0.1", port_)) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the test server's port stays taken");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the test server did not start again");
        std::this_thread::yield();
    }
}

void LocalHttpServer::stop()
{
    // After the join the thread is no longer joinable, so a second stop() does nothing.
    if (thread_.joinable()) {
        server_.stop();
        thread_.join();
    }
}

QString LocalHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
