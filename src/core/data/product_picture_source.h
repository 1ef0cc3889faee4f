#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class ImageStorageService;

// Where a product picture named by data may be read from. A reference that
// comes from stored rows, imported cells or a copied template (image_1920)
// is one of: empty (no picture); a web address, fetched only through the
// image storage with its time and size caps and its check that the answer is
// an image; or a file inside the images folder. Any other path is refused:
// a reference from data never makes the program read a file elsewhere on the
// computer. A file the user picks in a file dialog is his own choice and is
// not judged here.
//
// Threads: any; load blocks on the network for a web address, so call it off
// the UI thread.
class ProductPictureSource {
public:
    enum class Kind { none, webAddress, imagesFolder, refused };

    ProductPictureSource() = delete;

    static Kind of(const QString& reference, ImageStorageService& images);
    // Whether the reference may be read (a web address or a file of the images folder).
    static bool readable(const QString& reference, ImageStorageService& images);

    // The picture's bytes: fetched, or read from the images folder (at most
    // the download limit's size). None when there is no picture, the
    // reference is refused, or what it names cannot be had or is not an image.
    static std::optional<QByteArray> load(const QString& reference, ImageStorageService& images);
};
