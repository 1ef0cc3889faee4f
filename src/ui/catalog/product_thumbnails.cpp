/*
 * Serves pictures from memory and loads the rest on a small pool. A reference moves from pending
 * to either loaded or missing, and these sets are changed outside the worker lambda, which only
 * fetches, decodes and scales.
 */
#include "ui/catalog/product_thumbnails.h"

#include "core/common/async_run.h"
#include "core/data/product_picture_source.h"

#include <QImage>

ProductThumbnails::ProductThumbnails(ImageStorageService& images, int size, QObject* parent)
    : QObject(parent),
      images_(images),
      size_(size)
{
    pool_.setMaxThreadCount(4);
}

ProductThumbnails::~ProductThumbnails()
{
    // Drops queued loads first, so the wait covers only those already running.
    pool_.clear();
    pool_.waitForDone();
}

std::optional<QPixmap> ProductThumbnails::picture(const QString& reference)
{
    if (const auto found = pictures_.constFind(reference); found != pictures_.constEnd()) return *found;
    if (reference.isEmpty() || missing_.contains(reference)) return std::nullopt;
    const ProductPictureSource source(images_);
    if (!source.readable(reference)) {
        // Settled at once, so no arrived signal follows.
        missing_.insert(reference);
        return std::nullopt;
    }
    if (pending_.contains(reference)) return std::nullopt;
    pending_.insert(reference);
    const int size = size_;
    // The image is decoded and scaled on the worker; the pixmap is made on the UI thread.
    const auto keep = [this, reference](const QImage& image) {
        // Settled before the signal, so a slot that calls picture() or idle() sees the result.
        pending_.remove(reference);
        if (image.isNull())
            missing_.insert(reference);
        else
            pictures_.insert(reference, QPixmap::fromImage(image));
        Q_EMIT arrived(reference);
    };
    AsyncRun::onPool(
        pool_, this,
        [source, reference, size] {
            QImage image;
            if (const std::optional<QByteArray> bytes = source.fetch(reference)) image.loadFromData(*bytes);
            // Covers a square of twice the size: with size 40, a 400x200 image becomes 160x80.
            if (!image.isNull())
                image = image.scaled(size * 2, size * 2, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            return image;
        },
        keep, [keep](const QString&) { keep(QImage()); });
    return std::nullopt;
}
