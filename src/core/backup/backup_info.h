#pragma once

#include "core/common/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// One backup archive as the program sees it.
struct BackupInfo {
    // Table name to row count, in the order the archive's metadata gives them.
    using RowCounts = std::vector<std::pair<QString, qint64>>;

    QString fileName;
    QDateTime createdAt;
    qint64 fileSizeBytes = 0;
    QString type = QStringLiteral("manual");
    qint64 tablesCount = 0;
    qint64 imagesCount = 0;
    RowCounts rowCounts;

    // The size in MiB with exactly two decimals ("1.50").
    QString fileSizeMB() const;
    // fileName, createdAt, fileSizeBytes, type, tablesCount, imagesCount, rowCounts.
    Json toJson() const;
    // The count of a table, none when the backup has none.
    std::optional<qint64> rowCount(const QString& table) const;

    // The integer entries of an object (others dropped); anything but an
    // object gives no counts.
    static RowCounts parseRowCounts(const Json& value);
    // A backup from its archive's metadata.json bytes, or, without them, a
    // "manual" backup of the fallback time with no counts. created_at is
    // required in metadata; a missing type is "manual", missing counts 0.
    // Throws when the metadata is not a JSON object or its created_at is
    // missing or not a time.
    static BackupInfo fromMetadata(const QString& fileName, qint64 fileSizeBytes, const QDateTime& fallbackTime,
                                   const std::optional<QByteArray>& metadata);
};

// Text form of a size in MiB with two decimals.
QString sizeInMB(qint64 bytes);
