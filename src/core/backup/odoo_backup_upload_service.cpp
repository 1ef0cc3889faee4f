/*
 * Sends one backup archive as a JSON POST and turns the outcome, a thrown std::exception included,
 * into a result object with success and message. uploadBackup asks the switch, then the address
 * and the key, builds the JSON text that stands before and after the archive, and gives both to
 * UploadBody, from which the HTTP client pulls the body piece by piece. The settings are read from
 * the preferences store at each call, so a change counts from the next upload on. The device id is
 * also written there: it is generated at first use and stored.
 */
#include "core/backup/odoo_backup_upload_service.h"

#include "core/backup/business_stats_service.h"
#include "core/common/app_version.h"
#include "core/common/http_client.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/safe_address.h"
#include "core/common/time.h"

#include <QFile>
#include <QLocale>
#include <QSysInfo>
#include <QUrl>
#include <algorithm>

namespace {

#if defined(Q_OS_WIN)
const QString kPlatform = QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
const QString kPlatform = QStringLiteral("macos");
#else
const QString kPlatform = QStringLiteral("linux");
#endif

const QString kEnabledKey = QStringLiteral("enable_backup_upload");
const QString kUrlKey = QStringLiteral("odoo_backup_url");
const QString kUploadKey = QStringLiteral("odoo_upload_key");
const QString kDeviceIdKey = QStringLiteral("device_unique_id");

// Bytes of the archive encoded per piece: a multiple of 3, so that only the
// last piece carries Base64 padding.
constexpr qint64 kChunk = 3 * 16 * 1024;

Json failure(const QString& message) { return Json{{"success", false}, {"message", message}}; }

// The upload key travels only over TLS, or to this computer.
void requireSafeAddress(const QString& url)
{
    if (SafeAddress::isTlsOrLocal(url)) return;
    throw PosError(
        QStringLiteral("backups are only uploaded to an https address (plain http only to this computer): ") + url);
}

// The text of an answer's field, none when it is absent or null.
std::optional<QString> answerText(const Json& answer, const char* key)
{
    const auto it = answer.find(key);
    if (it == answer.end() || it->is_null()) return std::nullopt;
    return JsonText::toText(*it);
}

// The request body: the JSON object of the upload, with the archive's Base64
// text read and encoded piece by piece as the body is sent.
class UploadBody {
public:
    // Opens the archive and takes its size here, because source() needs the body's exact length
    // before the first byte is read. A file that cannot be opened throws, which uploadBackup turns
    // into a failed result.
    UploadBody(const QString& path, QByteArray head, QByteArray tail)
        : file_(path),
          head_(std::move(head)),
          tail_(std::move(tail))
    {
        if (!file_.open(QIODevice::ReadOnly))
            throw PosError(QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file_.errorString());
        size_ = file_.size();
    }

    // The callback holds a plain pointer to this object, so the UploadBody must stay alive and in
    // place until the send is over. The read position lives in the object and never goes back: one
    // UploadBody serves one send.
    HttpBodySource source()
    {
        HttpBodySource body;
        // Base64 gives 4 characters for each started group of 3 bytes: an archive of 100 bytes
        // makes (100 + 2) / 3 = 34 groups, so 136 characters. This must equal what next() really
        // delivers, so any change to the pieces has to keep the two in step.
        body.length = head_.size() + 4 * ((size_ + 2) / 3) + tail_.size();
        body.next = [this](QByteArray& out, qint64 max) { return next(out, max); };
        return body;
    }

private:
    // Fills out up to max bytes in total, counting what it already holds, and crosses from one
    // piece to the next where needed. The last, shorter filling still gives true; the call after
    // it finds nothing to add and gives false.
    bool next(QByteArray& out, qint64 max)
    {
        while (out.size() < max) {
            // A refill can succeed with an empty piece, as when the archive's end is reached, so
            // the loop looks again instead of taking that for the end of the body.
            if (offset_ == pending_.size()) {
                if (!refill()) break;
                continue;
            }
            const qint64 take = std::min(max - out.size(), pending_.size() - offset_);
            out.append(pending_.constData() + offset_, take);
            offset_ += take;
        }
        // After a failed read the answer is false even when out already holds bytes, so a cut
        // archive does not pass for a complete body.
        return !failed_ && !out.isEmpty();
    }

    // Loads the next piece into pending_ by stage: 0 the head, 1 the archive, 2 the tail, 3
    // nothing more. False means the end or a failed read; failed_ tells the two apart.
    bool refill()
    {
        pending_.clear();
        offset_ = 0;
        switch (stage_) {
            case 0:
                pending_ = head_;
                stage_ = 1;
                return true;
            case 1: {
                // An archive of 100000 bytes is read as 49152, 49152 and 1696 bytes, giving 65536,
                // 65536 and 2264 characters; their sum, 133336, is the length source() announced.
                // The next call wants 0 bytes and moves on to the tail. An empty archive does so
                // at once.
                const qint64 want = std::min(kChunk, size_ - read_);
                if (want == 0) {
                    stage_ = 2;
                    return true;
                }
                const QByteArray bytes = file_.read(want);
                // A short read means that the announced length can no longer be met, and a piece
                // that is not a multiple of 3 would put padding in the middle of the text. Bytes
                // added to the file after opening are not read, since size_ is fixed.
                if (bytes.size() != want) {
                    failed_ = true;
                    return false;
                }
                read_ += want;
                pending_ = bytes.toBase64();
                return true;
            }
            case 2:
                pending_ = tail_;
                stage_ = 3;
                return true;
            default:
                return false;
        }
    }

    QFile file_;
    QByteArray head_;
    QByteArray tail_;
    qint64 size_ = 0;
    // Raw archive bytes read so far, not Base64 characters; never above size_.
    qint64 read_ = 0;
    int stage_ = 0;
    QByteArray pending_;
    // How much of pending_ has been handed out; equal to its size when a refill is due.
    qint64 offset_ = 0;
    bool failed_ = false;
};

}  // namespace

OdooBackupUploadService::OdooBackupUploadService(PreferencesStore& preferences, BusinessStatsService& stats,
                                                 std::chrono::milliseconds timeout)
    : preferences_(preferences),
      stats_(stats),
      timeout_(timeout)
{}

bool OdooBackupUploadService::isUploadEnabled() const { return preferences_.getBool(kEnabledKey).value_or(false); }

void OdooBackupUploadService::setUploadEnabled(bool enabled) { preferences_.setBool(kEnabledKey, enabled); }

QString OdooBackupUploadService::getOdooUrl() const { return preferences_.getString(kUrlKey).value_or(QString()); }

void OdooBackupUploadService::setOdooUrl(const QString& url) { preferences_.setString(kUrlKey, url); }

std::optional<QString> OdooBackupUploadService::getUploadKey() const { return preferences_.getString(kUploadKey); }

void OdooBackupUploadService::setUploadKey(const QString& key) { preferences_.setString(kUploadKey, key); }

QString OdooBackupUploadService::getDeviceName() const
{
    const QString name = QSysInfo::machineHostName();
    if (!name.isEmpty()) return name;
    Log::warn(QStringLiteral("Error getting device name: the computer has no host name"));
    return QStringLiteral("POS Device");
}

// A Linux computer named till1 gives linux_till1. The fallback contains the current time in
// milliseconds and so differs from call to call; it stays the same for the server because
// getDeviceId stores the first result.
QString OdooBackupUploadService::generateDeviceId() const
{
    const QString name = QSysInfo::machineHostName();
    if (!name.isEmpty()) return kPlatform + QLatin1Char('_') + name;
    Log::warn(QStringLiteral("Error generating device ID: the computer has no host name"));
    return QStringLiteral("device_") + QString::number(Clock::nowMs());
}

// A stored but empty id counts as none and is replaced. Once stored, the id survives a renaming of
// the computer.
QString OdooBackupUploadService::getDeviceId()
{
    const std::optional<QString> stored = preferences_.getString(kDeviceIdKey);
    if (stored && !stored->isEmpty()) return *stored;
    const QString id = generateDeviceId();
    preferences_.setString(kDeviceIdKey, id);
    return id;
}

// Gives JSON as text, which uploadBackup places in the body as a string value: the receiver has to
// parse it a second time. When the statistics or the building fail, a three-field text with an
// error takes its place, so the upload goes on without them.
QString OdooBackupUploadService::metadataText(const BackupInfo& info)
{
    try {
        const Json business = stats_.getBusinessStats();
        Json meta{{"file_size", info.fileSizeBytes},
                  {"platform", kPlatform},
                  {"os_version", QSysInfo::prettyProductName()},
                  {"app_version", AppVersion::nameOrFallback()},
                  {"device_locale", QLocale::system().name()}};
        // A key that the statistics left out gets the fallback, so a reduced map still yields the
        // full set of fields. A key that is present with null keeps its null.
        auto put = [&](const char* key, const Json& fallback) { meta[key] = business.value(key, fallback); };
        put("company_name", "Not Set");
        for (const char* key : {"company_address", "company_phone", "company_email", "company_city", "company_country"})
            put(key, "");
        put("currency", "EGP");
        put("tax_number", "");
        for (const char* key : {"total_orders", "orders_today", "orders_this_month", "total_revenue", "revenue_today",
                                "revenue_this_month", "paid_orders", "draft_orders", "average_order_value",
                                "total_sessions", "sessions_today", "active_sessions", "closed_sessions"})
            put(key, 0);
        return QString::fromStdString(meta.dump());
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error building metadata: ") + QString::fromUtf8(e.what()));
        const Json meta{
            {"file_size", info.fileSizeBytes}, {"platform", kPlatform}, {"error", "Failed to collect business stats"}};
        return QString::fromStdString(meta.dump());
    }
}

Json OdooBackupUploadService::uploadBackup(const BackupInfo& info, const QString& filePath)
{
    try {
        // The switch is asked before the device id and the log are touched, so a switched-off
        // upload leaves no trace in either.
        if (!isUploadEnabled()) {
            Json skipped = failure(QStringLiteral("Backup upload is disabled"));
            skipped["skipped"] = true;
            return skipped;
        }
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Upload error: ") + QString::fromUtf8(e.what()));
        return failure(QStringLiteral("Upload failed: ") + QString::fromUtf8(e.what()));
    }

    try {
        const QString url = getOdooUrl();
        const std::optional<QString> key = getUploadKey();
        // Comes before the checks of address and key, so an enabled upload stores a device id even
        // when it then ends for want of one of them.
        const QString deviceId = getDeviceId();
        const bool hasKey = key && !key->isEmpty();
        Log::info(QStringLiteral("📤 Backup upload configuration:"));
        Log::info(QStringLiteral("   URL: ") + url);
        Log::info(hasKey ? QStringLiteral("   Upload key: set") : QStringLiteral("   Upload key: not set"));
        // Eight characters of the id reach the log: windows_till1 appears as windows_... there.
        Log::info(QStringLiteral("   Device ID: ") + deviceId.left(8) + QStringLiteral("..."));
        if (url.isEmpty()) return failure(QStringLiteral("Odoo server URL not configured"));
        if (!hasKey) return failure(QStringLiteral("Backup upload key not configured"));

        const QString target = url + QString::fromLatin1(kUploadPath);
        // Checks the full address that the request will use, before the archive is opened and the
        // key is put into a body. The exception ends in the catch below as a failed result.
        requireSafeAddress(target);

        // The object is cut around the archive's text, which is streamed in
        // between: Base64 needs no escaping inside a JSON string.
        const Json head{{"upload_key", *key}, {"device_id", deviceId}, {"backup_filename", info.fileName}};
        const Json tail{
            {"metadata", metadataText(info)}, {"tables_count", info.tablesCount}, {"images_count", info.imagesCount}};
        QByteArray headText = QByteArray::fromStdString(head.dump());
        // Dropping the closing brace leaves the object open for one more field: {"device_id":"a"}
        // becomes {"device_id":"a","backup_file":" and the archive's text follows directly.
        headText.chop(1);
        headText += ",\"backup_file\":\"";
        QByteArray tailText = QByteArray::fromStdString(tail.dump());
        // The tail's opening brace gives way to the quote that ends the archive's text and a
        // comma: {"images_count":3} becomes ","images_count":3}. The comma is right because the
        // tail always has fields.
        tailText.replace(0, 1, "\",");
        UploadBody body(filePath, std::move(headText), std::move(tailText));

        Log::info(QStringLiteral("Uploading backup to: ") + target);
        const HttpResponse response = HttpClient::sendStreamed(
            QStringLiteral("POST"), target,
            {{QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8")}}, body.source(),
            timeout_, kMaxAnswerBytes);

        if (response.status == 200 || response.status == 201) {
            const Json answer = JsonText::parseOrDiscarded(response.body);
            if (!answer.is_object()) throw PosError(QStringLiteral("the server's answer is not a JSON object"));
            const auto success = answer.find("success");
            // A good status is not enough: success must be the boolean true. A text "true" or a
            // number 1 counts as a refusal.
            if (success != answer.end() && success->is_boolean() && success->get<bool>()) {
                Log::ok(QStringLiteral("Backup uploaded successfully: ") + info.fileName);
                const auto id = answer.find("backup_id");
                return Json{
                    {"success", true},
                    {"message", answerText(answer, "message").value_or(QStringLiteral("Backup uploaded successfully"))},
                    {"backup_id", id != answer.end() ? *id : Json()}};
            }
            // The first text found wins: {"success":false,"error":"full"} has no message, so the
            // result says full.
            const QString message =
                answerText(answer, "message")
                    .value_or(answerText(answer, "error").value_or(QStringLiteral("Unknown error")));
            Log::fail(QStringLiteral("Upload failed: ") + message);
            return failure(message);
        }
        // The status alone is logged; the answer's body goes into the returned message.
        Log::fail(QStringLiteral("Upload failed with status: %1").arg(response.status));
        return failure(QStringLiteral("Server returned status %1: ").arg(response.status) +
                       QString::fromUtf8(response.body));
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        Log::fail(QStringLiteral("Upload error: ") + text);
        return failure(QStringLiteral("Upload failed: ") + text);
    }
}
