/*
 * Exercises the cashier sign-in against a scripted cloud: a login reply becomes a local user
 * account, a current user and a cashier session, and the tests read all three back.
 * applyCashierIdentity takes a reply in one call, while login verifies the credentials and signIn
 * then enters the account. Offline, login answers from what the last online sign-in left behind.
 * The remaining tests cover the display name derived from a reply and the cashier remembered in
 * the preferences. Several tests loop over cases on one store, so they log out and empty the user
 * table between rounds.
 */
#include "core/cloud_seams/pos_remembered_cashier.h"
#include "core/cloud_sync/cloud_cashier_services.h"
#include "core/cloud_sync/pos_cloud_exception.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/shifts/pos_session.h"
#include "core/users/password_hasher.h"
#include "sync_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// The accessors all reach into one object graph, so a sign-in made through identity() shows up in
// users() and session() without any further wiring.
class CloudCashier : public SyncFixtureOf<CloudCashierServices> {
protected:
    CashierIdentityService& identity() { return graph().cashierIdentity; }
    UserService& users() { return graph().users; }
    CashierSession& session() { return graph().cashierSession; }

    // A local account as an earlier cloud sign-in (cloudId) or a local admin
    // (no cloudId) left it.
    int storedAccount(const QString& email, const RightsMap& rights, bool admin, std::optional<QString> cloudId)
    {
        // The email doubles as the user name, which is what the sign-in looks an account up by.
        // Active is left at its default, so a test that needs a deactivated account has to update
        // it afterwards.
        User user;
        user.username = email;
        user.email = email;
        user.name = QStringLiteral("Stored Name");
        // No test learns this password. One that wants to try a known password on such an account
        // has to write it with updateVerifiedUser first.
        user.password = PasswordHasher::randomPassword();
        user.isAdmin = admin;
        user.accessRights = rights;
        user.cloudUserId = std::move(cloudId);
        return users().createVerifiedUser(user);
    }
    // The user store refuses to demote the last active administrator, so a case that demotes
    // someone needs this second one in place. It has no cloud id and another user name, so the
    // sign-in under test does not touch it.
    int anotherAdmin() { return storedAccount(QStringLiteral("owner@shop.com"), {}, true, std::nullopt); }
};

}  // namespace

TEST_F(CloudCashier, TheRightsAreTheDefaultsThenTheStoredThenTheCloudsTen)
{
    // One sign-in per case: what was stored before, what the cloud replies, and what the account
    // must look like afterwards.
    struct Case {
        const char* what;
        // The account before the sign-in, when there is one (made by the cloud as u-1).
        std::optional<RightsMap> stored;
        // Read only when stored is set; a first sign-in ignores it.
        bool storedAdmin;
        Json reply;
        QString name;
        bool admin;
        // Only the keys listed here are checked, so a right left out of a case is simply not
        // asserted.
        std::map<QString, bool> rights;
    };
    // The mixed case matters: the name derived from it must keep its capitals (Sara.K), while the
    // account has to be found under the lower-case spelling.
    const Json sara{{"email", "Sara.K@shop.com"}, {"user_id", "u-1"}};
    // The reply is taken by value, so each case gets its own copy and sara stays as declared.
    // Calls nest to set several keys.
    auto with = [](Json reply, const char* key, Json value) {
        reply[key] = std::move(value);
        return reply;
    };
    // In the fourth case the three layers meet. The account holds analytics.view and refund, and
    // the reply sends only can_cash_in. analytics.view stays because the cloud's reply does not
    // govern it, pos.access comes from the defaults, cash_in turns on from the reply, and refund
    // drops to false because the reply leaves can_refund out.
    const std::vector<Case> cases{
        {"first sign-in, no display name",
         std::nullopt,
         false,
         with(sara, "can_refund", true),
         "Sara.K",
         false,
         {{"pos.access", true},
          {"pos_open_session", true},
          {"inventory.access", true},
          {"pos.operations.refund", true},
          {"pos.operations.change_price", false},
          {"system.settings", false},
          {"settings.view", false},
          {"settings", false}}},
        {"first sign-in as administrator",
         std::nullopt,
         false,
         with(with(sara, "is_admin", true), "display_name", "  Sara K  "),
         "Sara K",
         true,
         {{"settings.full_access", true}, {"users_management", true}, {"settings", true}}},
        {"\"true\" and 1 grant nothing",
         std::nullopt,
         false,
         with(with(with(sara, "can_refund", "true"), "can_discount", 1), "is_admin", "true"),
         "Sara.K",
         false,
         {{"pos.operations.refund", false}, {"pos.operations.apply_discount", false}, {"settings", false}}},
        {"a right turned off locally stays off, a stored one stays on",
         RightsMap{{"pos.session.open", false}, {"analytics.view", true}, {"pos.operations.refund", true}},
         false,
         with(sara, "can_cash_in", true),
         "Stored Name",
         false,
         {{"pos.session.open", false},
          {"analytics.view", true},
          {"pos.access", true},
          {"pos.operations.refund", false},
          {"pos.operations.cash_in", true}}},
        {"a sent display name renames",
         RightsMap{},
         false,
         with(sara, "display_name", "Sara Khalil"),
         "Sara Khalil",
         false,
         {{"pos.access", true}}},
        {"demoted in the cloud",
         RightsMap{{"settings", true}, {"users_management", true}},
         true,
         with(sara, "is_admin", false),
         "Stored Name",
         false,
         {{"settings", false},
          {"users_management", false},
          {"settings.full_access", false},
          {"settings.users_management", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<int> id;
        if (c.stored) {
            // Without a second administrator the "demoted in the cloud" case would be refused by
            // the user store instead of going through.
            anotherAdmin();
            id = storedAccount(QStringLiteral("sara.k@shop.com"), *c.stored, c.storedAdmin, QStringLiteral("u-1"));
        }
        ASSERT_TRUE(identity().applyCashierIdentity(c.reply));
        // Dereferenced unchecked, so this relies on the sign-in having stored an account. For a
        // first sign-in the user name is saved with capitals, and this lower-case lookup must
        // still find it.
        const User user = *users().getUserByUsername(QStringLiteral("sara.k@shop.com"));
        // The same id proves that the existing account was updated and no second one was made
        // beside it.
        if (id) {
            EXPECT_EQ(user.id, id);
        }
        // The stored user name is kept; a new one is the reply's exactly.
        EXPECT_EQ(user.username, c.stored ? QStringLiteral("sara.k@shop.com") : QStringLiteral("Sara.K@shop.com"));
        EXPECT_EQ(user.name, c.name);
        EXPECT_EQ(user.isAdmin, c.admin);
        EXPECT_EQ(user.cloudUserId, QStringLiteral("u-1"));
        EXPECT_TRUE(PasswordHasher::isHashed(user.password));
        for (const auto& [key, granted] : c.rights)
            EXPECT_EQ(user.accessRights.granted(key), granted) << key.toStdString();
        EXPECT_EQ(users().currentUser()->id, user.id);
        EXPECT_EQ(session().userId, QStringLiteral("u-1"));
        // The session carries the email as the reply spelled it, even where the account keeps its
        // older lower-case user name.
        EXPECT_EQ(session().email, QString::fromStdString(c.reply["email"].get<std::string>()));

        // Logging out must clear the cashier session as well as the current user.
        users().logout();
        EXPECT_FALSE(session().userId);
        // updateTable stores whatever the callback returns, so an empty list removes every
        // account. The next case then starts with no u-1 and no spare administrator.
        store().updateTable(UserService::kTable, [](std::vector<Json>) { return std::vector<Json>(); });
    }
}

TEST_F(CloudCashier, ADemotionTheUserStoreRefusesFailsTheSignInWithItsMessage)
{
    // The only administrator in the store, as anotherAdmin() is not called here. That makes the
    // demotion in the reply one the store has to refuse.
    storedAccount(QStringLiteral("sara@shop.com"), {}, true, QStringLiteral("u-1"));
    const Json reply{{"email", "sara@shop.com"}, {"user_id", "u-1"}, {"is_admin", false}};
    try {
        identity().applyCashierIdentity(reply);
        // Reached only if nothing was thrown. FAIL records the failure and returns, so the checks
        // after the catch are skipped.
        FAIL() << "the demotion went through";
    } catch (const std::exception& e) {
        EXPECT_EQ(PosError::messageOf(e),
                  QStringLiteral("Cannot remove administrator rights from the last active administrator"));
    }
    // The refusal leaves nothing half done: the account is still an administrator, and neither a
    // current user nor a cashier session exists.
    EXPECT_TRUE(users().getUserByUsername(QStringLiteral("sara@shop.com"))->isAdmin);
    EXPECT_FALSE(users().currentUser());
    EXPECT_FALSE(session().userId);
}

TEST_F(CloudCashier, AnAccountTheCloudDidNotMakeIsNotTakenOver)
{
    const struct {
        const char* what;
        std::optional<QString> cloudId;
        bool active;
    } cases[] = {
        {"a local account of that name", std::nullopt, true},
        {"another cloud person's account", QStringLiteral("u-2"), true},
        {"the person's account, deactivated", QStringLiteral("u-1"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int id =
            storedAccount(QStringLiteral("boss@shop.com"), RightsMap{{"pos.access", false}}, false, c.cloudId);
        if (!c.active) {
            // Changed on a full copy of the stored user, so the update alters the active flag and
            // leaves the other fields as they were.
            User off = *users().getUserById(id);
            off.isActive = false;
            ASSERT_TRUE(users().updateVerifiedUser(id, off));
        }
        // The capitals make the reply match the stored name only when case is ignored. The refusal
        // comes back as false, not as an exception.
        EXPECT_FALSE(identity().applyCashierIdentity(
            Json{{"email", "BOSS@shop.com"}, {"user_id", "u-1"}, {"is_admin", true}, {"display_name", "Boss"}}));
        // Someone else's account is left as it was; the person's own is
        // brought up to date, then refused at the sign-in.
        const User after = *users().getUserById(id);
        // In this table the inactive account is also the only one with the matching cloud id, so
        // !c.active stands for "the person's own". There the administrator flag and the new name
        // are written although the sign-in fails; in the other two cases both stay as stored.
        EXPECT_EQ(after.isAdmin, !c.active);
        EXPECT_EQ(after.name, c.active ? QStringLiteral("Stored Name") : QStringLiteral("Boss"));
        EXPECT_EQ(after.cloudUserId, c.cloudId);
        EXPECT_FALSE(users().currentUser());
        EXPECT_FALSE(session().userId);
        store().updateTable(UserService::kTable, [](std::vector<Json>) { return std::vector<Json>(); });
    }
}

TEST_F(CloudCashier, AnUnreadableReplyFailsBeforeAnythingIsStored)
{
    // In order: no email, a user id that is a number, an employee id that is a number, and a reply
    // that is not an object at all.
    const Json cases[] = {
        Json{{"user_id", "u-1"}},
        Json{{"email", "a@shop.com"}, {"user_id", 7}},
        Json{{"email", "a@shop.com"}, {"user_id", "u-1"}, {"employee_id", 9}},
        Json::array(),
    };
    for (const Json& reply : cases) EXPECT_THROW(identity().applyCashierIdentity(reply), PosError) << reply.dump();
    // Two of the bad replies carry this valid email, so an account would be found here if one had
    // been written before the whole reply was checked.
    EXPECT_FALSE(users().getUserByUsername(QStringLiteral("a@shop.com")));

    // A null employee_id is accepted and means none, unlike the number 9 above, which makes the
    // reply unreadable.
    ASSERT_TRUE(
        identity().applyCashierIdentity(Json{{"email", "a@shop.com"}, {"user_id", "u-1"}, {"employee_id", nullptr}}));
    EXPECT_FALSE(session().employeeId);
    // Signing in again without a logout replaces the session's employee id, here from none to e-4.
    ASSERT_TRUE(
        identity().applyCashierIdentity(Json{{"email", "a@shop.com"}, {"user_id", "u-1"}, {"employee_id", "e-4"}}));
    EXPECT_EQ(session().employeeId, QStringLiteral("e-4"));
}

TEST_F(CloudCashier, TheDisplayNameFallsBackToTheEmail)
{
    // A usable display_name wins after trimming. Otherwise the name is the part of the email
    // before the first @, so "a@b@c" gives "a". Where that part is empty ("@shop.com") or there is
    // no @ ("nour"), the whole email is used. A number counts as no name, and so does a text of
    // only direction marks and blanks.
    const struct {
        Json reply;
        const char* email;
        const char* name;
    } cases[] = {
        {Json::object(), "Nour.A@shop.com", "Nour.A"},
        {Json::object(), "@shop.com", "@shop.com"},
        {Json::object(), "nour", "nour"},
        {Json::object(), "a@b@c", "a"},
        {Json{{"display_name", "   "}}, "nour@shop.com", "nour"},
        {Json{{"display_name", 5}}, "nour@shop.com", "nour"},
        {Json{{"display_name", " Nour "}}, "nour@shop.com", "Nour"},
        // Printed on receipts: in the direction of its own letters.
        {Json{{"display_name", "\u202eNour\u202c \u2067A\u2069"}}, "nour@shop.com", "Nour A"},
        {Json{{"display_name", "\u200f\u202e "}}, "nour@shop.com", "nour"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CashierIdentity::displayName(c.reply, QString::fromUtf8(c.email)), QString::fromUtf8(c.name))
            << c.email;
    }
}

TEST_F(CloudCashier, TheLoginAsksTheCloudWithTheMachineToken)
{
    // The scripted reply stays in force for later calls to this path until another answer replaces
    // it.
    cloud.answer("/pos/cashier/login", 200, R"({"email":"nour@shop.com","user_id":"u-5","can_refund":true})");
    const auto login = identity().login(QStringLiteral("nour@shop.com"), QStringLiteral(" pass word "));
    ASSERT_EQ(login.kind, CashierIdentityService::Login::Kind::verified);
    const auto sent = cloud.requestsTo("/pos/cashier/login");
    ASSERT_EQ(sent.size(), 1u);
    // The blanks at both ends must arrive at the cloud untouched, since they may be part of the
    // password.
    EXPECT_EQ(Json::parse(sent[0].body)["password"], " pass word ");
    EXPECT_EQ(sent[0].authorization, "Bearer " + cloud.token());
    EXPECT_FALSE(users().currentUser());  // stored, not signed in yet
    // The second step: login only hands back the verified cashier, and signIn is what makes the
    // account the current user.
    ASSERT_TRUE(identity().signIn(*login.cashier));
    EXPECT_EQ(users().currentUser()->username, QStringLiteral("nour@shop.com"));
    // An empty password must not open the cloud-made account through the local sign-in.
    EXPECT_FALSE(users().authenticate(QStringLiteral("nour@shop.com"), QString()));

    // A refusal by the cloud is thrown, whereas a till without machine credentials gets an
    // ordinary result of kind notEnrolled, as checked below.
    cloud.answer("/pos/cashier/login", 401, R"({"error":"invalid_credentials"})");
    EXPECT_THROW(identity().login(QStringLiteral("nour@shop.com"), QStringLiteral("wrong")), PosError);
    graph().machineCredentials.clear();
    EXPECT_EQ(identity().login(QStringLiteral("nour@shop.com"), QStringLiteral("x")).kind,
              CashierIdentityService::Login::Kind::notEnrolled);
}

TEST_F(CloudCashier, WhileTheCloudCannotBeReachedTheAccountTheLastOnlineSignInLeftSignsTheCashierInOffline)
{
    using Kind = CashierIdentityService::Login::Kind;
    // Signs in at the cloud once, which leaves what a later offline sign-in is checked against.
    // The scripted answer is removed afterwards so that each step sets its own. A failing ASSERT
    // in here returns from the lambda only, not from the test.
    const auto onlineSignIn = [&](const QString& password) {
        cloud.answer("/pos/cashier/login", 200,
                     R"({"email":"nour@shop.com","user_id":"u-5","employee_id":"e-5","can_refund":true})");
        const auto login = identity().login(QStringLiteral("nour@shop.com"), password);
        ASSERT_EQ(login.kind, Kind::verified);
        cloud.clearAnswer("/pos/cashier/login");
    };
    // Folds the outcomes into one text: a message when login throws, a fixed word when it returns.
    // Each expectation can then compare against a single string.
    const auto offlineRefusal = [&](const QString& email, const QString& password) -> std::string {
        try {
            const auto login = identity().login(email, password);
            return login.kind == Kind::verifiedOffline ? "signed in offline" : "another answer";
        } catch (const PosError& e) {
            return e.message().toStdString();
        }
    };
    const std::string refused = CashierIdentityService::kOfflineRefused;
    onlineSignIn(QStringLiteral(" pass word "));
    // The local sign-in never enters the account, whatever the password.
    EXPECT_FALSE(users().authenticate(QStringLiteral("nour@shop.com"), QStringLiteral(" pass word ")));
    storedAccount(QStringLiteral("local@shop.com"), {}, false, std::nullopt);
    User local = *users().getUserByUsername(QStringLiteral("local@shop.com"));
    // The account gets a known password here, so that the offline refusal further down cannot be
    // put down to a wrong password.
    local.password = QStringLiteral("local-pass");
    ASSERT_TRUE(users().updateVerifiedUser(*local.id, local));

    cloud.goDown();
    // Typed with other capitals than at the online sign-in. The account is still found, and the
    // cashier returned carries the stored lower-case email.
    const auto login = identity().login(QStringLiteral("Nour@Shop.com"), QStringLiteral(" pass word "));
    ASSERT_EQ(login.kind, Kind::verifiedOffline);
    ASSERT_TRUE(login.cashier);
    EXPECT_EQ(login.cashier->email, QStringLiteral("nour@shop.com"));
    EXPECT_EQ(login.cashier->userId, QStringLiteral("u-5"));
    EXPECT_EQ(login.cashier->employeeId, QStringLiteral("e-5"));
    // The second argument marks the session as offline; logging out resets that mark.
    ASSERT_TRUE(identity().signIn(*login.cashier, true));
    EXPECT_TRUE(session().offline);
    EXPECT_EQ(session().email, QStringLiteral("nour@shop.com"));
    EXPECT_TRUE(users().hasAccess(QStringLiteral("pos.operations.refund"))) << "the rights the cloud last gave";
    users().logout();
    EXPECT_FALSE(session().offline);

    // The password without its outer blanks is a different password, so it is refused. An unknown
    // user and a local account get the very same message, which does not tell which of them was
    // the reason.
    EXPECT_EQ(offlineRefusal(QStringLiteral("nour@shop.com"), QStringLiteral("pass word")), refused);
    EXPECT_EQ(offlineRefusal(QStringLiteral("sami@shop.com"), QStringLiteral(" pass word ")), refused);
    EXPECT_EQ(offlineRefusal(QStringLiteral("local@shop.com"), QStringLiteral("local-pass")), refused)
        << "never a local account";
    // Guesses are slowed as at the local sign-in.
    for (int i = 0; i < 4; ++i) (void)offlineRefusal(QStringLiteral("sami@shop.com"), QStringLiteral("guess"));
    // The refusal for this name further up counts too: one there and four in the loop make five,
    // and this sixth try is told to wait.
    EXPECT_EQ(offlineRefusal(QStringLiteral("sami@shop.com"), QStringLiteral("guess")),
              "Too many failed sign-ins for this user name. Try again in 1 s.");

    // A refusal at the cloud's last answer stands offline: 401 (wrong
    // password) and 403 (a cashier disabled) alike; so does a deactivation here.
    cloud.comeBack();
    // Each round begins with a successful online sign-in, so the offline one would work again if
    // the cloud's refusal were not remembered.
    for (int status : {401, 403}) {
        SCOPED_TRACE(status);
        onlineSignIn(QStringLiteral(" pass word "));
        cloud.answer("/pos/cashier/login", status, R"({"error":"refused"})");
        EXPECT_THROW(identity().login(QStringLiteral("nour@shop.com"), QStringLiteral(" pass word ")),
                     PosCloudException);
        cloud.goDown();
        EXPECT_EQ(offlineRefusal(QStringLiteral("nour@shop.com"), QStringLiteral(" pass word ")), refused);
        cloud.comeBack();
        cloud.clearAnswer("/pos/cashier/login");
    }
    // Renews what the refusals in the loop took away; from here on only the deactivation can be
    // the reason for an offline refusal.
    onlineSignIn(QStringLiteral(" pass word "));
    User off = *users().getUserByUsername(QStringLiteral("nour@shop.com"));
    off.isActive = false;
    ASSERT_TRUE(users().updateVerifiedUser(*off.id, off));
    cloud.goDown();
    EXPECT_EQ(offlineRefusal(QStringLiteral("nour@shop.com"), QStringLiteral(" pass word ")), refused);
    // Reactivating is enough to make the offline sign-in work again: the 503 case below succeeds
    // with no online sign-in in between.
    off.isActive = true;
    ASSERT_TRUE(users().updateVerifiedUser(*off.id, off));
    cloud.comeBack();

    // A gateway that cannot reach the cloud counts as the cloud unreachable; a server error does not.
    cloud.answer("/pos/cashier/login", 503, R"({"error":"unavailable"})");
    EXPECT_EQ(offlineRefusal(QStringLiteral("nour@shop.com"), QStringLiteral(" pass word ")), "signed in offline");
    // The 500 throws although this password was accepted offline one step earlier, so a server
    // error does not fall back to the stored account.
    cloud.answer("/pos/cashier/login", 500, R"({"error":"boom"})");
    EXPECT_THROW(identity().login(QStringLiteral("nour@shop.com"), QStringLiteral(" pass word ")), PosCloudException);
}

TEST_F(CloudCashier, TheRememberedCashierKeepsOnlyTheEmailAndWhen)
{
    PreferencesStore& preferences = graph().preferences;
    EXPECT_FALSE(PosRememberedCashier::read(preferences));
    PosRememberedCashier::remember(preferences, QStringLiteral("nour@shop.com"));
    const auto remembered = PosRememberedCashier::read(preferences);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->email, QStringLiteral("nour@shop.com"));
    // Exact equality holds because the program's clock does not move between remembering and this
    // check.
    EXPECT_EQ(remembered->lastSignIn, Clock::now());
    PosRememberedCashier::forget(preferences);
    // Both keys have to go, so the store is asked for each one directly and not through read().
    EXPECT_FALSE(preferences.contains(QString::fromLatin1(PosRememberedCashier::kEmailKey)));
    EXPECT_FALSE(preferences.contains(QString::fromLatin1(PosRememberedCashier::kAtKey)));

    // The initial comes from the trimmed name, then from the trimmed email, then falls back to
    // "?". It is upper-cased, also beyond ASCII (é gives É), and it is a whole visible character:
    // the thumb with its skin tone is several code points but stays together.
    const struct {
        const char* name;
        const char* email;
        const char* initial;
    } cases[] = {
        {" nour ", "x@shop.com", "N"}, {"", "  sara@shop.com", "S"}, {"", "", "?"}, {"é", "", "É"},
        {"👍🏽x", "", "👍🏽"},
    };
    for (const auto& c : cases) {
        // The order is email, name, time of the last sign-in, whereas the table above lists the
        // name first.
        const PosRememberedCashier cashier{QString::fromUtf8(c.email), QString::fromUtf8(c.name), std::nullopt};
        EXPECT_EQ(cashier.initial(), QString::fromUtf8(c.initial)) << c.name;
    }
}
