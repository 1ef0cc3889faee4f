// The branch server under hostile peers on the loopback network: slow
// clients, floods of headers, bodies announced far beyond the limit, JSON
// nested far too deep. Every wait is bounded, and every attack ends by
// itself.
#include "core/branch_server/served_branch.h"
#include "support/peak_memory.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// A TCP client of the server from a loopback address of its own choosing
// (the whole of 127.0.0.0/8 is this machine's), so that tests can play many
// peers. Sends and reads never wait longer than they are told.
class RawPeer {
public:
    RawPeer(int port, const std::string& from)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval wait{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
        connected_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 &&
                     ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof(server)) == 0;
    }
    ~RawPeer() { ::close(fd_); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return connected_; }

    // False when not all of it could be sent within a second (the server
    // has closed, or reads nothing).
    bool send(std::string_view text)
    {
        while (!text.empty()) {
            const ssize_t n = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            text.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // What the server sends until it closes, until until(text) holds, or
    // within passes.
    std::string receive(std::chrono::milliseconds within, const std::function<bool(const std::string&)>& until = {})
    {
        std::string text;
        const auto deadline = Steady::now() + within;
        while (!closed_ && (!until || !until(text))) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
            if (left <= 0ms) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    // Whether the server has closed the connection, waiting at most within.
    bool closedWithin(std::chrono::milliseconds within)
    {
        receive(within);
        return closed_;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
};

std::string ordersHead(const std::string& token, std::size_t length)
{
    return "POST /api/v1/sync/orders HTTP/1.1\r\nHost: till\r\nX-Device-Token: " + token +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

bool headersIn(const std::string& text) { return text.find("\r\n\r\n") != std::string::npos; }

}  // namespace

TEST(LocalServerUnderAttack, SlowClientsHoldNoWorkerAndTheirWholeRequestEndsOnTime)
{
    LocalServer::Limits limits;
    limits.requestTimeout = 3s;
    ServedBranch branch(limits);
    const int port = branch.server->boundPort();
    const std::string token = branch.clients.pairDevice(QStringLiteral("Kiosk")).token.toStdString();

    // 200 connections from eight addresses, 25 each (below the share of one
    // peer): half stop inside their headers, half inside their body, and all
    // of them send one byte more every 300 ms, well within the time the
    // server allows a connection on which nothing moves.
    std::vector<std::unique_ptr<RawPeer>> slow;
    for (int i = 0; i < 200; ++i) {
        auto peer = std::make_unique<RawPeer>(port, "127.0.1." + std::to_string(1 + i / 25));
        ASSERT_TRUE(peer->connected()) << i;
        const std::string head = ordersHead(token, 1000);
        ASSERT_TRUE(peer->send(i % 2 ? head.substr(0, 40) : head + "{")) << i;
        slow.push_back(std::move(peer));
    }
    const auto opened = Steady::now();
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        while (trickling) {
            for (std::size_t i = 0; i < slow.size(); ++i) slow[i]->send(i % 2 ? "X" : " ");
            std::this_thread::sleep_for(300ms);
        }
    });

    httplib::Client client = branch.client();
    const auto asked = Steady::now();
    const auto health = client.Get("/api/v1/health");
    const auto answeredIn = Steady::now() - asked;
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_LT(answeredIn, 1s);
    const auto order = client.Post("/api/v1/sync/orders", {{"X-Device-Token", token}},
                                   R"({"client_op_id":"good-1","order":{"name":"T1-0001"}})", "application/json");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->status, 202);

    // However steadily they trickle, none outlives the time a whole request
    // may take.
    std::this_thread::sleep_until(opened + limits.requestTimeout + 1s);
    trickling = false;
    trickle.join();
    std::size_t open = 0;
    for (auto& peer : slow) open += peer->closedWithin(1s) ? 0 : 1;
    EXPECT_EQ(open, 0u);
    EXPECT_EQ(branch.graph.store.countRecords(LocalServer::kInbox), 1u);
}

TEST(LocalServerUnderAttack, OnePeerHoldsAtMostItsShareOfConnections)
{
    LocalServer::Limits limits;
    limits.perPeer = 4;
    ServedBranch branch(limits);
    const int port = branch.server->boundPort();

    // Each held connection is answered once and kept alive, so the server has
    // taken it (its workers accept side by side, in no set order) before the
    // one beyond is tried.
    std::vector<std::unique_ptr<RawPeer>> held;
    for (std::size_t i = 0; i < limits.perPeer; ++i) {
        held.push_back(std::make_unique<RawPeer>(port, "127.0.2.1"));
        ASSERT_TRUE(held.back()->send("GET /api/v1/health HTTP/1.1\r\nHost: till\r\n\r\n"));
        ASSERT_EQ(held.back()->receive(2s, headersIn).rfind("HTTP/1.1 200", 0), 0u) << i;
    }
    RawPeer beyond(port, "127.0.2.1");
    EXPECT_TRUE(beyond.closedWithin(2s));
    for (auto& peer : held) EXPECT_FALSE(peer->closedWithin(50ms));

    RawPeer other(port, "127.0.2.2");
    ASSERT_TRUE(other.send("GET /api/v1/health HTTP/1.1\r\nHost: till\r\n\r\n"));
    EXPECT_EQ(other.receive(2s, headersIn).rfind("HTTP/1.1 200", 0), 0u);
}

TEST(LocalServerUnderAttack, AHeaderFloodIsRefusedWithinTheConnectionsMemory)
{
    ServedBranch branch;
    const int port = branch.server->boundPort();
    std::string block;
    for (int i = 0; i < 4096; ++i) block += "X-Flood-" + std::to_string(i) + ": y\r\n";

    const PeakMemory peak;
    RawPeer flood(port, "127.0.0.1");
    ASSERT_TRUE(flood.send("GET /api/v1/health HTTP/1.1\r\nHost: till\r\n"));
    std::size_t sent = 0;
    const auto deadline = Steady::now() + 10s;
    while (sent < 256u * 1024 * 1024 && Steady::now() < deadline && flood.send(block)) sent += block.size();

    // Refused once the headers outgrow the connection's memory: what was sent
    // beyond that sat in the sockets' buffers.
    EXPECT_LT(sent, 32u * 1024 * 1024);
    const std::string answer = flood.receive(2s, headersIn);
    EXPECT_TRUE(answer.empty() || answer.rfind("HTTP/1.1 4", 0) == 0) << answer.substr(0, 80);
    EXPECT_TRUE(flood.closedWithin(2s));
    EXPECT_LT(peak.growthMiB(), 50.0);

    const auto health = branch.client().Get("/api/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST(LocalServerUnderAttack, ABodyAnnouncedFarBeyondTheLimitIsRefusedAtOnce)
{
    ServedBranch branch;
    const int port = branch.server->boundPort();
    const std::string token = branch.clients.pairDevice(QStringLiteral("Kiosk")).token.toStdString();
    for (const std::string& presented : {token, std::string("nobody")}) {
        SCOPED_TRACE(presented);
        RawPeer peer(port, "127.0.0.1");
        const auto started = Steady::now();
        ASSERT_TRUE(peer.send(ordersHead(presented, 1024u * 1024 * 1024) + std::string(4096, '[')));
        const std::string answer = peer.receive(5s, headersIn);
        EXPECT_LT(Steady::now() - started, 1s);
        EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 80);
        EXPECT_TRUE(peer.closedWithin(2s));
    }
    EXPECT_EQ(branch.graph.store.countRecords(LocalServer::kInbox), 0u);
}

TEST(LocalServerUnderAttack, JsonNestedTooDeepIsRefusedAndTheServerGoesOn)
{
    ServedBranch branch;
    const std::string token = branch.clients.pairDevice(QStringLiteral("Kiosk")).token.toStdString();
    const auto nested = [](const std::string& op, std::size_t depth) {
        return R"({"client_op_id":")" + op + R"(","order":{"x":)" + std::string(depth, '[') + std::string(depth, ']') +
               "}}";
    };
    httplib::Client client = branch.client();

    // 200 KB, under the cap: a hundred thousand levels.
    const auto deep =
        client.Post("/api/v1/sync/orders", {{"X-Device-Token", token}}, nested("d1", 100000), "application/json");
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->status, 400);
    EXPECT_EQ(deep->body, R"({"error":"body must be a JSON object"})");
    EXPECT_TRUE(branch.graph.store.findRecords(LocalServer::kInbox, "client_op_id", "d1").empty());

    // Nesting as deep as the reader allows is taken and stored whole.
    const auto allowed = client.Post("/api/v1/sync/orders", {{"X-Device-Token", token}},
                                     nested("d2", JsonText::kMaxDepth - 3), "application/json");
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->status, 202);
    const auto stored = branch.graph.store.findRecords(LocalServer::kInbox, "client_op_id", "d2");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["payload"].get<std::string>().size(), 6 + 2 * (JsonText::kMaxDepth - 3));

    const auto health = client.Get("/api/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}
