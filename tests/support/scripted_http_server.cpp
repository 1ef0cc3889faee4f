/*
 * Answers posts on the server's threads with a status and body the test may change at any time,
 * all under one mutex. The destructor frees stalled requests before it stops the server.
 */
#include "support/scripted_http_server.h"

using namespace std::chrono_literals;

ScriptedHttpServer::ScriptedHttpServer(const std::string& pathPattern, int status, std::string answer)
    : status_(status),
      answer_(std::move(answer))
{
    server_.http().Post(pathPattern, [this](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        ++requests_;
        lastPath_ = req.path;
        lastBody_ = req.body;
        lastContentType_ = req.get_header_value("Content-Type");
        // The request is recorded by now, so a test can see it arrive while it waits. The answer
        // is read after the wait and so may still change.
        if (stall_) released_.wait_for(lock, 10s, [this] { return releasedFlag_; });
        res.status = status_;
        res.set_content(answer_, "application/json");
    });
    server_.start();
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    {
        std::lock_guard lock(mutex_);
        releasedFlag_ = true;
    }
    released_.notify_all();
    server_.stop();
}

void ScriptedHttpServer::answer(int status, std::string body)
{
    // One lock covers both, so no request gets the new status with the old body.
    std::lock_guard lock(mutex_);
    status_ = status;
    answer_ = std::move(body);
}

void ScriptedHttpServer::setStall(bool stall)
{
    // Turning it off does not free a request already waiting.
    std::lock_guard lock(mutex_);
    stall_ = stall;
}

int ScriptedHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string ScriptedHttpServer::lastPath() const
{
    std::lock_guard lock(mutex_);
    return lastPath_;
}

std::string ScriptedHttpServer::lastBody() const
{
    std::lock_guard lock(mutex_);
    return lastBody_;
}

std::string ScriptedHttpServer::lastContentType() const
{
    std::lock_guard lock(mutex_);
    return lastContentType_;
}
