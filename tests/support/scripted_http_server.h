#pragma once

#include "support/local_http_server.h"

#include <QString>
#include <condition_variable>
#include <mutex>
#include <string>

// A remote service in tests: a real HTTP server on 127.0.0.1 that answers
// every POST to a path matching pathPattern with the status and body the test
// sets, records the last request, and, when told to stall, holds its answer
// back until the server is destroyed (bounded, so a broken test cannot hang).
class ScriptedHttpServer {
public:
    explicit ScriptedHttpServer(const std::string& pathPattern = ".*", int status = 200, std::string answer = {});
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    void answer(int status, std::string body);
    void setStall(bool stall);

    // http://127.0.0.1:<port>
    QString baseUrl() const { return server_.baseUrl(); }
    int requests() const;
    std::string lastPath() const;
    std::string lastBody() const;
    std::string lastContentType() const;

private:
    LocalHttpServer server_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releasedFlag_ = false;
    bool stall_ = false;
    int status_;
    std::string answer_;
    int requests_ = 0;
    std::string lastPath_, lastBody_, lastContentType_;
};
