/*
 * Asks the cloud API whether a newer version exists, remembers the answer and opens its download
 * link on request. A check needs the current version, which initialize sets and checkForUpdates
 * fetches itself when it is missing; downloadUpdate works from the link the last stored offer left
 * in state_. The mutex of the object guards the version and the state, while a separate
 * process-wide one guards the URL opener. Neither is held during the request or while a link is
 * opened.
 */
#include "core/shell/version_check_service.h"

#include "core/common/app_version.h"
#include "core/common/http_client.h"
#include "core/common/json.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/safe_address.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/shell/server_config.h"

namespace {

QMutex& openerMutex()
{
    static QMutex m;
    return m;
}

// The opener is shared by the whole process and starts empty. The reference is to be used only
// while openerMutex is held.
VersionCheckService::UrlOpener& urlOpener()
{
    static VersionCheckService::UrlOpener opener;
    return opener;
}

// A boolean of the answer: missing or null is false, any other kind an error.
bool readFlag(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return false;
    if (!it->is_boolean()) throw PosError(QStringLiteral("'%1' is not a boolean").arg(QLatin1String(key)));
    return it->get<bool>();
}

// A text of the answer: missing or null is none, any other kind an error.
std::optional<QString> readOptionalText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw PosError(QStringLiteral("'%1' is not text").arg(QLatin1String(key)));
    return it->get<QString>();
}

QString textOrNull(const std::optional<QString>& text) { return text ? *text : QStringLiteral("null"); }

// The start of an answer for the log, with its size when it goes on.
QString excerpt(const QByteArray& body)
{
    const QString text = QString::fromUtf8(body);
    // The limit counts characters of the decoded text, but the suffix gives the size in bytes; an
    // "é" is one of the former and two of the latter.
    if (text.size() <= VersionCheckService::kLoggedAnswerChars) return text;
    return text.left(VersionCheckService::kLoggedAnswerChars) + QStringLiteral("… (%1 bytes in all)").arg(body.size());
}

}  // namespace

VersionCheckService& VersionCheckService::instance() { return SharedInstance<VersionCheckService>::get(); }

VersionCheckService::Preferences VersionCheckService::preferencesOf(PreferencesStore& store)
{
    // Both functions keep a reference to the store, which must therefore outlive the service that
    // holds them.
    return {[&store](const QString& key) { return store.getString(key); },
            [&store](const QString& key, const QString& value) { store.setString(key, value); }};
}

VersionCheckService::VersionCheckService(QString apiUrl, Preferences preferences, std::chrono::milliseconds timeout)
    : apiUrl_(std::move(apiUrl)),
      preferences_(std::move(preferences)),
      timeout_(timeout)
{}

void VersionCheckService::initialize()
{
    QString version;
    try {
        version = AppVersion::name();
        // An empty name takes the same way as a failed read: it is logged and the fallback version
        // is used.
        if (version.isEmpty()) throw PosError(QStringLiteral("the application has no version"));
        Log::line(QStringLiteral("📱 Current app version: ") + version);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error getting package info: ") + QString::fromUtf8(e.what()));
        version = QString::fromLatin1(AppVersion::kFallback);
    }
    // Locked only for the assignment; the version is read and logged before.
    QMutexLocker lock(&mutex_);
    currentVersion_ = version;
}

// True means an update is available; false covers both "none" and a failed check, which only the
// log tells apart. Exceptions from any step end in the handlers below and never reach the caller.
bool VersionCheckService::checkForUpdates(bool force)
{
    try {
        // initialize stores a version even when reading it fails, so currentVersion() can be
        // dereferenced from here on.
        if (!currentVersion()) initialize();

        if (!force) {
            // Without a read function there is no last check, and the request goes out.
            const std::optional<QString> last =
                preferences_.read ? preferences_.read(QString::fromLatin1(kLastCheckKey)) : std::nullopt;
            if (last) {
                const QDateTime lastCheck = Time::parseIso(*last);
                if (!lastCheck.isValid()) throw PosError(QStringLiteral("Invalid date format: ") + *last);
                // Whole hours, truncated toward zero (negative when the clock was set back).
                const qint64 hours = lastCheck.secsTo(Clock::now()) / 3600;
                // With whole hours, 23 hours 59 minutes gives 86340 / 3600 = 23 and skips, while
                // exactly 24 hours gives 24 and asks again. A skipped check answers with the flag
                // held in memory.
                if (hours < 24) {
                    Log::line(QStringLiteral("⏭️ Skipping version check (last check: %1 hours ago)").arg(hours));
                    return state().updateAvailable;
                }
            }
        }

        Json body = Json::object();
        body["current_version"] = *currentVersion();
        body["platform"] = platformName();
        const std::string bodyText = body.dump();
        Log::line(QStringLiteral("📤 Checking for updates..."));
        Log::line(QStringLiteral("Request: ") + QString::fromStdString(bodyText));

        const QString url = apiUrl_ + QStringLiteral("/versions/check");
        // The answer names what to download: it comes over https, or from this computer.
        if (!SafeAddress::isTlsOrLocal(url))
            throw PosError(QStringLiteral("The cloud service is reached only over https (plain http only to this "
                                          "computer): ") +
                           apiUrl_);
        // Blocks this thread until the answer or the timeout. No lock is held meanwhile, so
        // state() and currentVersion() stay available to other threads.
        const HttpResponse response = HttpClient::send(
            QStringLiteral("POST"), url, {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
            QByteArray::fromStdString(bodyText), timeout_, kMaxAnswerBytes);
        Log::line(QStringLiteral("📥 Response status: %1").arg(response.status));
        Log::line(QStringLiteral("📥 Response body: ") + excerpt(response.body));
        if (response.status != 200) {
            Log::fail(QStringLiteral("Failed to check for updates: %1").arg(response.status));
            // Leaves the state and the stored check time as they were, so the next unforced check
            // is not held back by this one.
            return false;
        }

        Json answer;
        try {
            answer = JsonText::parseLimited(response.body);
        } catch (const JsonText::ParseError& e) {
            throw PosError(QStringLiteral("The answer is not a JSON object: ") + e.message());
        }
        if (!answer.is_object()) throw PosError(QStringLiteral("The answer is not a JSON object"));

        bool available = false;
        {
            // Flags are taken one after the other; one read before an error keeps its value.
            const bool updateAvailable = readFlag(answer, "update_available");
            {
                QMutexLocker lock(&mutex_);
                // Stored before the second flag is read: with update_available true and
                // is_mandatory "yes", this one becomes true, isMandatory keeps its old value and
                // the call returns false.
                state_.updateAvailable = updateAvailable;
            }
            const bool mandatory = readFlag(answer, "is_mandatory");
            QMutexLocker lock(&mutex_);
            state_.isMandatory = mandatory;
            available = state_.updateAvailable;
        }

        const auto latest = answer.find("latest_version");
        if (available && latest != answer.end() && !latest->is_null()) {
            if (!latest->is_object()) throw PosError(QStringLiteral("'latest_version' is not an object"));
            // All three texts are read before the lock is taken, so a value of the wrong kind
            // throws while the earlier version, link and notes are still whole.
            const auto version = readOptionalText(*latest, "version");
            const auto link = readOptionalText(*latest, "download_url");
            const auto notes = readOptionalText(*latest, "release_notes");
            VersionCheckState shown;
            {
                QMutexLocker lock(&mutex_);
                state_.latestVersion = version;
                state_.downloadUrl = link ? std::optional<QString>(absoluteLink(*link)) : std::nullopt;
                state_.releaseNotes = notes;
                // The copy lets the logging below run unlocked. currentVersion() takes the same
                // mutex, which is not recursive, so calling it inside this block would deadlock.
                shown = state_;
            }
            Log::ok(QStringLiteral("Update available!"));
            Log::line(QStringLiteral("   Current: ") + *currentVersion());
            Log::line(QStringLiteral("   Latest: ") + textOrNull(shown.latestVersion));
            Log::line(QStringLiteral("   Mandatory: ") +
                      (shown.isMandatory ? QStringLiteral("true") : QStringLiteral("false")));
            Log::line(QStringLiteral("   Download: ") + textOrNull(shown.downloadUrl));
        } else {
            Log::ok(QStringLiteral("App is up to date"));
        }

        // Comes last, so the 24 hours start only after an answer has been taken in completely; a
        // check that threw earlier does not count.
        if (preferences_.write) preferences_.write(QString::fromLatin1(kLastCheckKey), Time::nowLocalIso());
        return available;
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error checking for updates: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        Log::fail(QStringLiteral("Error checking for updates: unknown error"));
    }
    return false;
}

// Returns true only when the opener accepted the link. It makes no request of its own, so a check
// must have stored a link first.
bool VersionCheckService::downloadUpdate()
{
    try {
        const std::optional<QString> link = state().downloadUrl;
        if (!link) {
            Log::fail(QStringLiteral("No download URL available"));
            return false;
        }
        Log::line(QStringLiteral("🌐 Opening download URL: ") + *link);
        // Strict mode makes a malformed link invalid, where the default mode would try to repair
        // it.
        const QUrl url(*link, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // Only web links leave the program; anything else (file:, a program's
        // own scheme) could start something on this machine.
        const bool web = url.isValid() && !url.host().isEmpty() &&
                         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
        UrlOpener opener;
        {
            QMutexLocker lock(&openerMutex());
            // The opener is copied and called after the lock is released, so it may take its time
            // or call setUrlOpener itself.
            opener = urlOpener();
        }
        // With no opener set, even a valid web link ends in the log line below and false.
        if (web && opener && opener(url)) return true;
        Log::fail(QStringLiteral("Cannot launch download URL"));
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error downloading update: ") + QString::fromUtf8(e.what()));
    }
    return false;
}

std::optional<QString> VersionCheckService::currentVersion() const
{
    QMutexLocker lock(&mutex_);
    return currentVersion_;
}

// Returns a copy, so a caller sees one moment's values together; separate calls may straddle a
// check that is storing its answer.
VersionCheckState VersionCheckService::state() const
{
    QMutexLocker lock(&mutex_);
    return state_;
}

// Fixed when the program is built; a system other than Windows and macOS reports itself as linux.
QString VersionCheckService::platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

// Replaces the opener for the whole process; an empty function takes it away again.
void VersionCheckService::setUrlOpener(UrlOpener opener)
{
    QMutexLocker lock(&openerMutex());
    urlOpener() = std::move(opener);
}

// Uses only apiUrl_, which this file sets in the constructor alone, and takes no lock;
// checkForUpdates calls it with mutex_ held.
QString VersionCheckService::absoluteLink(const QString& link) const
{
    if (!link.startsWith(QLatin1Char('/'))) return link;
    // A path on the cloud service: put its origin in front.
    const QUrl api(apiUrl_);
    // Scheme, host and port stay and the API's own path goes: with an API under "/api/v1", the
    // link "/files/setup.exe" lands directly under the origin, not below "/api/v1".
    return api.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString() + link;
}
