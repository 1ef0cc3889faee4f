/*
 * Turns a product's picture into a pixmap of card size, using two caches with memory caps:
 * finished pixmaps keyed by source and size, and fetched images keyed by reference alone. Bytes
 * carried by the product are decoded within the call. A reference is fetched in the background
 * instead; the caller gets a null pixmap, and pictureReady tells the view to draw, and so ask,
 * again. Failures go into a shared set of missing keys, which is tested before any decoding or
 * fetching.
 */
#include "ui/till/product_image_cache.h"

#include "core/common/async_run.h"
#include "core/till/till_product.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

// Costs in kilobytes.
constexpr int kPictureCacheKb = 64 * 1024;
constexpr int kFetchedCacheKb = 32 * 1024;

// Never below 1, so that a picture under one kilobyte still counts against the cap of its cache.
int costOf(const QImage& image) { return std::max(1, static_cast<int>(image.sizeInBytes() / 1024)); }

// The picture of the bytes, made smaller while it is read when it is larger
// than any card needs, so that a huge picture never fills the memory.
QImage decodePicture(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A 4000 × 2000 picture is read as 1024 × 512. When the format cannot tell its size
    // beforehand, the picture is read at full size.
    if (size.isValid() && (size.width() > 1024 || size.height() > 1024))
        reader.setScaledSize(size.scaled(1024, 1024, Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace

ProductImageCache::ProductImageCache(ProductPictureSource source, QObject* parent)
    : QObject(parent),
      source_(source),
      pictures_(kPictureCacheKb),
      fetched_(kFetchedCacheKb)
{}

QPixmap ProductImageCache::pictureFor(const TillProduct& product, const QSize& size)
{
    const QString sizeKey = QStringLiteral("@%1x%2").arg(size.width()).arg(size.height());
    if (!product.imgBytes.isEmpty()) {
        // The hash of the bytes is part of the key, so new bytes for the same product miss the old
        // entry.
        const QString key = QStringLiteral("b:") + JsonText::toText(product.id) + QLatin1Char(':') +
                            QString::number(qHash(product.imgBytes)) + sizeKey;
        if (missing_.contains(key)) return {};
        if (const QPixmap* hit = pictures_.object(key)) return *hit;
        const QImage image = decodePicture(product.imgBytes);
        if (image.isNull()) {
            missing_.insert(key);
            return {};
        }
        const QPixmap picture = scaled(image, size);
        // The cache owns its own copy and may drop it at once if it exceeds the cap, so the local
        // pixmap is returned.
        pictures_.insert(key, new QPixmap(picture), costOf(picture.toImage()));
        return picture;
    }
    const QString reference = product.img;
    if (reference.isEmpty() || missing_.contains(reference)) return {};
    const QString key = reference + sizeKey;
    if (const QPixmap* hit = pictures_.object(key)) return *hit;
    // A second card size is cut from the image already fetched, without another fetch.
    if (const QImage* image = fetched_.object(reference)) {
        const QPixmap picture = scaled(*image, size);
        pictures_.insert(key, new QPixmap(picture), costOf(*image));
        return picture;
    }
    fetch(reference);
    return {};
}

void ProductImageCache::clear()
{
    pictures_.clear();
    fetched_.clear();
    missing_.clear();
}

QPixmap ProductImageCache::scaled(const QImage& image, const QSize& size) const
{
    const QImage cover = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // For a 100 × 100 card, a 400 × 200 image becomes 200 × 100 and loses 50 on either side.
    const QRect crop((cover.width() - size.width()) / 2, (cover.height() - size.height()) / 2, size.width(),
                     size.height());
    return QPixmap::fromImage(cover.copy(crop));
}

void ProductImageCache::fetch(const QString& reference)
{
    // Each redraw asks again while the picture is on its way; this keeps it to one fetch per
    // reference.
    if (pending_.contains(reference)) return;
    if (source_.kindOf(reference) != ProductPictureSource::Kind::web &&
        source_.kindOf(reference) != ProductPictureSource::Kind::file) {
        missing_.insert(reference);
        return;
    }
    pending_.insert(reference);
    // Runs for success and failure alike, so a reference always leaves the pending set when its
    // run reports back.
    const auto keep = [this, reference](const QImage& image) {
        pending_.remove(reference);
        if (image.isNull()) {
            missing_.insert(reference);
        } else {
            fetched_.insert(reference, new QImage(image), costOf(image));
        }
        Q_EMIT pictureReady();
    };
    // The background work takes a copy, so it does not touch this object's members.
    const ProductPictureSource source = source_;
    AsyncRun::run(
        this,
        [source, reference] {
            const auto bytes = source.fetch(reference);
            return bytes ? decodePicture(*bytes) : QImage();
        },
        keep, [keep](const QString&) { keep(QImage()); });
}
