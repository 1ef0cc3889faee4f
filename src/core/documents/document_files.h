#pragma once

#include <QByteArray>
#include <QString>

// Where the A4 documents are written: a folder of this user alone under the
// temporary folder, so that another account on the machine can neither read
// a document nor plant a link in its place.
class DocumentFiles {
public:
    DocumentFiles() = delete;

    // The folder, made when missing; throws PosError when it cannot be made
    // or is not a private folder of this user (another owner, a link, open
    // to others).
    static QString folder();
    // The name with each / \ : * ? " < > | made "_", nothing else changed.
    static QString sanitizeFilename(const QString& name);
    // Writes the document whole under the sanitised name (replacing a file
    // of that name) and gives its path; throws PosError when it cannot.
    static QString save(const QByteArray& pdf, const QString& name);
    // Whether the path names a file inside the folder.
    static bool isInside(const QString& path);
};
