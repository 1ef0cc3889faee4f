/*
 * Stores product pictures in one images folder, from a web address or a local file, and answers
 * questions about names, contents and paths. Both saves prepare the folder through
 * ensureInitialized, choose a name from the clock and turn any standard exception into an empty
 * result, while the fetches let theirs through. The mutex guards the prepared folder and the
 * download limits, and is not held during a download or copy.
 */
#include "core/data/image_storage_service.h"

#include "core/common/atomic_file.h"

#include "core/common/app_paths.h"
#include "core/common/http_client.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// The only extensions a saved picture may carry.
constexpr const char* kImageExtensions[] = {".jpg", ".jpeg", ".png", ".gif", ".webp", ".bmp"};

}  // namespace

ImageStorageService& ImageStorageService::instance() { return SharedInstance<ImageStorageService>::get(); }

ImageStorageService::ImageStorageService(QString folder) : folder_(std::move(folder)) {}

void ImageStorageService::setDownloadLimits(const DownloadLimits& limits)
{
    std::lock_guard lock(mutex_);
    limits_ = limits;
}

QString ImageStorageService::ensureInitialized()
{
    std::lock_guard lock(mutex_);
    if (initialized_) return imagesDirectory_;
    try {
        const QString folder = folder_.isEmpty() ? AppPaths::imagesDir() : folder_;
        if (!QDir().mkpath(folder)) throw PosError(QStringLiteral("cannot create the folder ") + folder);
        imagesDirectory_ = folder;
        // Set only after the folder exists, so a call after a failure tries again.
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
    // Covers both a name without a dot (-1) and one whose only dot comes first (0), such as
    // ".png".
    if (dot <= 0) return {};
    const QString extension = fileName.mid(dot);
    for (const char* allowed : kImageExtensions)
        if (extension.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0) return extension;
    return {};
}

bool ImageStorageService::looksLikeImage(const QByteArray& bytes)
{
    const auto opens = [&](QByteArrayView magic, qsizetype at = 0) {
        // The length is compared first because sliced must not reach past the end of the data.
        return bytes.size() >= at + magic.size() && QByteArrayView(bytes).sliced(at, magic.size()) == magic;
    };
    // RIFF also opens other formats such as WAV, so WEBP must follow at offset 8. BM is just two
    // letters that plain text may start with, hence the extra minimum length.
    return opens("\xFF\xD8\xFF") || opens("\x89PNG\r\n\x1A\n") || opens("GIF87a") || opens("GIF89a") ||
           (opens("RIFF") && opens("WEBP", 8)) || (opens("BM") && bytes.size() >= 26);
}

bool ImageStorageService::isWebAddress(const QString& reference)
{
    return reference.startsWith(QLatin1String("http://")) || reference.startsWith(QLatin1String("https://"));
}

bool ImageStorageService::holdsPath(const QString& path)
{
    if (!QDir::isAbsolutePath(path)) return false;
    QString folder;
    {
        std::lock_guard lock(mutex_);
        // Worked out here rather than through ensureInitialized, which would create the folder.
        folder = folder_.isEmpty() ? AppPaths::imagesDir() : folder_;
    }
    const auto inside = [](const QString& candidate, const QString& root) {
        // The added slash keeps /a/img2/x.png from counting as inside /a/img. An empty root must
        // be refused first, as it would become "/" and match every absolute path.
        return !root.isEmpty() && candidate.startsWith(QDir::cleanPath(root) + QLatin1Char('/'));
    };
    // Cleaning resolves ".." before the comparison: /a/img/../x becomes /a/x and is refused.
    if (!inside(QDir::cleanPath(path), folder)) return false;
    const QFileInfo file(path);
    // exists() follows links and is false for a dangling one, so isSymLink keeps such a link from
    // being accepted here; its empty canonical path then gives false below.
    if (!file.exists() && !file.isSymLink()) return true;
    // A link inside the folder may lead out of it.
    const QString real = file.canonicalFilePath();
    // Both sides are canonical, so an images folder that is itself reached through a link still
    // matches.
    return !real.isEmpty() && inside(real, QFileInfo(folder).canonicalFilePath());
}

QByteArray ImageStorageService::fetchImage(const QString& address)
{
    DownloadLimits limits;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock so that a slow download does not block other callers.
        limits = limits_;
    }
    return fetchImage(address, limits);
}

QByteArray ImageStorageService::fetchImage(const QString& address, const DownloadLimits& limits)
{
    const HttpResponse download =
        HttpClient::send(QStringLiteral("GET"), address, {}, {}, limits.timeout, limits.maxBytes);
    if (download.status != 200)
        throw PosError(QStringLiteral("Failed to download image: ") + QString::number(download.status));
    if (!looksLikeImage(download.body)) throw PosError(QStringLiteral("the answer is not an image"));
    return download.body;
}

std::optional<QString> ImageStorageService::saveImageFromUrl(const QString& address)
{
    try {
        const QString folder = ensureInitialized();
        // Fetched before a name is chosen, so a failed download leaves no file behind.
        const QByteArray picture = fetchImage(address);
        // The name comes from the path part alone: an address ending in cup.PNG?w=200 yields
        // ".PNG".
        QString extension = imageExtensionOf(QUrl(address).fileName(QUrl::FullyDecoded));
        if (extension.isEmpty()) extension = QStringLiteral(".jpg");
        const QString path =
            AppPaths::join(folder, QStringLiteral("product_url_%1%2").arg(Clock::nowMs()).arg(extension));
        AtomicFile::write(path, picture);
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
        const QString folder = ensureInitialized();
        const QString extension = imageExtensionOf(QFileInfo(sourcePath).fileName());
        // Unlike a download, a file of an unlisted type gets no extension at all, for example
        // product_1000.
        const QString path = AppPaths::join(folder, QStringLiteral("product_%1%2").arg(Clock::nowMs()).arg(extension));
        // Checked before the removal below, so a missing source does not cost an existing file.
        if (!QFileInfo(sourcePath).isFile()) throw PosError(QStringLiteral("no such file: ") + sourcePath);
        // QFile::copy refuses to overwrite, so a file already at the target name has to go first.
        if (QFileInfo::exists(path) && !QFile::remove(path)) throw PosError(QStringLiteral("cannot replace ") + path);
        QFile source(sourcePath);
        if (!source.copy(path))
            throw PosError(QStringLiteral("cannot copy to ") + path + QStringLiteral(": ") + source.errorString());
        Log::ok(QStringLiteral("Image saved to: ") + path);
        return path;
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error saving image file: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}
