#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder standing in for the user's documents folder
// (VAXEL_POS_HOME points at it for the fixture's life).
class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    QString path() const { return dir_.path(); }
    // <folder>/vaxel_pos_data
    QString dataDir() const;
    QString filePath(const QString& relative) const;

private:
    QTemporaryDir dir_;
    QByteArray previousHome_;
    bool hadHome_ = false;
};
