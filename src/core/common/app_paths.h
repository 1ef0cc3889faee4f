#pragma once

#include <QString>

// Where the program keeps its files. The user's documents folder, or the folder
// named by VAXEL_POS_HOME when that is set, holds every folder of the program.
class AppPaths {
public:
    static QString documentsDir();
    // vaxel_pos_data: the core database, mirrors, snapshots, the lock file.
    static QString dataDir();
    // vaxel_pos: the legacy database.
    static QString legacyDbDir();
    // vaxel_pos_images: product and company pictures.
    static QString imagesDir();
    // vaxel_pos_backups: backup archives.
    static QString backupsDir();
    // The application's private configuration folder (preferences, secure store
    // fallback); under VAXEL_POS_HOME when set.
    static QString configDir();
    static QString downloadsDir();

    // Creates the folder (with its parents) readable only by this user, and
    // takes the others' access away from one that exists: for the folders that
    // hold password hashes, customers, takings and settings. False when it
    // cannot be created.
    static bool makePrivateFolder(const QString& path);
    // Makes an existing file readable and writable by this user alone (mode
    // 0600): for the files that hold the same. False when it cannot.
    static bool makePrivateFile(const QString& path);

    // Joins path parts with the platform separator.
    static QString join(const QString& a, const QString& b);
};
