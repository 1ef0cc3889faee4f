#pragma once

#include <QString>
#include <chrono>
#include <mutex>
#include <optional>

// Keeps product pictures as files in the images folder (vaxel_pos_images), so
// that records refer to a local path rather than a remote address or a file
// elsewhere on the machine. The saves never throw: a failure is logged and
// answered with nothing, and the caller keeps its previous picture.
//
// Threads: any thread; a download blocks on the network, so call it off the
// UI thread.
class ImageStorageService {
public:
    // The largest picture the folder takes from outside: a download stops
    // there, and a restored backup leaves a larger one out.
    static constexpr long long kMaxPictureBytes = 20LL * 1024 * 1024;

    struct DownloadLimits {
        // Whole exchange: connecting, waiting and reading the body.
        std::chrono::milliseconds timeout{30000};
        long long maxBytes = kMaxPictureBytes;
    };

    // The graph's (see SharedInstance), for the registrations of the areas.
    static ImageStorageService& instance();

    // A service over the given images folder; an empty folder means
    // AppPaths::imagesDir(), taken when the folder is first prepared.
    explicit ImageStorageService(QString folder = QString());
    ImageStorageService(const ImageStorageService&) = delete;
    ImageStorageService& operator=(const ImageStorageService&) = delete;

    // Downloads an http or https address whose answer is an image into
    // "product_url_<ms><ext>"; the extension is the address's when it names an
    // image type, else ".jpg". Returns the file's full path.
    std::optional<QString> saveImageFromUrl(const QString& address);
    // Fetches the picture at an http or https address without keeping it,
    // within the download limits; throws PosError when the address is not an
    // http or https one or cannot be fetched, answers with another status
    // than 200, or the answer is not an image.
    QByteArray fetchImage(const QString& address);
    // The same within other limits.
    QByteArray fetchImage(const QString& address, const DownloadLimits& limits);
    // Copies a picked picture into "product_<ms><ext>", keeping the source's
    // extension only when it names an image type. Returns the copy's path.
    std::optional<QString> saveImageFile(const QString& sourcePath);

    void setDownloadLimits(const DownloadLimits& limits);

    // Whether a stored picture reference is a web address: it begins with
    // "http://" or "https://". Any other non-empty reference is a local file.
    static bool isWebAddress(const QString& reference);
    // Whether an absolute path names a place inside the images folder (where
    // it exists, also once links are followed). Creates nothing.
    bool holdsPath(const QString& path);

    // The extension of a file name (from its last "." on) when it is one of
    // the image types the folder holds, in the name's own letter case; empty
    // otherwise, and when the only dot starts the name.
    static QString imageExtensionOf(const QString& fileName);
    // Whether the bytes open like a JPEG, PNG, GIF, WebP or BMP picture.
    static bool looksLikeImage(const QByteArray& bytes);

private:
    // Prepares the folder once per process; a failure leaves it unprepared.
    QString ensureInitialized();

    std::mutex mutex_;
    QString folder_;
    QString imagesDirectory_;
    bool initialized_ = false;
    DownloadLimits limits_;
};
