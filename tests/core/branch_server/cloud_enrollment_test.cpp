/*
 * Enrols a till with a stand-alone cloud double and checks that it either completes or leaves the
 * till unchanged, then checks the rights needed for pairing terminals. The branch id lives in two
 * places, the stored migration state and the loaded branch context, and the credentials in a
 * third; the tests compare all of them after each failure. Pulling the catalog and stock is a
 * separate call made after enrolling.
 */
#include "core/cloud_sync/cloud_enrollment.h"
#include "core/branch_server/branch_server_services.h"
#include "core/branch_server/full_access_check.h"
#include "core/branch_server/terminal_pairing.h"
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/sqlite_database.h"
#include "support/cloud_double.h"
#include "support/log_capture.h"
#include "support/test_graph.h"

#include <QSysInfo>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

ServiceOptions enrolmentOptions(const CloudDouble& cloud)
{
    ServiceOptions options = testServiceOptions();
    options.isEnrolled = {};  // the machine credentials decide
    options.cloudApiUrl = cloud.apiUrl();
    options.cloudTimeout = std::chrono::milliseconds(5000);
    return options;
}

// A till that is not enrolled, in front of the cloud double, with a user
// signed in who holds the system configuration right (or not).
struct EnrolmentFixture : ::testing::Test {
    CloudDouble cloud;
    std::unique_ptr<TestGraph<BranchServerServices>> graph;
    QString formerBranchId;

    void SetUp() override
    {
        graph = std::make_unique<TestGraph<BranchServerServices>>(enrolmentOptions(cloud));
        graph->store.initialize();
        // Read after the store is initialized and before any enrolment; it is the value each
        // failed attempt must return to.
        formerBranchId = graph->store.branch().branchId();
        signIn(true);
    }
    void TearDown() override { graph.reset(); }

    void signIn(bool fullAccess)
    {
        User user;
        user.id = 4;
        user.username = QStringLiteral("nadia");
        user.accessRights = RightsMap::allOf({QStringLiteral("settings.full_access")}, fullAccess);
        graph->signedInUser.set(user);
    }
    CloudEnrollment enrolment(CloudEnrollment::Checkpoint checkpoint = {})
    {
        TestGraph<BranchServerServices>& g = *graph;
        // Each call builds a new object over the same services, so whatever carries over between
        // calls comes from the stores and not from the enrolment object. An empty checkpoint means
        // no step is interrupted.
        return CloudEnrollment(g.store, g.cloudClient, g.machineCredentials, g.catalogSync, g.stockSync, g.cloudOutbox,
                               g.syncCoordinator,
                               FullAccessCheck::requirement(g.signedInUser, QStringLiteral("Enrolling with the cloud")),
                               std::move(checkpoint));
    }
    QString storedBranchId() { return graph->store.migrationState(QStringLiteral("branch_id")).value_or(QString()); }
    void expectNotEnrolled()
    {
        // Both copies of the branch id are checked, since putting back only the stored one would
        // leave the running till on the new branch until it loads again.
        EXPECT_FALSE(graph->machineCredentials.enrolled());
        EXPECT_FALSE(graph->machineCredentials.readToken().has_value());
        EXPECT_EQ(storedBranchId(), formerBranchId);
        EXPECT_EQ(graph->store.branch().branchId(), formerBranchId);
    }
};

}  // namespace

TEST_F(EnrolmentFixture, EnrolsOnTheNewBranchKeepsTheTerminalAndPullsAfterwards)
{
    const QString terminal = graph->store.branch().terminalId();
    // The row is placed in the cloud before enrolling so that the later pull has something to
    // bring into the products table.
    cloud.putCatalogRow("products", Json{{"id", 11}, {"name", "Tea"}, {"list_price", 3.5}});
    LogCapture logs;
    const CloudEnrollment::Enrolled enrolled =
        enrolment().enroll(QStringLiteral("  CODE-42 "), QStringLiteral("1.2.3"));
    EXPECT_EQ(enrolled.branchName, "Main Street");
    EXPECT_EQ(enrolled.tenantCode, "acme");

    const auto calls = cloud.requestsTo("/pos/enroll");
    ASSERT_EQ(calls.size(), 1u);
    const Json body = Json::parse(calls[0].body);
    EXPECT_EQ(body["code"], "CODE-42");
    EXPECT_EQ(body["server_info"]["version"], "1.2.3");
    EXPECT_EQ(QString::fromStdString(body["server_info"]["hostname"].get<std::string>()), QSysInfo::machineHostName());

    EXPECT_TRUE(graph->machineCredentials.enrolled());
    EXPECT_EQ(storedBranchId(), "branch-7");
    EXPECT_EQ(graph->store.branch().branchId(), "branch-7");
    EXPECT_EQ(graph->store.branch().terminalId(), terminal);
    EXPECT_EQ(enrolment().cloudHost(), "127.0.0.1");

    enrolment().pullAfterEnrolment(QStringLiteral("1.2.3"));
    EXPECT_FALSE(cloud.requestsTo("/pos/catalog/full").empty());
    EXPECT_FALSE(cloud.requestsTo("/pos/stock/full").empty());
    EXPECT_FALSE(cloud.requestsTo("/pos/heartbeat").empty());
    EXPECT_FALSE(graph->store.readTable("products").empty());
    // The capture began before the enrolment, so this covers the pull and the heartbeat as well.
    for (const QString& line : logs.lines())
        EXPECT_FALSE(line.contains(QString::fromStdString(cloud.token()))) << line.toStdString();

    enrolment().remove();
    EXPECT_FALSE(graph->machineCredentials.enrolled());
    EXPECT_EQ(storedBranchId(), "branch-7");  // the branch stays
}

TEST_F(EnrolmentFixture, AFailureAfterAnyStepLeavesTheTillAsItWas)
{
    using Step = CloudEnrollment::Step;
    // All four rounds use the same till, so anything left behind by one would also disturb the
    // next.
    for (const Step broken :
         {Step::cloudAnswered, Step::branchIdWritten, Step::contextLoaded, Step::credentialsSaved}) {
        SCOPED_TRACE(static_cast<int>(broken));
        // The checkpoint throws at one chosen step and lets the others pass. With contextLoaded,
        // for instance, the failure comes once the new branch is loaded, so that has to be undone
        // as well.
        CloudEnrollment failing = enrolment([broken](Step step) {
            if (step == broken) throw PosError(QStringLiteral("disk full"));
        });
        try {
            failing.enroll(QStringLiteral("CODE-42"), QStringLiteral("1.2.3"));
            // Without this line an enrolment that did not throw would go unnoticed here.
            ADD_FAILURE() << "the enrolment succeeded";
        } catch (const PosError& e) {
            // The caller must get the error that stopped the enrolment, not one raised while
            // undoing it.
            EXPECT_EQ(e.message(), "disk full");
        }
        expectNotEnrolled();
    }
    // Afterwards the same till enrols.
    enrolment().enroll(QStringLiteral("CODE-42"), QStringLiteral("1.2.3"));
    EXPECT_TRUE(graph->machineCredentials.enrolled());
}

TEST_F(EnrolmentFixture, ARefusedCodeARefusedWriteAndAMissingRightChangeNothing)
{
    cloud.answer("/pos/enroll", 400, R"({"error":"invalid_code","message":"the code was used"})");
    EXPECT_THROW(enrolment().enroll(QStringLiteral("USED"), QStringLiteral("1.2.3")), std::exception);
    expectNotEnrolled();
    // The double goes back to its usual answer, so the next attempt gets past the cloud and fails
    // at the store instead.
    cloud.clearAnswer("/pos/enroll");

    // The store refuses the new branch id as a full disk would.
    graph->store.appDb().sql().execute(
        "CREATE TRIGGER refuse_branch BEFORE INSERT ON migration_state WHEN NEW.key = 'branch_id' "
        "AND NEW.value = 'branch-7' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    // The trigger matches only the value branch-7, so writing the former id back is not blocked.
    EXPECT_THROW(enrolment().enroll(QStringLiteral("CODE-42"), QStringLiteral("1.2.3")), std::exception);
    expectNotEnrolled();
    graph->store.appDb().sql().execute("DROP TRIGGER refuse_branch");

    signIn(false);
    // Earlier attempts in this test already reached the cloud, so the count is compared with its
    // value at this point and not with zero.
    const std::size_t asked = cloud.requestsTo("/pos/enroll").size();
    try {
        enrolment().enroll(QStringLiteral("CODE-42"), QStringLiteral("1.2.3"));
        ADD_FAILURE() << "enrolled without the right";
    } catch (const PosError& e) {
        EXPECT_EQ(e.message(), "You do not have permission to change the system configuration");
    }
    EXPECT_EQ(cloud.requestsTo("/pos/enroll").size(), asked);  // the cloud was never asked
    expectNotEnrolled();
}

TEST_F(EnrolmentFixture, PairingAndRevokingNeedTheRightAsTheyRun)
{
    // One object is used through every change of user below, so the right has to be looked up at
    // each call and not once at construction.
    TerminalPairing pairing(graph->store, graph->signedInUser);
    const ApiClientService::Pairing first = pairing.pair(QStringLiteral("  Tablet 1 — floor "));
    EXPECT_EQ(first.token.size(), 64);
    EXPECT_THROW(pairing.pair(QStringLiteral("   ")), PosError);

    signIn(false);
    EXPECT_THROW(pairing.pair(QStringLiteral("Tablet 2")), PosError);
    EXPECT_THROW(pairing.revoke(first.id), PosError);
    // With nobody signed in, revoking is refused just as it is for a user without the right.
    graph->signedInUser.clear();
    EXPECT_THROW(pairing.revoke(first.id), PosError);

    // Listing needs no right: it works here with no user signed in. The single entry also proves
    // that the refused pairings stored nothing.
    std::vector<PairedDevice> devices = pairing.list();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "Tablet 1 — floor");
    EXPECT_TRUE(devices[0].active);

    signIn(true);
    EXPECT_TRUE(pairing.revoke(first.id));
    // An id that was never paired gives false rather than an error.
    EXPECT_FALSE(pairing.revoke(99));
    devices = pairing.list();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_FALSE(devices[0].active);
}
