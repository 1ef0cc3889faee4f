/*
 * Fetches the bytes of a product picture from a web address or from a file that the image service
 * accepts as its own. kindOf sorts the reference, and fetch acts on that: a refused path, a failed
 * download and an unsuitable file all end as no picture, so callers need not handle them apart.
 */
#include "core/data/product_picture_source.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/image_storage_service.h"

#include <QFile>

ProductPictureSource::ProductPictureSource(ImageStorageService& images) : ProductPictureSource(images, Limits()) {}

// Keeps only a pointer to the service, which must outlive this object.
ProductPictureSource::ProductPictureSource(ImageStorageService& images, Limits limits)
    : images_(&images),
      limits_(limits)
{}

ProductPictureSource::Kind ProductPictureSource::kindOf(const QString& reference) const
{
    if (reference.isEmpty()) return Kind::none;
    if (ImageStorageService::isWebAddress(reference)) return Kind::web;
    return images_->holdsPath(reference) ? Kind::file : Kind::refused;
}

// Judges the reference alone, so fetch may still return nothing.
bool ProductPictureSource::readable(const QString& reference) const
{
    const Kind kind = kindOf(reference);
    return kind == Kind::web || kind == Kind::file;
}

std::optional<QByteArray> ProductPictureSource::fetch(const QString& reference) const
{
    switch (kindOf(reference)) {
        case Kind::none:
            return std::nullopt;
        case Kind::refused:
            Log::line(QStringLiteral("Picture outside the images folder refused: ") + reference);
            return std::nullopt;
        case Kind::web:
            try {
                return images_->fetchImage(reference, {limits_.timeout, limits_.maxBytes});
            } catch (const std::exception& e) {
                Log::line(QStringLiteral("Product picture not fetched: ") + PosError::displayOf(e));
                return std::nullopt;
            }
        case Kind::file:
            break;
    }
    QFile file(reference);
    // A missing file reports size 0 and is then turned away by open.
    if (file.size() > limits_.maxBytes || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The extra byte shows a file that grew after the size check: with a limit of 1000, reading
    // 1001 bytes means too large, while exactly 1000 is accepted.
    QByteArray bytes = file.read(limits_.maxBytes + 1);
    if (bytes.size() > limits_.maxBytes || !ImageStorageService::looksLikeImage(bytes)) return std::nullopt;
    return bytes;
}
