/*
 * Turns an archive's metadata into a BackupInfo and a BackupInfo back into JSON. Reading is strict
 * about the creation time, by which backups are sorted, and lenient about the rest, where a
 * missing or wrongly typed field keeps a default. The JSON written here uses other key names than
 * the metadata read here, so the two forms are not interchangeable.
 */
#include "core/backup/backup_info.h"

#include "core/common/pos_error.h"
#include "core/common/time.h"

// Divides by 1024 twice, in floating point so the fraction survives: 1572864 bytes give "1.50".
QString sizeInMB(qint64 bytes) { return QString::number(static_cast<double>(bytes) / 1024.0 / 1024.0, 'f', 2); }

QString BackupInfo::fileSizeMB() const { return sizeInMB(fileSizeBytes); }

Json BackupInfo::toJson() const
{
    Json counts = Json::object();
    for (const auto& [table, count] : rowCounts) counts[table.toStdString()] = count;
    return Json{{"fileName", fileName},           {"createdAt", Time::toLocalIso(createdAt)},
                {"fileSizeBytes", fileSizeBytes}, {"type", type},
                {"tablesCount", tablesCount},     {"imagesCount", imagesCount},
                {"rowCounts", std::move(counts)}};
}

// Searches the list from the front, so the first of two entries with the same name would win. None
// means the table was not recorded, which differs from a recorded 0.
std::optional<qint64> BackupInfo::rowCount(const QString& table) const
{
    for (const auto& [name, count] : rowCounts) {
        if (name == table) return count;
    }
    return std::nullopt;
}

BackupInfo::RowCounts BackupInfo::parseRowCounts(const Json& value)
{
    RowCounts counts;
    if (!value.is_object()) return counts;
    for (const auto& [key, entry] : value.items()) {
        if (entry.is_number_integer()) counts.emplace_back(QString::fromStdString(key), entry.get<qint64>());
    }
    return counts;
}

namespace {

// A count that is absent or not an integer, such as "12" in quotes or 12.5, becomes 0 instead of
// making the backup unreadable.
qint64 countOr0(const Json& meta, const char* key)
{
    const auto it = meta.find(key);
    return it != meta.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

}  // namespace

BackupInfo BackupInfo::fromMetadata(const QString& fileName, qint64 fileSizeBytes, const QDateTime& fallbackTime,
                                    const std::optional<QByteArray>& metadata)
{
    BackupInfo info;
    info.fileName = fileName;
    info.fileSizeBytes = fileSizeBytes;
    // Stands only when there is no metadata; otherwise created_at replaces it below or the call
    // throws.
    info.createdAt = fallbackTime;
    if (!metadata) return info;

    const Json meta = JsonText::parseLimited(*metadata);
    if (!meta.is_object()) throw PosError(QStringLiteral("metadata.json is not a JSON object"));
    const auto created = meta.find("created_at");
    if (created == meta.end() || !created->is_string())
        throw PosError(QStringLiteral("metadata.json has no created_at"));
    info.createdAt = Time::parseIso(QString::fromStdString(created->get<std::string>()));
    if (!info.createdAt.isValid()) throw PosError(QStringLiteral("metadata.json has an invalid created_at"));
    if (const auto type = meta.find("type"); type != meta.end() && type->is_string())
        info.type = QString::fromStdString(type->get<std::string>());
    info.tablesCount = countOr0(meta, "tables_count");
    info.imagesCount = countOr0(meta, "images_count");
    if (const auto counts = meta.find("row_counts"); counts != meta.end()) info.rowCounts = parseRowCounts(*counts);
    return info;
}
