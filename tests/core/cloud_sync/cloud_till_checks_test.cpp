/*
 * Checks the till features that lean on the cloud: approving a stock override with someone else's
 * login, recording a service man and polling for the outcome, asking the server about an open
 * shift, and reading the till's names and shift figures. Each test scripts the cloud double, calls
 * one service of the graph, then compares the result and often the number of requests sent. Time
 * moves only by advance(), which the waits and deadlines depend on. Cases in a loop share one
 * store, so what a case leaves behind is cleared or deliberately carried on.
 */
#include "core/cloud_sync/cloud_cashier_services.h"
#include "core/common/json_fields.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/shifts/pos_session.h"
#include "core/users/password_hasher.h"
#include "core/users/signed_in_user.h"
#include "sync_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class CloudTillChecks : public SyncFixtureOf<CloudCashierServices> {
protected:
    StockOverrideApproval& approval() { return graph().stockOverrideApproval; }
    ServiceManCreation& serviceMen() { return graph().serviceManCreation; }

    void loginAnswers(const char* body) { cloud.answer("/pos/cashier/login", 200, body); }
    // Returns only the kind of the outcome. A test that also needs the wait calls approval()
    // itself.
    StockOverrideApproval::Outcome::Kind approve(const char* password = "pw")
    {
        return approval().approve(QStringLiteral("lead@shop.com"), QString::fromUtf8(password)).kind;
    }
    // The local account a cloud sign-in made for u-1, with the rights given.
    void cloudAccount(const RightsMap& rights, bool active = true,
                      std::optional<QString> cloudId = QStringLiteral("u-1"))
    {
        // The parameters cover the ways such an account can fall short: missing rights,
        // deactivated, or without the cloud id that ties it to the person who logged in.
        User user;
        user.username = user.email = QStringLiteral("lead@shop.com");
        user.name = QStringLiteral("Lead");
        user.password = PasswordHasher::randomPassword();
        user.accessRights = rights;
        user.isActive = active;
        user.cloudUserId = std::move(cloudId);
        (void)graph().users.createVerifiedUser(user);
    }
    void openShift()
    {
        // Set directly as the signed-in user, without a stored account or a password, since these
        // tests need only someone to whom the shift belongs.
        User mona;
        mona.id = 1;
        mona.username = mona.name = QStringLiteral("Mona");
        graph().signedInUser.set(mona);
        PosSession shift;
        shift.name = QStringLiteral("POS/001");
        shift.userName = QStringLiteral("Mona");
        shift.startAt = Clock::now();
        (void)graph().posSessions.createSession(shift);
    }
};

using Kind = StockOverrideApproval::Outcome::Kind;

}  // namespace

TEST_F(CloudTillChecks, TheOverrideNeedsVerifiedCredentialsAndTheRight)
{
    // One approval attempt per case. Where local is none no account is stored, and active and
    // cloudId are not used.
    struct Case {
        const char* what;
        const char* reply;  // null: the login is refused with 401
        std::optional<RightsMap> local;
        bool active;
        std::optional<QString> cloudId;
        Kind expected;
    };
    // The one right that lets somebody who is not an administrator approve the override.
    const RightsMap right{{"inventory.negative_stock_config", true}};
    // Approval takes either a true is_admin in the reply or the right on an active local account
    // whose cloud id equals the reply's user id. The right alone is not enough: the same rights
    // map is refused on a deactivated account and on one without a cloud id. "true" as a text does
    // not count as is_admin.
    const std::vector<Case> cases{
        {"a till administrator", R"({"email":"lead@shop.com","user_id":"u-1","is_admin":true})", std::nullopt, true,
         std::nullopt, Kind::approved},
        {"the cloud's account holding the right", R"({"email":"lead@shop.com","user_id":"u-1"})", right, true,
         QStringLiteral("u-1"), Kind::approved},
        {"a cashier without the right", R"({"email":"lead@shop.com","user_id":"u-1"})", RightsMap{}, true,
         QStringLiteral("u-1"), Kind::refused},
        {"no local account", R"({"email":"lead@shop.com","user_id":"u-1"})", std::nullopt, true, std::nullopt,
         Kind::refused},
        {"the right on a deactivated account", R"({"email":"lead@shop.com","user_id":"u-1"})", right, false,
         QStringLiteral("u-1"), Kind::refused},
        {"the right on a local account of that name", R"({"email":"lead@shop.com","user_id":"u-1"})", right, true,
         std::nullopt, Kind::refused},
        {"is_admin as a text", R"({"email":"lead@shop.com","user_id":"u-1","is_admin":"true"})", std::nullopt, true,
         std::nullopt, Kind::refused},
        {"wrong credentials", nullptr, std::nullopt, true, std::nullopt, Kind::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reply)
            loginAnswers(c.reply);
        else
            cloud.answer("/pos/cashier/login", 401, "{}");
        if (c.local) cloudAccount(*c.local, c.active, c.cloudId);
        EXPECT_EQ(approve(), c.expected);
        store().updateTable(UserService::kTable, [](std::vector<Json>) { return std::vector<Json>(); });
        advance(std::chrono::minutes(1));  // past any wait the refusals ran up
    }
    // The password goes as typed.
    loginAnswers(R"({"email":"lead@shop.com","user_id":"u-1","is_admin":true})");
    // The password is compared in the request body, so trimming it anywhere on the way would show
    // up here.
    EXPECT_EQ(approve("  two blanks  "), Kind::approved);
    EXPECT_EQ(Json::parse(cloud.requestsTo("/pos/cashier/login").back().body)["password"], "  two blanks  ");
    // Approving must not sign the approver in: no current user and no cashier session may come out
    // of it.
    EXPECT_FALSE(graph().users.currentUser());
    EXPECT_FALSE(graph().cashierSession.userId);
}

TEST_F(CloudTillChecks, AnOverrideThatCannotBeVerifiedIsRefusedAndSlowedAfterThree)
{
    // The stall lasts twice the client's time-out, so the first request surely runs out of time
    // before an answer comes.
    cloud.setStallMs(2 * static_cast<int>(kClientTimeout.count()));
    // The two faults are used up by the first two requests, in this order. The third finds none
    // left and gets the scripted 401, so three different failures add up in one count.
    cloud.pushFaults("/pos/cashier/login", {CloudDouble::Fault::stall, CloudDouble::Fault::forbidden});
    cloud.answer("/pos/cashier/login", 401, "{}");
    EXPECT_EQ(approve(), Kind::refused);  // time-out
    EXPECT_EQ(approve(), Kind::refused);  // 403
    EXPECT_EQ(approve(), Kind::refused);  // 401
    // Counted before the fourth try, to show that a try made too soon is turned away at the till
    // without a request.
    const std::size_t asked = cloud.requestsTo("/pos/cashier/login").size();
    const auto tooSoon = approval().approve(QStringLiteral("lead@shop.com"), QStringLiteral("pw"));
    EXPECT_EQ(tooSoon.kind, Kind::tooSoon);
    EXPECT_EQ(tooSoon.wait, std::chrono::seconds(1));
    EXPECT_EQ(cloud.requestsTo("/pos/cashier/login").size(), asked);  // nothing sent
    // The wait is exactly one second, and once it has passed the next try goes through to the
    // cloud. That fourth failure doubles the wait to two seconds.
    advance(std::chrono::seconds(1));
    EXPECT_EQ(approve(), Kind::refused);
    EXPECT_EQ(approval().waitBeforeNextTry(), std::chrono::seconds(2));
    advance(std::chrono::seconds(2));
    loginAnswers(R"({"email":"lead@shop.com","user_id":"u-1","is_admin":true})");
    EXPECT_EQ(approve(), Kind::approved);
    // One approval clears the count, so the next try has no wait at all.
    EXPECT_EQ(approval().waitBeforeNextTry(), std::chrono::milliseconds(0));

    graph().machineCredentials.clear();
    EXPECT_EQ(approve(), Kind::notEnrolled);
}

TEST_F(CloudTillChecks, AServiceManIsRecordedWithHisTrimmedNameAndPhone)
{
    // Blanks are trimmed at the ends only: " +966 50 " is kept as "+966 50", with its inner blank.
    const QString withPhone = serviceMen().record(QStringLiteral("  Sami  "), QStringLiteral(" +966 50 "));
    const QString without = serviceMen().record(QStringLiteral("Omar"), QStringLiteral("   "));
    // Reads the payload back from the recorded operation's row, which is what gets delivered to
    // the server.
    const auto payloadOf = [&](const QString& id) {
        return Json::parse(JsonText::toText(JsonFields::valueOf(row(id), "payload")).toStdString());
    };
    EXPECT_EQ(payloadOf(withPhone)["name"], "Sami");
    EXPECT_EQ(payloadOf(withPhone)["phone_normalized"], "+966 50");
    // A phone of nothing but blanks is sent as null, not as an empty text.
    EXPECT_TRUE(payloadOf(without)["phone_normalized"].is_null());
    EXPECT_EQ(JsonFields::valueOf(row(without), "op_type"), "service_man.upsert");
}

TEST_F(CloudTillChecks, EachPollOfAServiceManSaysWhatTheServerKnows)
{
    using Poll = ServiceManCreation::Poll;
    // Each case records a new operation, sets what the server says about it, and polls once.
    struct Case {
        const char* what;
        bool delivered;
        Json answer;  // merged into the server's status of the operation
        Poll::Kind kind;
        const char* error;
    };
    // Only a numeric id counts as created. Posted without one, or with the text "12", stays
    // pending. Discarded and dead are failures, and a failure without a reason from the server
    // reads rejected_by_server. Queued or unknown means poll again.
    const std::vector<Case> cases{
        {"posted with an id", true, Json::object(), Poll::Kind::created, ""},
        {"posted without an id", true, Json{{"odoo_id", nullptr}}, Poll::Kind::pending, ""},
        {"posted with a text id", true, Json{{"odoo_id", "12"}}, Poll::Kind::pending, ""},
        {"discarded with its reason", true, Json{{"status", "discarded"}, {"error", "duplicate phone"}},
         Poll::Kind::failed, "duplicate phone"},
        {"dead without a reason", true, Json{{"status", "dead"}}, Poll::Kind::failed, "rejected_by_server"},
        {"still queued", true, Json{{"status", "queued"}}, Poll::Kind::again, ""},
        {"unknown to the server (404)", false, Json::object(), Poll::Kind::again, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recorded anew for each case, so that an answer set for one id cannot reach another case.
        const QString recorded = serviceMen().record(QStringLiteral("Sami"), QString());
        // The delivery that record started has sent it.
        ASSERT_TRUE(graph().cloudSeams.waitForDeliveries(10000));
        // An id that was never recorded makes the server answer 404, which the poll treats as not
        // there yet and not as a failure.
        const QString id = c.delivered ? recorded : QStringLiteral("never-sent");
        cloud.setAnswerFor(id.toStdString(), c.answer);
        const Poll poll = serviceMen().poll(id);
        EXPECT_EQ(poll.kind, c.kind);
        EXPECT_EQ(poll.error, QString::fromUtf8(c.error));
        if (c.kind == Poll::Kind::created) {
            // Guards the call to back() below, which needs at least one entry. The newest entry
            // belongs to this case's operation.
            ASSERT_FALSE(cloud.erp().empty());
            EXPECT_EQ(poll.erpId, cloud.erp().back().erpId);
        }
        // The operation stays in the log whatever the poll found.
        EXPECT_TRUE(outbox().getByClientOpId(recorded));
    }
}

TEST_F(CloudTillChecks, ADeadRowOrAFailedRequestDecidesWithoutTheServer)
{
    using Poll = ServiceManCreation::Poll;
    const QString id = serviceMen().record(QStringLiteral("Sami"), QString());
    ASSERT_TRUE(graph().cloudSeams.waitForDeliveries(10000));
    // A server error on the status request says nothing about the operation itself, so the poll
    // answers again and not failed.
    cloud.pushFaults("/pos/sync/events/", {CloudDouble::Fault::serverError});
    EXPECT_EQ(serviceMen().poll(id).kind, Poll::Kind::again);

    // Refused when confirmed: the log marks it dead with the reason.
    cloud.setAnswerFor(id.toStdString(), Json{{"status", "rejected"}, {"error", "phone taken"}});
    // The order matters: the answer is set and the clock moved on before confirmPending() asks
    // about the delivered operation. The assertion that follows makes sure the row is dead before
    // the poll is judged by it.
    advance(std::chrono::minutes(5));
    outbox().confirmPending();
    ASSERT_EQ(JsonFields::valueOf(row(id), "status"), "dead");
    const Poll dead = serviceMen().poll(id);
    EXPECT_EQ(dead.kind, Poll::Kind::failed);
    // The reason the server gave on confirming is kept with the row and comes out of the poll
    // unchanged.
    EXPECT_EQ(dead.error, QStringLiteral("phone taken"));

    const QString other = serviceMen().record(QStringLiteral("Omar"), QString());
    graph().machineCredentials.clear();
    // Without machine credentials the server cannot be asked. The operation is neither confirmed
    // nor refused, so the poll reports pending.
    EXPECT_EQ(serviceMen().poll(other).kind, Poll::Kind::pending);
}

TEST_F(CloudTillChecks, TheDeadlineIsTwentySecondsOnTheProgramsClock)
{
    // The deadline itself is already too late: after 19999 ms there is still time, and at exactly
    // 20000 ms there is none.
    const QDateTime started = Clock::now();
    EXPECT_TRUE(ServiceManCreation::beforeDeadline(started));
    advance(std::chrono::milliseconds(19999));
    EXPECT_TRUE(ServiceManCreation::beforeDeadline(started));
    advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(ServiceManCreation::beforeDeadline(started));
}

TEST_F(CloudTillChecks, TheOpenShiftGuardAsksOnlyWhenItMustAndTheStoredAnswerDecides)
{
    // Each case sets the three things the guard can go by: a shift open on this till, the server's
    // answer as last stored, and what a heartbeat returns now.
    struct Case {
        const char* what;
        bool shiftOpen;
        // An empty text differs from none: it records that the server was heard and reported no
        // open shift.
        std::optional<const char*> stored;     // none: never heard from the server
        std::optional<const char*> heartbeat;  // none: the heartbeat fails
        bool asks;
        // The shift to report as open on the server, or none when nothing stands in the way.
        std::optional<QString> openOnServer;
    };
    // A heartbeat is sent when nothing was ever stored, or when a shift is stored as open and none
    // is open here. A fresh answer replaces the stored one, so session-4 is dropped once the
    // server says null. If the heartbeat fails, the stored answer stands: session-4 is still
    // reported, while never heard gives none.
    const std::vector<Case> cases{
        {"a shift open here, the server reports one", true, "session-9", R"({"open_shift_ref":"session-9"})", false,
         std::nullopt},
        {"heard, none open", false, "", R"({"open_shift_ref":"session-9"})", false, std::nullopt},
        {"never heard, unreachable", false, std::nullopt, std::nullopt, true, std::nullopt},
        {"never heard, one open", false, std::nullopt, R"({"open_shift_ref":"session-4"})", true,
         QStringLiteral("session-4")},
        {"one stored, now closed", false, "session-4", R"({"open_shift_ref":null})", true, std::nullopt},
        {"one stored, unreachable", false, "session-4", std::nullopt, true, QStringLiteral("session-4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shiftOpen) openShift();
        if (c.stored)
            store().setMigrationState(PosCloudSyncCoordinator::kServerOpenShiftKey, QString::fromUtf8(*c.stored));
        if (c.heartbeat)
            cloud.answer("/pos/heartbeat", 200, *c.heartbeat);
        else
            cloud.answer("/pos/heartbeat", 500, "{}");
        // The double's request list keeps growing across the cases, so only a rise during this
        // call shows that the guard asked.
        const std::size_t before = cloud.requestsTo("/pos/heartbeat").size();
        EXPECT_EQ(graph().openShiftGuard.openShiftOnServer(QStringLiteral("1.2.3")), c.openOnServer);
        EXPECT_EQ(cloud.requestsTo("/pos/heartbeat").size() > before, c.asks);
        // Closes this case's shift; left open, it would keep the guard from asking in the cases
        // that follow.
        if (c.shiftOpen) {
            const auto shift = graph().posSessions.getCurrentSession();
            graph().posSessions.updateSession(*shift->id, shift->copyWith({.state = QStringLiteral("closed")}));
        }
        // Back to "never heard", because the call above may have stored a new answer even where
        // the case began without one.
        store().appDb().deleteMigrationState(PosCloudSyncCoordinator::kServerOpenShiftKey);
    }
    // With no credentials even a stored open shift is not reported.
    graph().machineCredentials.clear();
    store().setMigrationState(PosCloudSyncCoordinator::kServerOpenShiftKey, QStringLiteral("session-4"));
    EXPECT_EQ(graph().openShiftGuard.openShiftOnServer(QStringLiteral("1.2.3")), std::nullopt);
}

TEST_F(CloudTillChecks, TheTillsNamesFallBackInTurn)
{
    // The store name is taken from the branch, then the company, then the business name in the
    // settings. The terminal name is the host name, or is built from the terminal's id when the
    // host name is blank.
    struct Case {
        const char* what;
        const char* branch;
        const char* company;  // empty: none stored
        const char* host;
        const char* storeName;
        bool terminalFromId;
    };
    // The order counts: a stored company is not removed between the cases, so the one that needs
    // none has to come first.
    const std::vector<Case> cases{
        {"no branch name, no company", "", "", "  ", "Corner Shop", true},
        {"an empty branch name", "", "Acme Ltd", "till-2", "Acme Ltd", false},
        {"the enrolled branch", "Main Street", "Acme Ltd", "till-2", "Main Street", false},
    };
    graph().settings.setBusinessName(QStringLiteral("Corner Shop"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        graph().machineCredentials.save(QStringLiteral("branch-7"), QString::fromUtf8(c.branch),
                                        QString::fromStdString(cloud.token()), QStringLiteral("acme"));
        // An empty text skips the save, so no company with an empty name is ever stored.
        if (*c.company) {
            OdooCompanyProfile company;
            company.name = QString::fromUtf8(c.company);
            graph().settings.setServerCompany(company);
        }
        const QString host = QString::fromUtf8(c.host);
        // Built by hand and not taken from the graph, so that each case can supply its own host
        // name through the callback.
        CloudTillFacts facts(store(), graph().posSessions, graph().settings, graph().machineCredentials,
                             [host] { return host; });
        const PosTerminalIdentity identity = facts.readTerminalIdentity(QStringLiteral("mona@shop.com"));
        EXPECT_EQ(identity.storeName, QString::fromUtf8(c.storeName));
        // A host name of two blanks counts as missing, which gives "Terminal " and the first eight
        // characters of the terminal id.
        EXPECT_EQ(identity.terminalName,
                  c.terminalFromId ? QStringLiteral("Terminal ") + store().branch().terminalId().left(8) : host);
        EXPECT_EQ(identity.signedInEmail, QStringLiteral("mona@shop.com"));
    }
}

TEST_F(CloudTillChecks, TheOpenShiftSummaryHasItsFiguresOrIsNone)
{
    // Without an open shift there is no summary at all, rather than one filled with zeros.
    EXPECT_FALSE(graph().tillFacts.readOpenShiftSummary());
    openShift();
    const auto summary = graph().tillFacts.readOpenShiftSummary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->openedBy, QStringLiteral("Mona"));
    EXPECT_EQ(summary->openedAt, Clock::now());
    // The shift was opened a moment ago with no orders, so both counts must be present and zero.
    EXPECT_EQ(summary->paidOrders, 0);
    EXPECT_EQ(summary->draftOrders, 0);
    EXPECT_EQ(summary->currencySymbol, graph().settings.getCurrencySymbol());
}
