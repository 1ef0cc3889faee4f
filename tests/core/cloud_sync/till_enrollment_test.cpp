/*
 * Enrols a till against the cloud double and checks what the exchange leaves in the secure store,
 * in the migration state and on shifts opened later. The code goes to the server, and the reply's
 * token, branch and tenant are stored while the branch id also replaces the local one. The tests
 * compare both stores with the ids noted before enrolment, so they depend on the fixture clearing
 * the credentials first. No cashier is signed in during enrolment; one is set just before the
 * shift is opened.
 */
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/cloud_cashier_services.h"
#include "core/common/pos_error.h"
#include "core/common/secure_store.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/shifts/pos_session.h"
#include "core/shifts/pos_session_service.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A till that is not enrolled yet, in front of the cloud double, with nobody
// signed in: the enrolment in front of the cashier sign-in.
class TillEnrollment : public SyncFixtureOf<CloudCashierServices> {
protected:
    // The base SetUp builds the graph and saves credentials, so the clearing has to come after it.
    // The branch and terminal ids are read before any enrolment, as the values to compare with
    // later.
    void SetUp() override
    {
        SyncFixtureOf<CloudCashierServices>::SetUp();
        graph().machineCredentials.clear();
        localBranch_ = store().branch().branchId();
        terminal_ = store().branch().terminalId();
    }
    CloudEnrollment& enrollment() { return graph().tillEnrollment; }
    // The "<absent>" fallback keeps a key that was not written apart from one stored as an empty
    // text, which the tests on missing names rely on.
    QString secret(const char* key) { return graph().secureStore.read(QString::fromLatin1(key)).value_or("<absent>"); }
    QString migration(const char* key)
    {
        return store().migrationState(QString::fromLatin1(key)).value_or(QStringLiteral("<absent>"));
    }

    QString localBranch_;
    QString terminal_;
};

}  // namespace

// The code is sent without its surrounding blanks: "\t CODE-42  " arrives as "CODE-42". Enrolment
// must work without a signed-in user.
TEST_F(TillEnrollment, EnrolsBeforeAnyoneSignsInAndLaterRecordsCarryTheCloudsBranch)
{
    ASSERT_FALSE(graph().signedInUser.get());
    // Begins before the call so that the lines logged during enrolment are captured.
    LogCapture logs;
    enrollment().enroll(QStringLiteral("\t CODE-42  "), QStringLiteral("1.2.3"));

    const auto calls = cloud.requestsTo("/pos/enroll");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Json::parse(calls[0].body)["code"], "CODE-42");
    // The four keys of the secure store.
    EXPECT_EQ(secret(MachineCredentials::kTokenKey), QString::fromStdString(cloud.token()));
    EXPECT_EQ(secret(MachineCredentials::kBranchIdKey), "branch-7");
    EXPECT_EQ(secret(MachineCredentials::kBranchNameKey), "Main Street");
    EXPECT_EQ(secret(MachineCredentials::kTenantCodeKey), "acme");
    // The local branch id is replaced, the terminal id kept.
    ASSERT_NE(localBranch_, "branch-7");
    // The check above rules out that the local id was "branch-7" from the start, which would make
    // this comparison pass without any replacement.
    EXPECT_EQ(migration("branch_id"), "branch-7");
    EXPECT_EQ(migration("terminal_id"), terminal_);
    for (const QString& line : logs.lines()) {
        // Searching for the trimmed code also finds the untrimmed text, as that contains it.
        EXPECT_FALSE(line.contains(QStringLiteral("CODE-42"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromStdString(cloud.token()))) << line.toStdString();
    }

    // A shift opened afterwards is stamped with the enrolled branch and the same terminal.
    User cashier;
    cashier.id = 3;
    cashier.username = QStringLiteral("sara@shop.com");
    graph().signedInUser.set(cashier);
    PosSession fresh;
    fresh.name = QStringLiteral("Morning");
    fresh.userName = QStringLiteral("Sara");
    fresh.startAt = Clock::now();
    // The session is given no branch or terminal here, so both values read back below were filled
    // in by the service.
    const long long shift = graph().posSessions.createSession(fresh);
    const std::optional<PosSession> opened = graph().posSessions.getSessionById(shift);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->branchId, QStringLiteral("branch-7"));
    EXPECT_EQ(opened->terminalId, terminal_);
}

// A field left out and a field set to null must end the same way: as "" in the returned value and
// as "" in the store, not as an absent key. The missing names do not stop the branch id from being
// taken over.
TEST_F(TillEnrollment, MissingNamesAreStoredAsEmptyTexts)
{
    struct Case {
        const char* what;
        const char* reply;
    };
    const std::vector<Case> cases{
        {"absent", R"({"machine_token":"t-1","branch_id":"b-9"})"},
        {"null", R"({"machine_token":"t-1","branch_id":"b-9","branch_name":null,"tenant_code":null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case without credentials, so the second cannot pass on what the first one
        // stored.
        graph().machineCredentials.clear();
        cloud.answer("/pos/enroll", 200, c.reply);
        const CloudEnrollment::Enrolled enrolled = enrollment().enroll(QStringLiteral("CODE"), QStringLiteral("1"));
        EXPECT_EQ(enrolled.branchName, "");
        EXPECT_EQ(enrolled.tenantCode, "");
        EXPECT_EQ(secret(MachineCredentials::kBranchNameKey), "");
        EXPECT_EQ(secret(MachineCredentials::kTenantCodeKey), "");
        EXPECT_EQ(secret(MachineCredentials::kBranchIdKey), "b-9");
        EXPECT_EQ(migration("branch_id"), "b-9");
    }
}

// The reply wraps the names in Unicode direction controls, an override with its end mark and an
// isolate with its end mark. Just these characters go: the space in "Main St" stays, and the
// returned and the stored name are both stripped.
TEST_F(TillEnrollment, TheShownNamesLoseTheControlsThatTurnTheirDirection)
{
    cloud.answer(
        "/pos/enroll", 200,
        R"({"machine_token":"t-1","branch_id":"b-9","branch_name":"\u202eMain\u202c St","tenant_code":"\u2067ac\u2069"})");
    const CloudEnrollment::Enrolled enrolled = enrollment().enroll(QStringLiteral("CODE"), QStringLiteral("1"));
    EXPECT_EQ(enrolled.branchName, "Main St");
    EXPECT_EQ(enrolled.tenantCode, "ac");
    EXPECT_EQ(secret(MachineCredentials::kBranchNameKey), "Main St");
    EXPECT_EQ(secret(MachineCredentials::kBranchIdKey), "b-9");
}

// A null text, spaces alone and a tab with a newline are all blank once trimmed. Each is refused
// with a PosError before any request, and the credentials and local branch id stay as they were.
TEST_F(TillEnrollment, ABlankCodeSendsNothing)
{
    for (const QString& code : {QString(), QStringLiteral("   "), QStringLiteral("\t\n")}) {
        EXPECT_THROW(enrollment().enroll(code, QStringLiteral("1.2.3")), PosError);
    }
    EXPECT_TRUE(cloud.requestsTo("/pos/enroll").empty());
    EXPECT_FALSE(graph().machineCredentials.enrolled());
    EXPECT_EQ(migration("branch_id"), localBranch_);
}
