#pragma once

#include "core/branch_server/branch_server_services.h"
#include "core/l10n/localizations_scope.h"
#include "support/cloud_double.h"
#include "support/test_graph.h"
#include "ui/branch_server/branch_server_screen.h"

#include <QApplication>
#include <QTest>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

// A till in front of the cloud double, not enrolled, with a user signed in
// who holds the system configuration right, and its branch server screen.
struct BranchServerFixture : ::testing::Test {
    static constexpr int kWaitMs = 20000;

    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    CloudDouble cloud;
    // Held by pointer because it can be built only once the cloud double has an address to put in
    // the options. It also lets TearDown free it at a chosen moment.
    std::unique_ptr<TestGraph<BranchServerServices>> graph;

    static ServiceOptions options(const CloudDouble& cloud)
    {
        ServiceOptions o = testServiceOptions();
        o.isEnrolled = {};  // the machine credentials decide
        o.cloudApiUrl = cloud.apiUrl();
        o.cloudTimeout = std::chrono::milliseconds(5000);
        return o;
    }

    void SetUp() override
    {
        graph = std::make_unique<TestGraph<BranchServerServices>>(options(cloud));
        graph->store.initialize();
        signIn(true);
    }
    void TearDown() override
    {
        // The inbox is stopped before the host, the reverse of the order in which the screen
        // starts them. Both must be at rest before the graph that owns them goes.
        graph->terminalInbox.stop();
        graph->branchServerHost.stop();
        graph.reset();
    }

    void signIn(bool fullAccess)
    {
        User user;
        user.id = 2;
        user.username = QStringLiteral("omar");
        // Passing false names the same right but withholds it. As the user is simply replaced, a
        // test can call this again to take the right away while the screen is open.
        user.accessRights = RightsMap::allOf({QStringLiteral("settings.full_access")}, fullAccess);
        graph->signedInUser.set(user);
    }

    BranchServerScreen::Services services()
    {
        TestGraph<BranchServerServices>& g = *graph;
        return {g.store,           g.settings,        g.branchServerHost,   g.terminalInbox,
                g.terminalPairing, g.cloudEnrollment, g.machineCredentials, g.storeServer};
    }

    // The screen, shown, once its first load has ended.
    std::unique_ptr<BranchServerScreen> open()
    {
        auto screen = std::make_unique<BranchServerScreen>(services());
        screen->resize(980, 1100);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // Showing the window does not mean that its data is there, so this also waits for the
        // first load and for any action to end.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !screen->state().isLoading() && !screen->state().isBusy(); }, kWaitMs));
        return screen;
    }

    // Returns at once when the screen is not busy. It therefore relies on a click having set the
    // busy state before returning, and gives false if the action outlasts the limit.
    static bool settled(BranchServerScreen& screen)
    {
        return QTest::qWaitFor([&] { return !screen.state().isBusy(); }, kWaitMs);
    }

    // The dialog of this type the screen has open, waited for.
    template <typename Dialog>
    static Dialog* dialogOf(BranchServerScreen& screen)
    {
        Dialog* found = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                // A closed dialog can remain a child of the screen until it is deleted, so hidden
                // ones are passed over. With several visible, the last one found is taken.
                for (Dialog* dialog : screen.findChildren<Dialog*>()) {
                    if (dialog->isVisible()) found = dialog;
                }
                return found != nullptr;
            },
            kWaitMs);
        return shown ? found : nullptr;
    }

    // A port no one listens on now.
    static int freePort()
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        // The port is left at zero, which asks the system to choose a free one. getsockname then
        // reads back the choice, in network byte order, before the socket is closed.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t size = sizeof(address);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(probe);
        return ntohs(address.sin_port);
    }
};
