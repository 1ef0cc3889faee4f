#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

typedef struct zip zip_t;

// Reads a ZIP archive; opening checks its consistency. Failures throw PosError.
class ZipReader {
public:
    explicit ZipReader(const QString& zipPath);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Names of the file entries (folder entries left out), in archive order.
    QStringList fileNames() const;
    bool contains(const QString& name) const;
    QByteArray read(const QString& name) const;

private:
    QString path_;
    zip_t* zip_ = nullptr;
};
