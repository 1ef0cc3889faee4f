#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <optional>

class ImageStorageService;

// Product pictures scaled for a screen, loaded off the UI thread by the
// rules of ProductPictureSource (a web address through the image storage,
// a file only inside the images folder) and kept for the screen's life.
// A picture that cannot be had is remembered as missing, so that it is not
// asked again at every paint.
//
// Threads: the UI thread; the loads run on the cache's own small pool.
class ProductThumbnails : public QObject {
    Q_OBJECT
public:
    ProductThumbnails(ImageStorageService& images, int size, QObject* parent = nullptr);
    ~ProductThumbnails() override;

    // The picture when it is loaded; starts its load otherwise. None while it
    // loads and when it cannot be had.
    std::optional<QPixmap> picture(const QString& reference);
    // Whether the picture is known to be missing.
    bool missing(const QString& reference) const { return missing_.contains(reference); }
    // Whether every asked picture has arrived or is known missing.
    bool idle() const { return pending_.isEmpty(); }

Q_SIGNALS:
    // A picture has arrived (or was found missing).
    void arrived(const QString& reference);

private:
    ImageStorageService& images_;
    int size_;
    QThreadPool pool_;
    QHash<QString, QPixmap> pictures_;
    QSet<QString> missing_;
    QSet<QString> pending_;
};
