#pragma once

#include "core/common/json.h"

#include <QByteArray>
#include <QString>
#include <string>

// Whole-file reads and writes for tests that look at or plant stored files.
namespace TestFiles {

// The file's bytes; empty when it cannot be read.
QByteArray read(const QString& path);
// Writes the bytes, creating the folder; false when that fails.
bool write(const QString& path, const QByteArray& data);
// The records a table's mirror holds in the data folder, in one file or by
// pages, as the files hold them now: null when it has none or a file of it
// is not JSON.
Json mirror(const QString& dataFolder, const std::string& table);

}  // namespace TestFiles
