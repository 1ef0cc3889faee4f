#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes for tests that look at or plant stored files.
namespace TestFiles {

// The file's bytes; empty when it cannot be read.
QByteArray read(const QString& path);
// Writes the bytes, creating the folder; false when that fails.
bool write(const QString& path, const QByteArray& data);

}  // namespace TestFiles
