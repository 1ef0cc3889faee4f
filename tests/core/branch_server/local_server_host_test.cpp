/*
 * Drives LocalServerHost through its life over real loopback sockets: a start, a start while
 * running, a clash over a taken port, a stop with a request still open, and a restart. The first
 * test keeps one host and one port throughout, so each step builds on the state the step before it
 * left. The second asks for a port number that TCP cannot have and checks that the failed start
 * leaves nothing running.
 */
#include "core/branch_server/local_server_host.h"
#include "core/data/data_services.h"
#include "support/test_graph.h"

#include <QThread>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TEST(LocalServerHost, StartsOnceReportsATakenPortAndStopsDespiteAHangingRequest)
{
    TestGraph<DataServices> graph;
    LocalServer::Limits limits;
    limits.readTimeout = std::chrono::seconds(60);  // a request that hangs longer than the stop waits
    // The read limit alone would leave the hanging connection 60 s, far beyond these 300 ms of
    // grace, so a quick stop cannot come from the request timing out by itself.
    limits.stopGrace = std::chrono::milliseconds(300);
    LocalServerHost host(graph.store, limits);
    EXPECT_NO_THROW(host.stop());  // never started

    // Port 0 lets the system pick a free port, so the number is read back and reused for the clash
    // and the restart.
    host.start({graph.store.dataDirectoryPath(), 0, QStringLiteral("BR-1"), QStringLiteral("dev")});
    ASSERT_TRUE(host.running());
    const int port = host.port();
    host.start({graph.store.dataDirectoryPath(), 0, QStringLiteral("BR-2"), QStringLiteral("dev")});
    EXPECT_EQ(host.port(), port);  // a second start changes nothing
    EXPECT_EQ(host.config()->branchId, "BR-1");

    httplib::Client client("127.0.0.1", port);
    const auto health = client.Get("/api/v1/health");
    ASSERT_TRUE(health);
    EXPECT_NE(health->body.find(R"("branch_id":"BR-1","version":"dev")"), std::string::npos);

    LocalServerHost second(graph.store);
    try {
        second.start({graph.store.dataDirectoryPath(), port, {}, {}});
        FAIL() << "two servers on one port";
    } catch (const PosError& e) {
        EXPECT_TRUE(e.message().startsWith("Branch server failed to start: ")) << e.message().toStdString();
    }
    EXPECT_FALSE(second.running());

    // A client that sends half a request and waits.
    const int hanging = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(hanging, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The empty line that ends the headers is left out, so the server goes on waiting for more.
    const std::string half = "GET /api/v1/health HTTP/1.1\r\nHost: x\r\n";
    ASSERT_EQ(::send(hanging, half.data(), half.size(), 0), static_cast<ssize_t>(half.size()));
    // Gives the server time to accept the connection; without the pause stop() could run before
    // any request hangs.
    QThread::msleep(100);

    const auto started = std::chrono::steady_clock::now();
    host.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, LocalServerHost::kStopLimit + std::chrono::seconds(1));
    EXPECT_FALSE(host.running());
    ::close(hanging);

    // Stopped, it starts again on the same port.
    host.start({graph.store.dataDirectoryPath(), port, QStringLiteral("BR-3"), QStringLiteral("dev")});
    EXPECT_TRUE(host.running());
    host.stop();
}

TEST(LocalServerHost, RefusesAPortPastTheLastOneInsteadOfListeningOnItsLowBits)
{
    TestGraph<DataServices> graph;
    LocalServerHost host(graph.store);
    try {
        // Cut to sixteen bits, 70000 becomes 70000 - 65536 = 4464, a usable port, so a plain cast
        // would listen there without an error.
        host.start({graph.store.dataDirectoryPath(), 70000, QStringLiteral("BR-1"), QStringLiteral("dev")});
        FAIL() << "listened on port 70000";
    } catch (const PosError& e) {
        EXPECT_EQ(e.message(), "Branch server failed to start: port 70000 is not between 1 and 65535");
    }
    EXPECT_FALSE(host.running());
    EXPECT_EQ(host.port(), 0);
}
