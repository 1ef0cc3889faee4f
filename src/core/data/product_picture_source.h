#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

class ImageStorageService;

// Where a product picture named by data may be read from: the picture
// reference of a stored row, an imported cell, a copied template or the
// catalogue that comes down to the till (image_1920). It is one of: empty
// (no picture); a web address, fetched only through the image storage within
// a time and size cap, whose answer must be a picture; or a file inside the
// images folder. Any other path is refused and never read, so that a
// reference from data cannot make the program read a file elsewhere on the
// computer. A file the user picks in a file dialog is his own choice and is
// not judged here.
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
    // pictures; an absolute path inside the images folder (also once links are
    // followed) is a file; any other reference is refused.
    Kind kindOf(const QString& reference) const;
    // Whether the reference may be read at all (a web picture or a file).
    bool readable(const QString& reference) const;

    // The picture's bytes; none when there is no picture, the reference is
    // refused, the exchange or the file fails, the bytes pass the cap, or
    // they are not a picture.
    std::optional<QByteArray> fetch(const QString& reference) const;

private:
    ImageStorageService* images_;
    Limits limits_;
};
