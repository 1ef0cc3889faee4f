/*
 * Reads and writes whole files, and joins the files of a table's mirror into one array of records.
 */
#include "test_files.h"

#include "core/data/table_mirror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestFiles {

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure too.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

Json mirror(const QString& dataFolder, const std::string& table)
{
    const TableMirror mirrors(dataFolder);
    if (!mirrors.exists(table)) return Json();
    Json records = Json::array();
    for (const QString& file : mirrors.files(table)) {
        // With exceptions off, bad or empty text parses to a discarded value, which is no array,
        // so the whole result becomes null.
        const Json part = Json::parse(read(file).toStdString(), nullptr, false);
        if (!part.is_array()) return Json();
        for (const Json& record : part) records.push_back(record);
    }
    return records;
}

}  // namespace TestFiles
