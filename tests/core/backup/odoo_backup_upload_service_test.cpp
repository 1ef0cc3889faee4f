/*
 * Sends a backup archive to a scripted HTTP server through the upload service and checks the
 * request, the JSON result and the log lines. The fixture writes one archive and stores a working
 * switch, address and key; a test then breaks or replaces what it is about. The service and the
 * tests share one preferences store, so a value written straight into the store takes effect at
 * the next upload. The server's answer has to be scripted before the upload starts, because the
 * upload call returns the finished result.
 */
#include "core/backup/odoo_backup_upload_service.h"
#include "core/backup/business_stats_service.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/data/record_tables.h"
#include "core/settings/settings_service.h"
#include "support/log_capture.h"
#include "support/scripted_http_server.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The log check searches for the middle part of this text, so a changed key needs the same change
// there, or the check passes without proving anything.
const char* const kKey = "upload-key-s3cr3t";

// Orders and shifts for the statistics sent with the upload: none.
class NoTables : public RecordTables {
public:
    // Every table reads as empty, which is why the metadata test can expect an order total of 0.
    std::vector<Json> readTable(const std::string&) override { return {}; }
    void writeTable(const std::string&, const std::vector<Json>&) override {}
    QString dataFolder() const override { return {}; }
    std::optional<QString> migrationState(const QString&) override { return std::nullopt; }
    void setMigrationState(const QString&, const QString&) override {}
};

// Members are built in the order they are declared, and later ones are made from earlier ones: the
// folder comes before the preferences and the archive path, and the stores before the services.
// Reordering them would hand out objects that are not yet constructed.
struct UploadTest : ::testing::Test {
    TempDataFolder home;
    SecureStore secureStore;
    PreferencesStore preferences{home.filePath(QStringLiteral("config/preferences.json")), secureStore};
    NoTables tables;
    SettingsService settings{preferences};
    BusinessStatsService stats{tables, settings};
    // Two seconds bound an ordinary upload here; the time-out test builds its own service with a
    // shorter limit.
    OdooBackupUploadService service{preferences, stats, 2s};
    ScriptedHttpServer server;  // the backup server
    QString archive = home.filePath(QStringLiteral("backup_20250314_093005.zip"));
    QByteArray archiveBytes;
    BackupInfo info;

    void SetUp() override
    {
        // Not a multiple of the encoder's piece size, and every byte value.
        for (int i = 0; i < 200'001; ++i) archiveBytes.append(static_cast<char>(i % 251));
        // A fatal failure in SetUp keeps the test body from running, so no test uploads a file
        // that was not written.
        ASSERT_TRUE(TestFiles::write(archive, archiveBytes));
        info.fileName = QStringLiteral("backup_20250314_093005.zip");
        // The size is taken from the bytes themselves, since the metadata test compares the
        // reported file size with them.
        info.fileSizeBytes = archiveBytes.size();
        info.tablesCount = 5;
        info.imagesCount = 2;
        configure();
    }
    // An upload switched on, to the test server, with a key.
    void configure()
    {
        // These three settings are all that an upload needs. The no-request test calls this again
        // after each case to put back whatever the case removed.
        service.setUploadEnabled(true);
        service.setOdooUrl(server.baseUrl());
        service.setUploadKey(QString::fromLatin1(kKey));
    }
};

struct AnswerCase {
    const char* label;
    int status;
    std::string answer;
    bool success;
    const char* message;  // the whole message, or its start when it ends in ": "
    // Compared only for successful rows. A null here matches both a null id and an absent one,
    // because the lookup falls back to a null value.
    Json backupId;
};

TEST_F(UploadTest, ServerAnswersBecomeResultMaps)
{
    // The status alone does not decide. A 200 with success given as the text "yes" is still a
    // refusal, since only a real true counts, and "[1,2]" is valid JSON but not an object, so it
    // ends as a failed upload just like the HTML page.
    const std::vector<AnswerCase> cases = {
        {"accepted", 200, R"({"success":true,"message":"Stored","backup_id":7})", true, "Stored", 7},
        {"created, bare", 201, R"({"success":true})", true, "Backup uploaded successfully", nullptr},
        {"refused with error", 200, R"({"success":false,"error":"Disk full"})", false, "Disk full", {}},
        {"refused bare", 200, R"({"success":"yes"})", false, "Unknown error", {}},
        {"server error", 500, "boom", false, "Server returned status 500: boom", {}},
        {"not JSON", 200, "<html>", false, "Upload failed: ", {}},
        {"JSON array", 200, "[1,2]", false, "Upload failed: ", {}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.label);
        server.answer(c.status, c.answer);
        // A new capture for each case ties the lines checked below to that case's upload.
        const LogCapture log;
        const Json result = service.uploadBackup(info, archive);

        EXPECT_EQ(result["success"], c.success);
        const std::string message = result.value("message", "");
        const std::string expected = c.message;
        // The text after such a prefix is left open, but it must exist: "Upload failed: " has 15
        // characters, so a message of exactly 15 fails for giving no reason.
        if (expected.ends_with(": ")) {
            EXPECT_TRUE(message.starts_with(expected) && message.size() > expected.size()) << message;
        } else {
            EXPECT_EQ(message, expected);
        }
        if (c.success) {
            EXPECT_EQ(result.value("backup_id", Json()), c.backupId);
        }
        // This runs for accepted, refused and unreadable answers alike, so the key must stay out
        // of the log on each of those paths.
        for (const QString& line : log.lines())
            EXPECT_FALSE(line.contains(QLatin1String("s3cr3t"))) << line.toStdString();
    }
}

TEST_F(UploadTest, RequestCarriesTheStreamedArchiveAndMetadata)
{
    // The program's version, as the program sets it, without its build number.
    const QString formerVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5.1+9"));
    // The version belongs to the whole process. The guard puts it back even when the ASSERT below
    // leaves the test early, so later tests do not see 2.5.1+9.
    const auto restore = qScopeGuard([&] { QCoreApplication::setApplicationVersion(formerVersion); });
    server.answer(200, R"({"success":true})");
    // The trailing slash is stored on purpose: the upload path is joined on as it is, which gives
    // the double slash expected in the path below.
    preferences.setString(QStringLiteral("odoo_backup_url"), server.baseUrl() + QStringLiteral("/"));

    ASSERT_EQ(service.uploadBackup(info, archive)["success"], true);

    EXPECT_EQ(server.lastPath(), "//api/pos/backup/upload");
    EXPECT_EQ(server.lastContentType(), "application/json; charset=utf-8");
    const Json body = Json::parse(server.lastBody());
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items()) keys.push_back(key);
    // The list is compared in order, so a field that is added, dropped or moved in the request has
    // to be changed here too.
    EXPECT_EQ(keys, (std::vector<std::string>{"upload_key", "device_id", "backup_filename", "backup_file", "metadata",
                                              "tables_count", "images_count"}));
    EXPECT_EQ(body["upload_key"], kKey);
    EXPECT_EQ(body["device_id"], service.getDeviceId().toStdString());
    EXPECT_EQ(body["backup_filename"], "backup_20250314_093005.zip");
    // Decoding stops at the first invalid character instead of skipping it, so a bad join between
    // encoded pieces shows up as a mismatch with the archive.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(body["backup_file"].get<std::string>()),
                                     QByteArray::AbortOnBase64DecodingErrors),
              archiveBytes);
    EXPECT_EQ(body["tables_count"], 5);
    EXPECT_EQ(body["images_count"], 2);

    // The metadata travels as a string that itself holds JSON, hence the second parse.
    const Json meta = Json::parse(body["metadata"].get<std::string>());
    std::vector<std::string> metaKeys;
    for (const auto& [key, value] : meta.items()) metaKeys.push_back(key);
    EXPECT_EQ(metaKeys, (std::vector<std::string>{"file_size",           "platform",        "os_version",
                                                  "app_version",         "device_locale",   "company_name",
                                                  "company_address",     "company_phone",   "company_email",
                                                  "company_city",        "company_country", "currency",
                                                  "tax_number",          "total_orders",    "orders_today",
                                                  "orders_this_month",   "total_revenue",   "revenue_today",
                                                  "revenue_this_month",  "paid_orders",     "draft_orders",
                                                  "average_order_value", "total_sessions",  "sessions_today",
                                                  "active_sessions",     "closed_sessions"}));
    EXPECT_EQ(meta["file_size"], archiveBytes.size());
    EXPECT_EQ(meta["app_version"], "2.5.1");
    EXPECT_EQ(meta["company_name"], "Vaxel POS");
    EXPECT_EQ(meta["total_orders"], 0);
}

TEST_F(UploadTest, StalledServerFailsAfterTheTimeOut)
{
    // It uses the fixture's preferences, so the address and key are already set and only the time
    // limit differs.
    OdooBackupUploadService quick(preferences, stats, 300ms);
    // The scripted answer would be a success, so the failure expected below can only come from the
    // stall.
    server.answer(200, R"({"success":true})");
    server.setStall(true);
    QElapsedTimer timer;
    timer.start();

    const Json result = quick.uploadBackup(info, archive);

    EXPECT_EQ(result["success"], false);
    EXPECT_TRUE(result.value("message", "").starts_with("Upload failed: ")) << result.dump();
    // The bound is far above 300 ms to allow for a slow machine, yet still catches an upload that
    // ignores its limit.
    EXPECT_LT(timer.elapsed(), 5000);
}

struct NoRequestCase {
    const char* label;
    std::function<void(UploadTest&)> setUp;
    const char* message;
    // True only when the switch is off. A missing key or address is a real failure, and the result
    // then may leave the field out, which reads as false.
    bool skipped;
};

TEST_F(UploadTest, NothingIsSentWithoutSwitchKeyOrSafeAddress)
{
    const std::vector<NoRequestCase> cases = {
        {"switched off", [](UploadTest& t) { t.service.setUploadEnabled(false); }, "Backup upload is disabled", true},
        {"never switched on", [](UploadTest& t) { t.preferences.remove(QStringLiteral("enable_backup_upload")); },
         "Backup upload is disabled", true},
        {"no address stored", [](UploadTest& t) { t.preferences.remove(QStringLiteral("odoo_backup_url")); },
         "Odoo server URL not configured", false},
        {"no key", [](UploadTest& t) { t.preferences.remove(QStringLiteral("odoo_upload_key")); },
         "Backup upload key not configured", false},
        {"empty key", [](UploadTest& t) { t.service.setUploadKey(QString()); }, "Backup upload key not configured",
         false},
        {"empty address", [](UploadTest& t) { t.preferences.setString(QStringLiteral("odoo_backup_url"), QString()); },
         "Odoo server URL not configured", false},
        {"plain http to another computer",
         [](UploadTest& t) {
             // The message is compared whole, so it has to name the full endpoint and not just the
             // stored address.
             t.preferences.setString(QStringLiteral("odoo_backup_url"),
                                     QStringLiteral("http://backup.example.com:8081"));
         },
         "Upload failed: backups are only uploaded to an https address (plain http only to this computer): "
         "http://backup.example.com:8081/api/pos/backup/upload",
         false},
    };
    for (const NoRequestCase& c : cases) {
        SCOPED_TRACE(c.label);
        c.setUp(*this);
        const Json result = service.uploadBackup(info, archive);
        EXPECT_EQ(result["success"], false);
        EXPECT_EQ(result.value("message", ""), std::string(c.message));
        EXPECT_EQ(result.value("skipped", false), c.skipped);
        // The count is never reset between cases, so it must stay at 0 for the whole table.
        EXPECT_EQ(server.requests(), 0);
        configure();
    }
}

TEST_F(UploadTest, DefaultsAndTheStoredDeviceId)
{
    // Separate stores keep the fixture's switch, address and key out of this test, which needs a
    // till where nothing was set.
    SecureStore secrets(SecureStore::Backend::File, home.filePath(QStringLiteral("other/secrets.json")));
    PreferencesStore empty(home.filePath(QStringLiteral("other/preferences.json")), secrets);
    OdooBackupUploadService fresh(empty, stats);
    // Off, and no server: nothing is ever sent to an address nobody chose.
    EXPECT_FALSE(fresh.isUploadEnabled());
    EXPECT_EQ(fresh.getOdooUrl(), QString());
    EXPECT_EQ(fresh.getUploadKey(), std::nullopt);
    fresh.setUploadKey(QStringLiteral("k"));
    // The address is missing here as well, which alone would be an unskipped failure; skipped
    // being true shows that the switch is looked at first.
    EXPECT_EQ(fresh.uploadBackup(info, archive).value("skipped", false), true);
    // The switch goes both ways.
    fresh.setUploadEnabled(true);
    EXPECT_TRUE(fresh.isUploadEnabled());
    fresh.setUploadEnabled(false);
    EXPECT_FALSE(fresh.isUploadEnabled());

    // The first call creates the id and stores it; the second must return the same one, or the
    // server would see a new device at each upload.
    const QString id = fresh.getDeviceId();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(empty.getString(QStringLiteral("device_unique_id")), id);
    EXPECT_EQ(fresh.getDeviceId(), id);

    // The key is a secret: never in the preferences file.
    EXPECT_FALSE(TestFiles::read(preferences.filePath()).contains(kKey));
    EXPECT_EQ(service.getUploadKey(), QString::fromLatin1(kKey));
}

}  // namespace
