#include "core/data/image_storage_service.h"

#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <condition_variable>
#include <httplib.h>
#include <thread>

namespace {

// The only extensions a saved picture may carry.
constexpr const char* kImageExtensions[] = {".jpg", ".jpeg", ".png", ".gif", ".webp", ".bmp"};

struct Download {
    int status = 0;
    QByteArray body;
};

// Stops a client whose exchange outlives its deadline. Stopping shuts the
// socket, so a blocked read returns at once; it is repeated until the
// exchange ends, because a stop made while the client is still connecting
// has nothing to shut yet.
class Watchdog {
public:
    Watchdog(httplib::Client& client, std::chrono::milliseconds timeout)
        : thread_([this, &client, timeout] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, timeout, [this] { return finished_; })) return;
              fired_ = true;
              while (!finished_) {
                  lock.unlock();
                  client.stop();
                  lock.lock();
                  done_.wait_for(lock, std::chrono::milliseconds(20), [this] { return finished_; });
              }
          })
    {
    }
    ~Watchdog() { finish(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Ends the watch; true when the deadline had passed.
    bool finish()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// One GET of an http(s) address within the limits. An answer other than 200
// comes back with its status and no body; everything that keeps an image
// from arriving whole throws.
Download fetch(const QUrl& url, const ImageStorageService::DownloadLimits& limits)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw PosError(QStringLiteral("only http and https addresses are downloaded"));
    QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty()) throw PosError(QStringLiteral("the address names no host"));
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);

    httplib::Client client((scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(port)).toStdString());
    if (!client.is_valid()) throw PosError(QStringLiteral("the address cannot be reached"));
    client.set_connection_timeout(limits.timeout);
    client.set_read_timeout(limits.timeout);
    client.set_write_timeout(limits.timeout);
    client.set_follow_location(false);
    client.set_keep_alive(false);
    client.enable_server_certificate_verification(true);

    QString target = url.path(QUrl::FullyEncoded);
    if (target.isEmpty()) target = QStringLiteral("/");
    if (url.hasQuery()) target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);

    Download download;
    bool tooLarge = false;
    const auto maxBytes = static_cast<unsigned long long>(std::max(0LL, limits.maxBytes));
    Watchdog watchdog(client, limits.timeout);
    const auto result = client.Get(
        target.toStdString(), httplib::Headers{},
        [&](const httplib::Response& response) {
            download.status = response.status;
            if (response.status != 200) return false;
            if (response.has_header("Content-Length")) {
                const auto length = std::strtoull(response.get_header_value("Content-Length").c_str(), nullptr, 10);
                if (length > maxBytes) {
                    tooLarge = true;
                    return false;
                }
            }
            return true;
        },
        [&](const char* data, size_t size) {
            if (download.body.size() + size > maxBytes) {
                tooLarge = true;
                return false;
            }
            download.body.append(data, static_cast<qsizetype>(size));
            return true;
        });
    const bool timedOut = watchdog.finish();

    if (download.status != 0 && download.status != 200) return {download.status, {}};
    if (result && !tooLarge) return download;
    if (tooLarge)
        throw PosError(QStringLiteral("the image is larger than %1 bytes").arg(limits.maxBytes));
    if (timedOut)
        throw PosError(QStringLiteral("no complete answer within %1 ms").arg(limits.timeout.count()));
    throw PosError(QString::fromStdString(httplib::to_string(result.error())));
}

}  // namespace

ImageStorageService& ImageStorageService::instance()
{
    static ImageStorageService service;
    return service;
}

ImageStorageService::ImageStorageService(QString folder) : folder_(std::move(folder)) {}

void ImageStorageService::setDownloadLimits(const DownloadLimits& limits)
{
    std::lock_guard lock(mutex_);
    limits_ = limits;
}

QString ImageStorageService::_ensureInitialized()
{
    std::lock_guard lock(mutex_);
    if (initialized_) return _imagesDirectory;
    try {
        const QString folder = folder_.isEmpty() ? AppPaths::imagesDir() : folder_;
        if (!QDir().mkpath(folder)) throw PosError(QStringLiteral("cannot create the folder ") + folder);
        _imagesDirectory = folder;
        initialized_ = true;
        Log::ok(QStringLiteral("Images directory initialized at: ") + folder);
        return folder;
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error initializing images directory: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

QString ImageStorageService::imageExtensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return {};
    const QString extension = fileName.mid(dot);
    for (const char* allowed : kImageExtensions)
        if (extension.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0) return extension;
    return {};
}

bool ImageStorageService::looksLikeImage(const QByteArray& bytes)
{
    const auto opens = [&](QByteArrayView magic, qsizetype at = 0) {
        return bytes.size() >= at + magic.size() && QByteArrayView(bytes).sliced(at, magic.size()) == magic;
    };
    return opens("\xFF\xD8\xFF") || opens("\x89PNG\r\n\x1A\n") || opens("GIF87a") || opens("GIF89a") ||
           (opens("RIFF") && opens("WEBP", 8)) || (opens("BM") && bytes.size() >= 26);
}

std::optional<QString> ImageStorageService::saveImageFromUrl(const QString& address)
{
    try {
        const QString folder = _ensureInitialized();
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || url.isRelative()) throw PosError(QStringLiteral("the address is not a web address"));
        DownloadLimits limits;
        {
            std::lock_guard lock(mutex_);
            limits = limits_;
        }
        const Download download = fetch(url, limits);
        if (download.status != 200) {
            Log::fail(QStringLiteral("Failed to download image: ") + QString::number(download.status));
            return std::nullopt;
        }
        if (!looksLikeImage(download.body)) throw PosError(QStringLiteral("the answer is not an image"));

        QString extension = imageExtensionOf(url.fileName(QUrl::FullyDecoded));
        if (extension.isEmpty()) extension = QStringLiteral(".jpg");
        const QString path = AppPaths::join(folder, QStringLiteral("product_url_%1%2").arg(Clock::nowMs()).arg(extension));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(download.body) != download.body.size() || !file.commit())
            throw PosError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString());
        Log::ok(QStringLiteral("Image downloaded and saved to: ") + path);
        return path;
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error downloading and saving image: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<QString> ImageStorageService::saveImageFile(const QString& sourcePath)
{
    try {
        const QString folder = _ensureInitialized();
        const QString extension = imageExtensionOf(QFileInfo(sourcePath).fileName());
        const QString path = AppPaths::join(folder, QStringLiteral("product_%1%2").arg(Clock::nowMs()).arg(extension));
        if (!QFileInfo(sourcePath).isFile()) throw PosError(QStringLiteral("no such file: ") + sourcePath);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw PosError(QStringLiteral("cannot replace ") + path);
        QFile source(sourcePath);
        if (!source.copy(path)) throw PosError(QStringLiteral("cannot copy to ") + path + QStringLiteral(": ") + source.errorString());
        Log::ok(QStringLiteral("Image saved to: ") + path);
        return path;
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error saving image file: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}
