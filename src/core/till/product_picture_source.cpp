/*
 * Sorts a picture reference into web address, permitted file or neither, and loads its bytes under
 * one size limit. fetch relies on kindOf for that choice, and failures come back as no picture
 * instead of an exception.
 */
#include "core/till/product_picture_source.h"

#include "core/common/http_client.h"
#include "core/common/log.h"
#include "core/data/image_storage_service.h"

#include <QFile>
#include <QFileInfo>
#include <exception>

ProductPictureSource::ProductPictureSource(ImageStorageService& images) : ProductPictureSource(images, Limits()) {}

ProductPictureSource::ProductPictureSource(ImageStorageService& images, Limits limits)
    : images_(images),
      limits_(limits)
{}

ProductPictureSource::Kind ProductPictureSource::kindOf(const QString& reference) const
{
    if (reference.isEmpty()) return Kind::none;
    // Tested before the path, since an address would otherwise be read as a relative file name.
    if (ImageStorageService::isWebAddress(reference)) return Kind::web;
    // A relative reference is resolved against the working directory before the folder test.
    const QString path = QFileInfo(reference).absoluteFilePath();
    return images_.holdsPath(path) ? Kind::file : Kind::refused;
}

std::optional<QByteArray> ProductPictureSource::fetch(const QString& reference) const
{
    switch (kindOf(reference)) {
        case Kind::web:
            try {
                const HttpResponse answer =
                    HttpClient::send(QStringLiteral("GET"), reference, {}, {}, limits_.timeout, limits_.maxBytes);
                if (answer.status != 200) return std::nullopt;
                return answer.body;
            } catch (const std::exception& error) {
                // The exception ends here: the failure is logged and the caller just gets no
                // picture.
                Log::info(QStringLiteral("⚠️ Product picture not fetched: ") + QString::fromUtf8(error.what()));
                return std::nullopt;
            }
        case Kind::file: {
            QFile file(QFileInfo(reference).absoluteFilePath());
            // A file of exactly maxBytes still passes; a larger one is turned down whole, not cut
            // short.
            if (file.size() > limits_.maxBytes || !file.open(QIODevice::ReadOnly)) return std::nullopt;
            // Bounded again, so a file that grows after the size test cannot exceed the limit.
            return file.read(limits_.maxBytes);
        }
        case Kind::none:
        case Kind::refused:
            return std::nullopt;
    }
    return std::nullopt;
}
