#pragma once

#include "core/data/product_picture_source.h"

#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

struct TillProduct;

// The pictures of the product cards, decoded only when a card is first drawn
// and kept (within a memory cap) for the next draws: thumbnail bytes are
// decoded on the spot; web addresses and files of the images folder are
// fetched off the UI thread, and the card is drawn again once its picture
// arrived. A picture that cannot be had is remembered as missing, so that it
// is not asked for again.
//
// Threads: the UI thread.
class ProductImageCache : public QObject {
    Q_OBJECT

public:
    explicit ProductImageCache(ProductPictureSource source, QObject* parent = nullptr);

    // The product's picture at that size, cropped to cover it; a null pixmap
    // while it is being fetched or when there is none.
    QPixmap pictureFor(const TillProduct& product, const QSize& size);
    // Forgets every picture (a new catalogue may bring new ones).
    void clear();
    int pendingCount() const { return static_cast<int>(pending_.size()); }

Q_SIGNALS:
    // A fetched picture arrived (or was found missing).
    void pictureReady();

private:
    QPixmap scaled(const QImage& image, const QSize& size) const;
    void fetch(const QString& reference);

    ProductPictureSource source_;
    QCache<QString, QPixmap> pictures_;
    QCache<QString, QImage> fetched_;
    QSet<QString> missing_;
    QSet<QString> pending_;
};
