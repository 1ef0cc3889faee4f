#include "core/data/product_picture_source.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/image_storage_service.h"

#include <QFile>

namespace {

// A local picture as large as the largest download.
constexpr qint64 kLargestPicture = 20LL * 1024 * 1024;

}  // namespace

ProductPictureSource::Kind ProductPictureSource::of(const QString& reference, ImageStorageService& images)
{
    if (reference.isEmpty()) return Kind::none;
    if (ImageStorageService::isWebAddress(reference)) return Kind::webAddress;
    return images.holdsPath(reference) ? Kind::imagesFolder : Kind::refused;
}

bool ProductPictureSource::readable(const QString& reference, ImageStorageService& images)
{
    const Kind kind = of(reference, images);
    return kind == Kind::webAddress || kind == Kind::imagesFolder;
}

std::optional<QByteArray> ProductPictureSource::load(const QString& reference, ImageStorageService& images)
{
    switch (of(reference, images)) {
        case Kind::none:
            return std::nullopt;
        case Kind::refused:
            Log::line(QStringLiteral("Picture outside the images folder refused: ") + reference);
            return std::nullopt;
        case Kind::webAddress:
            try {
                return images.fetchImage(reference);
            } catch (const std::exception& e) {
                Log::line(QStringLiteral("Error loading picture: ") + PosError::displayOf(e));
                return std::nullopt;
            }
        case Kind::imagesFolder:
            break;
    }
    QFile file(reference);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestPicture) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (!ImageStorageService::looksLikeImage(bytes)) return std::nullopt;
    return bytes;
}
