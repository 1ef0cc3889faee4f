/*
 * Runs one LocalServer at a time on a thread and turns that thread's progress into blocking calls.
 * The thread reports through two promises: start waits for the outcome of bind, stopLocked for the
 * end of serve. Where both mutexes are needed, controlMutex_ is taken first and stateMutex_ only
 * briefly, so state reads do not wait for a start or stop under way.
 */
#include "core/branch_server/local_server_host.h"

#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"

LocalServerHost::LocalServerHost(SimpleDatabaseService& store, LocalServer::Limits limits)
    : store_(store),
      limits_(limits)
{}

LocalServerHost::~LocalServerHost() { stop(); }

LocalServerHost& LocalServerHost::instance() { return SharedInstance<LocalServerHost>::get(); }

bool LocalServerHost::running() const
{
    std::lock_guard lock(stateMutex_);
    return server_ != nullptr;
}

std::optional<LocalServerConfig> LocalServerHost::config() const
{
    std::lock_guard lock(stateMutex_);
    return config_;
}

int LocalServerHost::port() const
{
    std::lock_guard lock(stateMutex_);
    return server_ ? server_->boundPort() : 0;
}

void LocalServerHost::start(const LocalServerConfig& config)
{
    std::lock_guard control(controlMutex_);
    if (running()) return;
    auto server = LocalServer::create(store_, config, limits_);
    // Both promises are shared with the thread because it may be detached and set them after this
    // call has returned.
    auto listening = std::make_shared<std::promise<void>>();
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> started = listening->get_future();
    ended_ = ended->get_future().share();
    // The thread keeps the server alive until it ends.
    serving_ = std::thread([server, listening, ended] {
        try {
            server->bind();
        } catch (...) {
            // The bind error travels to start through the first promise; ended is set as well so
            // that stopLocked can join at once instead of waiting out kStopLimit.
            listening->set_exception(std::current_exception());
            ended->set_value();
            return;
        }
        listening->set_value();
        server->serve();
        ended->set_value();
    });
    QString failure;
    if (started.wait_for(kStartLimit) != std::future_status::ready) {
        failure = QStringLiteral("no answer within %1 seconds").arg(kStartLimit.count());
    } else {
        try {
            started.get();
        } catch (const std::exception& e) {
            failure = PosError::messageOf(e);
        }
    }
    {
        // The server is stored even after a failure: stopLocked returns early without one and
        // would leave serving_ joinable, and overwriting or destroying a joinable std::thread
        // terminates the program.
        std::lock_guard lock(stateMutex_);
        server_ = std::move(server);
    }
    if (!failure.isEmpty()) {
        stopLocked();
        throw PosError(QStringLiteral("Branch server failed to start: ") + failure);
    }
    std::lock_guard lock(stateMutex_);
    config_ = config;
}

void LocalServerHost::stop()
{
    std::lock_guard control(controlMutex_);
    stopLocked();
}

void LocalServerHost::stopLocked()
{
    std::shared_ptr<LocalServer> server;
    {
        std::lock_guard lock(stateMutex_);
        // Works on a copy so that stateMutex_ is free during the wait below.
        server = server_;
    }
    if (!server) return;
    server->stop();
    if (ended_.wait_for(kStopLimit) == std::future_status::ready) {
        serving_.join();
    } else {
        // A handler that does not end keeps the thread and, through it, the server.
        serving_.detach();
    }
    std::lock_guard lock(stateMutex_);
    server_.reset();
    config_.reset();
}
