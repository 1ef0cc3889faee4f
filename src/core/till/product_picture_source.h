#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

class ImageStorageService;

// Where the picture of a till product comes from, when its reference (the
// product's image_1920, which comes with the catalogue) is not thumbnail
// bytes: a web address, fetched through the shared HTTP client within a time
// and size cap, or a file, read only when it lies inside the images folder.
// Anything else gives no picture (the card shows its placeholder).
//
// Threads: any; fetch blocks on the network or the disk, so call it off the
// UI thread.
class ProductPictureSource {
public:
    enum class Kind { none, web, file, refused };

    struct Limits {
        std::chrono::milliseconds timeout{10000};
        qint64 maxBytes = 5LL * 1024 * 1024;
    };

    explicit ProductPictureSource(ImageStorageService& images);
    ProductPictureSource(ImageStorageService& images, Limits limits);

    // An empty reference is none; "http://" and "https://" addresses are web
    // pictures; a path inside the images folder is a file; any other
    // reference is refused.
    Kind kindOf(const QString& reference) const;

    // The picture's bytes; none when the reference is refused, the answer is
    // not 200, the exchange or the file fails, or the bytes pass the cap.
    std::optional<QByteArray> fetch(const QString& reference) const;

private:
    ImageStorageService& images_;
    Limits limits_;
};
