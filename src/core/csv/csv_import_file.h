#pragma once

#include "core/csv/csv_file_source.h"
#include "core/csv/csv_import_result.h"
#include "core/csv/csv_progress.h"
#include "core/csv/csv_row_errors.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

// The file of one import, read and split, and the walk over its data rows:
// the steps every CSV import shares.
//
// Threads: any; the import's own thread.
class CsvImportFile {
public:
    // Picks the file (none: stopped, "No file selected"), reads it as UTF-8,
    // normalises its line ends and splits it (CsvReader); no row at all:
    // stopped, "CSV file is empty". The headers are the first row's cells,
    // trimmed and lower-cased (a byte-order mark goes too). A file that cannot
    // be read, or is not UTF-8 text, throws PosError.
    static std::variant<CsvImportFile, CsvImportResult> open(const CsvFileSource& source);

    const QString& path() const { return path_; }
    const QStringList& headers() const { return headers_; }
    bool hasColumn(const QString& name) const { return headers_.contains(name); }
    int dataRowCount() const { return static_cast<int>(rows_.size()) - 1; }
    // The steps progress counts: every data row, then the write.
    int progressTotal() const { return dataRowCount() + 1; }

    // What a data row's handling answers: none when the row was taken, else
    // why it is rejected (without the "Row N: " the errors put before it).
    using RowHandler = std::function<std::optional<QString>(int rowNumber, const QStringList& cells)>;
    // Goes through the data rows in order. The row number counts every row,
    // the header row being 1. A row without cells, or whose cells are all
    // blank, is passed over and keeps its number. A row the handler rejects,
    // or whose handling throws (the error's text is the reason), goes to
    // errors, and the walk goes on with the next row.
    void forEachDataRow(const RowHandler& handle, CsvRowErrors& errors, const CsvProgress& progress = {}) const;

private:
    CsvImportFile(QString path, std::vector<QStringList> rows);

    QString path_;
    std::vector<QStringList> rows_;  // the header row first
    QStringList headers_;
};
