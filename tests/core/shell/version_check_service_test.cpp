/*
 * Runs the version check against a local scripted HTTP server and looks at what it returns, keeps,
 * records and logs. A test scripts an answer, calls checkForUpdates, then reads the service's
 * state, the preferences and the captured log. The recorded time of the last check ties calls
 * together: an unforced check reads it and may skip the request, a successful one rewrites it, a
 * failed one leaves it. Tests that depend on the time fix the shared Clock, and the fixture resets
 * it.
 */
#include "core/shell/version_check_service.h"
#include "core/common/preferences_store.h"
#include "core/common/time.h"
#include "support/log_capture.h"
#include "support/scripted_http_server.h"
#include "support/test_graph.h"

#include <QCoreApplication>
#include <QMap>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The cloud service's version check, answering what the test sets.
struct VersionServer : ScriptedHttpServer {
    VersionServer() : ScriptedHttpServer("/api/v1/versions/check", 200, R"({"update_available":false})") {}
    QString apiUrl() const { return baseUrl() + QStringLiteral("/api/v1"); }
};

class VersionCheck : public ::testing::Test {
protected:
    void SetUp() override { QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2")); }
    void TearDown() override
    {
        // The clock and the link opener are shared by the whole process, not held by the service.
        // An opener left behind would keep references to a finished test's local variables.
        Clock::reset();
        VersionCheckService::setUrlOpener({});
    }

    VersionCheckService::Preferences preferences()
    {
        // A missing key gives nullopt rather than an empty string, which keeps a till that never
        // checked apart from one with a stored value.
        return {[this](const QString& key) -> std::optional<QString> {
                    if (!prefs.contains(key)) return std::nullopt;
                    return prefs.value(key);
                },
                [this](const QString& key, const QString& value) { prefs.insert(key, value); }};
    }

    // The order of these members matters: service is built from remote's address and from
    // functions that use prefs, so both come before it and are destroyed after it.
    VersionServer remote;
    QMap<QString, QString> prefs;
    VersionCheckService service{remote.apiUrl(), preferences(), 300ms};
};

// The link is a bare path here and a full address in kOptional. AnswersOfTheServer uses both to
// check that only the path gets the server's origin put before it, without the /api/v1 of the API
// address.
constexpr const char* kMandatory =
    R"({"update_available":true,"is_mandatory":true,"latest_version":)"
    R"({"version":"2.0.0","download_url":"/downloads/vaxel-2.0.0.zip","release_notes":"Faster till"}})";
constexpr const char* kOptional =
    R"({"update_available":true,"latest_version":)"
    R"({"version":"1.5.0","download_url":"https://example.com/get/1.5.0","release_notes":null}})";

}  // namespace

TEST_F(VersionCheck, AnswersOfTheServer)
{
    struct Case {
        const char* what;
        int status;
        std::string answer;
        bool result;
        bool mandatory;
        std::optional<QString> latest;
        std::optional<QString> link;
        std::optional<QString> notes;
        bool recorded;
        const char* logged;
    };
    const QString origin = remote.baseUrl();
    // A failing answer leaves the whole state at its defaults, even when part of it could be read:
    // with the number 2 as version, update_available was true and the result is still false. The
    // answer over the limit has 1 << 20 = 1048576 filler bytes plus its JSON, so it must pass the
    // limit. The nested one is 130000 bytes, within that limit, and so reaches the depth check
    // instead.
    const std::vector<Case> cases = {
        {"mandatory", 200, kMandatory, true, true, "2.0.0", origin + "/downloads/vaxel-2.0.0.zip", "Faster till", true,
         "   Mandatory: true"},
        {"optional", 200, kOptional, true, false, "1.5.0", "https://example.com/get/1.5.0", std::nullopt, true,
         "   Download: https://example.com/get/1.5.0"},
        {"none", 200, R"({"update_available":false,"is_mandatory":true})", false, true, std::nullopt, std::nullopt,
         std::nullopt, true, "✅ App is up to date"},
        {"mandatory without details", 200, R"({"update_available":true,"is_mandatory":true})", true, true, std::nullopt,
         std::nullopt, std::nullopt, true, "✅ App is up to date"},
        {"wrong value kind", 200, R"({"update_available":"yes"})", false, false, std::nullopt, std::nullopt,
         std::nullopt, false, "❌ Error checking for updates: 'update_available' is not a boolean"},
        {"wrong kind inside latest_version", 200, R"({"update_available":true,"latest_version":{"version":2}})", false,
         false, std::nullopt, std::nullopt, std::nullopt, false, "❌ Error checking for updates: 'version' is not text"},
        {"not json", 200, "<html>", false, false, std::nullopt, std::nullopt, std::nullopt, false,
         "❌ Error checking for updates: The answer is not a JSON object"},
        {"an answer over 1 MB", 200,
         R"({"update_available":true,"is_mandatory":true,"pad":")" + std::string(1 << 20, 'x') + R"("})", false, false,
         std::nullopt, std::nullopt, std::nullopt, false,
         "❌ Error checking for updates: Answer larger than 1048576 bytes"},
        {"nested beyond any answer", 200, std::string(65000, '[') + std::string(65000, ']'), false, false, std::nullopt,
         std::nullopt, std::nullopt, false,
         "❌ Error checking for updates: The answer is not a JSON object: nested more than 512 levels deep"},
        {"server error", 500, R"({"update_available":true,"is_mandatory":true})", false, false, std::nullopt,
         std::nullopt, std::nullopt, false, "❌ Failed to check for updates: 500"},
    };
    for (const auto& c : cases) {
        // Each case gets a service of its own, since a failed check keeps the earlier answer and
        // would show the previous case's state.
        VersionCheckService fresh(remote.apiUrl(), preferences(), 2s);
        prefs.clear();
        remote.answer(c.status, c.answer);
        LogCapture log;
        EXPECT_EQ(fresh.checkForUpdates(true), c.result) << c.what;
        const VersionCheckState state = fresh.state();
        EXPECT_EQ(state.isMandatory, c.mandatory) << c.what;
        EXPECT_EQ(state.latestVersion, c.latest) << c.what;
        EXPECT_EQ(state.downloadUrl, c.link) << c.what;
        EXPECT_EQ(state.releaseNotes, c.notes) << c.what;
        EXPECT_EQ(prefs.contains("last_version_check"), c.recorded) << c.what;
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << c.what << "\n"
                                                               << log.lines().join('\n').toStdString();
    }
}

TEST_F(VersionCheck, SendsItsVersionAndPlatformAsJson)
{
    // The part from the plus sign on is left out of both the request and the log.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2+77"));
    LogCapture log;
    service.checkForUpdates(true);
    EXPECT_EQ(remote.lastBody(), R"({"current_version":"1.4.2","platform":"linux"})");
    EXPECT_EQ(remote.lastContentType(), "application/json");
    EXPECT_TRUE(log.contains(QStringLiteral("📱 Current app version: 1.4.2")));
    EXPECT_TRUE(log.contains(QStringLiteral("📥 Response status: 200")));
}

TEST_F(VersionCheck, TheLogShowsTheStartOfALongAnswer)
{
    // The fixed JSON around the notes is 81 bytes, so the whole answer has 5000 + 81 = 5081 bytes.
    // The state keeps all of the notes; only the logged line is cut, and it ends by telling the
    // full size.
    const std::string notes(5000, 'n');
    remote.answer(
        200, R"({"update_available":true,"latest_version":{"version":"1.5.0","release_notes":")" + notes + R"("}})");
    LogCapture log;
    EXPECT_TRUE(service.checkForUpdates(true));
    EXPECT_EQ(service.state().releaseNotes, QString::fromStdString(notes));
    const QStringList body = log.lines().filter(QStringLiteral("📥 Response body: "));
    ASSERT_EQ(body.size(), 1);
    EXPECT_LT(body[0].size(), 1100);
    EXPECT_TRUE(body[0].endsWith(QStringLiteral("… (%1 bytes in all)").arg(notes.size() + 81)))
        << body[0].toStdString();
}

TEST_F(VersionCheck, AFailedCheckKeepsTheEarlierAnswer)
{
    remote.answer(200, kMandatory);
    ASSERT_TRUE(service.checkForUpdates(true));
    const QString recorded = prefs.value("last_version_check");
    remote.answer(500, "{}");
    // The false speaks of this check only: the update offered earlier stays in the state, so a
    // short outage does not withdraw it. The recorded time stays too, so the failure does not
    // count as the day's check.
    EXPECT_FALSE(service.checkForUpdates(true));
    EXPECT_TRUE(service.state().updateAvailable);
    EXPECT_TRUE(service.state().isMandatory);
    EXPECT_EQ(prefs.value("last_version_check"), recorded);
}

TEST_F(VersionCheck, AStallPastTheTimeOutIsAFailure)
{
    remote.setStall(true);
    LogCapture log;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(service.checkForUpdates(true));
    // The service gives up after its 300 ms; the bound is much wider so that a slow machine does
    // not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Error checking for updates: Request timed out")))
        << log.lines().join('\n').toStdString();
    EXPECT_FALSE(prefs.contains("last_version_check"));
}

TEST_F(VersionCheck, UnforcedChecksAskAtMostOnceIn24Hours)
{
    const QDateTime last = Time::parseIso(QStringLiteral("2025-04-10T08:00:00.000"));
    struct Case {
        const char* what;
        QDateTime now;
        bool asks;
        const char* logged;
    };
    // The boundary is exact: 86340 s is still skipped and 86400 s asks. The logged hours are cut
    // toward zero, so 23 h 59 min reads 23 and a clock set back by 7210 s reads -2, not -3. A last
    // check that lies in the future also counts as too recent.
    const std::vector<Case> cases = {
        {"23 h 59 min later", last.addSecs(23 * 3600 + 59 * 60), false,
         "⏭️ Skipping version check (last check: 23 hours ago)"},
        {"24 h later", last.addSecs(24 * 3600), true, "📤 Checking for updates..."},
        {"clock set back", last.addSecs(-2 * 3600 - 10), false,
         "⏭️ Skipping version check (last check: -2 hours ago)"},
    };
    remote.answer(200, kOptional);
    for (const auto& c : cases) {
        // Set again in each case, because the case that asks replaces it with its own time.
        prefs.insert("last_version_check", Time::toLocalIso(last));
        Clock::setFixed(c.now);
        const int before = remote.requests();
        LogCapture log;
        service.checkForUpdates();
        EXPECT_EQ(remote.requests() - before, c.asks ? 1 : 0) << c.what;
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << c.what;
        // A check that asked records its own time; a skipped one leaves the record.
        EXPECT_EQ(prefs.value("last_version_check"), Time::toLocalIso(c.asks ? c.now : last)) << c.what;
    }

    // A skipped check answers from memory: the earlier answer offered an update.
    prefs.insert("last_version_check", Time::toLocalIso(last));
    // One hour after the last check the request is skipped, and the true comes from the optional
    // update that the 24 h case received.
    Clock::setFixed(last.addSecs(3600));
    EXPECT_TRUE(service.checkForUpdates());

    // A forced check asks whatever was recorded and records its time.
    const int before = remote.requests();
    EXPECT_TRUE(service.checkForUpdates(true));
    EXPECT_EQ(remote.requests(), before + 1);
    EXPECT_EQ(prefs.value("last_version_check"), Time::toLocalIso(last.addSecs(3600)));
}

TEST_F(VersionCheck, AnUnreadableLastCheckFailsUnforcedChecksUntilAForcedOne)
{
    prefs.insert("last_version_check", "not a date");
    LogCapture log;
    // An unreadable time is not treated as never checked: the check fails before it sends
    // anything. A failed check does not rewrite the key, so unforced checks would go on failing
    // until a forced one, which does not depend on the old value, replaces it.
    EXPECT_FALSE(service.checkForUpdates());
    EXPECT_EQ(remote.requests(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Error checking for updates: ")));
    service.checkForUpdates(true);
    EXPECT_TRUE(Time::parseIso(prefs.value("last_version_check")).isValid());
}

TEST_F(VersionCheck, DownloadOpensOnlyWebLinks)
{
    std::vector<QUrl> opened;
    VersionCheckService::setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    LogCapture log;
    EXPECT_FALSE(service.downloadUpdate());
    EXPECT_TRUE(log.contains(QStringLiteral("❌ No download URL available")));

    remote.answer(200, kMandatory);
    service.checkForUpdates(true);
    EXPECT_TRUE(service.downloadUpdate());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), remote.baseUrl() + "/downloads/vaxel-2.0.0.zip");

    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "vaxel-pos://install", "ftp://x/y"}) {
        remote.answer(200,
                      std::string(R"({"update_available":true,"latest_version":{"download_url":")") + link + R"("}})");
        service.checkForUpdates(true);
        // The link is kept in the state as the server sent it; its scheme is judged only when it
        // is to be opened. The list of opened links stays at one entry, so a refused link never
        // reaches the opener.
        EXPECT_EQ(service.state().downloadUrl, QString::fromUtf8(link));
        EXPECT_FALSE(service.downloadUpdate()) << link;
    }
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Cannot launch download URL")));
}

TEST_F(VersionCheck, TheSharedPreferencesStoreHoldsTheLastCheck)
{
    TestGraph<CommonServices> graph;
    PreferencesStore& preferences = graph.preferences;
    const QDateTime now = Time::parseIso(QStringLiteral("2025-04-10T08:00:00.000"));
    Clock::setFixed(now);
    VersionCheckService shared(remote.apiUrl(), VersionCheckService::preferencesOf(preferences), 2s);
    // The server's default answer offers no update, hence false, but the check itself succeeded
    // and its time is recorded.
    ASSERT_FALSE(shared.checkForUpdates(true));
    EXPECT_EQ(preferences.getString("last_version_check"), Time::toLocalIso(now));

    // Read back by the next unforced check, which then asks nothing.
    const int before = remote.requests();
    Clock::setFixed(now.addSecs(3600));
    shared.checkForUpdates();
    EXPECT_EQ(remote.requests(), before);

    // A value of another kind fails the unforced check.
    preferences.setInt("last_version_check", 5);
    LogCapture log;
    EXPECT_FALSE(shared.checkForUpdates());
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Error checking for updates: ")));
}

TEST_F(VersionCheck, PlainHttpToAnotherComputerIsRefusedBeforeAnyRequest)
{
    // What the answer names is downloaded: it comes over https, or from this computer.
    VersionCheckService elsewhere(QStringLiteral("http://192.0.2.7/api/v1"), preferences(), 5s);
    LogCapture log;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(elsewhere.checkForUpdates(true));
    // A connection attempt could wait for the 5 s time-out; ending within 2 s shows that the
    // address was turned down before connecting. The refusal counts as a failed check, so no time
    // is recorded.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 2s);
    EXPECT_TRUE(
        log.contains(QStringLiteral("❌ Error checking for updates: The cloud service is reached only over "
                                    "https (plain http only to this computer): http://192.0.2.7/api/v1")))
        << log.lines().join('\n').toStdString();
    EXPECT_FALSE(prefs.contains("last_version_check"));
}
