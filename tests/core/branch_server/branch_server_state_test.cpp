/*
 * Drives the branch server page's state object without widgets and checks its flags, texts and
 * signals. Each fixture test builds a graph of services, loads a state over it and then calls the
 * same actions the page would. Loading and most actions finish later through the event loop, so a
 * test first checks the flags set at once, then waits until the state has settled, and only then
 * reads the outcome.
 */
#include "core/branch_server/branch_server_state.h"
#include "core/branch_server/branch_server_services.h"
#include "core/branch_server/local_server_host.h"
#include "core/branch_server/terminal_inbox_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user.h"
#include "support/cloud_double.h"
#include "support/test_graph.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The branch server page's state without its widgets: the rules of what the
// page shows and the actions it starts, over the real services of a till in
// front of the cloud double.
namespace {

// An upper limit only: a wait ends as soon as its condition holds.
constexpr int kWaitMs = 20000;

struct BranchServerStateTest : ::testing::Test {
    CloudDouble cloud;
    std::unique_ptr<TestGraph<BranchServerServices>> graph;

    void SetUp() override
    {
        ServiceOptions options = testServiceOptions();
        options.isEnrolled = {};  // the machine credentials decide
        options.cloudApiUrl = cloud.apiUrl();
        options.cloudTimeout = std::chrono::milliseconds(5000);
        graph = std::make_unique<TestGraph<BranchServerServices>>(options);
        graph->store.initialize();
        User user;
        user.id = 2;
        user.username = QStringLiteral("omar");
        // Pairing and revoking are refused without this right, so the signed-in user holds it for
        // all tests.
        user.accessRights = RightsMap::allOf({QStringLiteral("settings.full_access")}, true);
        graph->signedInUser.set(user);
    }
    void TearDown() override
    {
        // The inbox and the host are stopped while the graph still exists. States are locals of
        // the test body, so they are already gone by now.
        graph->terminalInbox.stop();
        graph->branchServerHost.stop();
        graph.reset();
    }

    // A state over the graph, loaded, on a machine with these addresses.
    std::unique_ptr<BranchServerState> loaded(QStringList addresses = {})
    {
        TestGraph<BranchServerServices>& g = *graph;
        // The addresses come from a function handed in, so the expected texts do not depend on the
        // network of the machine running the tests.
        auto state = std::make_unique<BranchServerState>(
            BranchServerState::Services{g.store, g.settings, g.branchServerHost, g.terminalInbox, g.terminalPairing,
                                        g.cloudEnrollment, g.machineCredentials, g.storeServer},
            [addresses] { return addresses; });
        state->load();
        // EXPECT is used because ASSERT can only stand in a function that returns void.
        EXPECT_TRUE(settled(*state));
        return state;
    }
    static bool settled(const BranchServerState& state)
    {
        // The wait keeps the event loop running so that queued results can arrive. Both flags must
        // be down, and the answer is false if that takes longer than the limit.
        return QTest::qWaitFor([&] { return !state.isLoading() && !state.isBusy(); }, kWaitMs);
    }
};

}  // namespace

TEST(BranchServerStatePort, AFieldThatIsNotAWholeNumberCountsAs8080)
{
    // Spaces around the number are ignored, so " 81 " gives 81, but "80x" is not cut down to 80:
    // it falls back to 8080 like an empty field.
    const struct {
        const char* text;
        int port;
    } cases[] = {{"9090", 9090}, {"", 8080}, {" 81 ", 81}, {"80x", 8080}};
    for (const auto& c : cases) EXPECT_EQ(BranchServerState::portOf(QString::fromLatin1(c.text)), c.port) << c.text;
}

TEST(BranchServerStateTestResult, OnlyAnAnswerThatSaysConnectedCountsAsConnected)
{
    // The failed flag outweighs the text, as the last row shows. The first row has a dash outside
    // ASCII, so the texts are read as UTF-8.
    const struct {
        const char* text;
        bool failed;
        bool connected;
    } cases[] = {{"Connected — branch B1, 3 products visible", false, true},
                 {"Saved, but the server did not answer", false, false},
                 {"Connected", true, false}};
    for (const auto& c : cases)
        EXPECT_EQ((BranchServerState::TestResult{QString::fromUtf8(c.text), c.failed}.connected()), c.connected)
            << c.text;
}

TEST_F(BranchServerStateTest, UnusedTheLanFoldsAwayUntilUnfoldedOrSomethingIsInUse)
{
    auto state = loaded();
    EXPECT_FALSE(state->enrolled());
    EXPECT_EQ(state->portText(), QStringLiteral("8080"));
    EXPECT_FALSE(state->lanInUse());
    EXPECT_FALSE(state->showsLan());
    state->toggleLan();
    EXPECT_TRUE(state->showsLan());
    state->toggleLan();
    EXPECT_FALSE(state->showsLan());
    // A branch server's address typed puts the LAN in use; blanks do not.
    state->setServerUrl(QStringLiteral("   "));
    EXPECT_FALSE(state->lanInUse());
    state->setServerUrl(QStringLiteral("http://192.168.1.20:8080"));
    EXPECT_TRUE(state->lanInUse());
    // The last toggle folded the section away; being in use shows it regardless.
    EXPECT_TRUE(state->showsLan());
}

TEST_F(BranchServerStateTest, TheAddressesFollowTheTypedPort)
{
    auto state = loaded({QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.7")});
    EXPECT_EQ(state->terminalAddresses(),
              (QStringList{QStringLiteral("http://192.168.1.5:8080"), QStringLiteral("http://10.0.0.7:8080")}));
    // The spy is attached after loading, so it counts only the port edits. Setting the same text
    // again must not signal a second time.
    QSignalSpy changed(state.get(), &BranchServerState::changed);
    state->setPortText(QStringLiteral("9090"));
    state->setPortText(QStringLiteral("9090"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state->terminalAddresses().front(), QStringLiteral("http://192.168.1.5:9090"));
    // Typing a port changes the addresses on show but starts no server.
    EXPECT_FALSE(state->runningPort());
}

TEST_F(BranchServerStateTest, ATakenPortFailsAsTheServersAndSwitchesItBackOff)
{
    LocalServerHost other(graph->store);
    // Port 0 lets the system pick a free port, which this host then holds, so the state's attempt
    // on the same number is bound to collide.
    other.start({graph->store.dataDirectoryPath(), 0, QStringLiteral("OTHER"), QStringLiteral("dev")});
    auto state = loaded();
    QSignalSpy failed(state.get(), &BranchServerState::failed);
    state->setPortText(QString::number(other.port()));
    state->setServerEnabled(true);
    // Read before the event loop runs: the switch already shows on while the outcome is still
    // open.
    EXPECT_TRUE(state->isServerBusy());
    EXPECT_TRUE(state->serverEnabled());
    ASSERT_TRUE(settled(*state));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.front().at(0).value<BranchServerState::Failure>(), BranchServerState::Failure::server);
    EXPECT_TRUE(failed.front().at(1).toString().startsWith("Branch server failed to start: "))
        << failed.front().at(1).toString().toStdString();
    EXPECT_FALSE(state->serverEnabled());
    EXPECT_FALSE(state->isServerBusy());
    EXPECT_FALSE(state->runningPort());
    // The stored setting must be off too, not just the switch on the page.
    EXPECT_FALSE(graph->settings.getBranchServerEnabled());
    EXPECT_FALSE(graph->terminalInbox.running());
    other.stop();
}

TEST_F(BranchServerStateTest, APairedTerminalIsToldOnceAndListedAfterTheReload)
{
    auto state = loaded();
    QSignalSpy paired(state.get(), &BranchServerState::paired);
    state->pair(QString());
    // An empty name is dropped without starting any work.
    EXPECT_FALSE(state->isBusy());
    state->pair(QStringLiteral("Tablet 1"));
    EXPECT_TRUE(state->isPairing());
    // The signal may come before the reload has finished, so the list is read only after the
    // second wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paired.count() == 1; }, kWaitMs));
    ASSERT_TRUE(settled(*state));
    EXPECT_FALSE(state->isPairing());
    EXPECT_EQ(paired.front().at(0).toString(), QStringLiteral("Tablet 1"));
    EXPECT_FALSE(paired.front().at(1).toString().isEmpty());
    ASSERT_EQ(state->devices().size(), 1u);
    // One paired terminal is enough to put the LAN in use, with no address typed and no server
    // running.
    EXPECT_TRUE(state->lanInUse());

    state->revoke(state->devices().front().id);
    ASSERT_TRUE(settled(*state));
    ASSERT_EQ(state->devices().size(), 1u);
    // Revoking keeps the entry in the list and only marks it inactive.
    EXPECT_FALSE(state->devices().front().active);
}
