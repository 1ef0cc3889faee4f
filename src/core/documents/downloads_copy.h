#pragma once

#include <QString>

// The copy of a document that the share dialog puts in the user's Downloads
// folder: <name>_<milliseconds since 1970>.pdf, so that every share makes a
// new copy and earlier ones stay.
class DownloadsCopy {
public:
    DownloadsCopy() = delete;

    // The home folder: HOME, else USERPROFILE; throws PosError "Cannot find
    // home directory" when neither is set.
    static QString homeFolder();
    // <home>/Downloads.
    static QString downloadsFolder();
    // Copies the file into the Downloads folder (made when missing) and gives
    // the copy's path; gives the file itself when any step fails.
    static QString copy(const QString& file, qint64 nowMs);
    // Whether the path names a file inside the Downloads folder.
    static bool isInside(const QString& path);
};
