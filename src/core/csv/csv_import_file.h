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

// The file of one import, read and split, and the walk over its data rows:
// the steps every CSV import shares.
//
// Threads: any; the import's own thread.
class CsvImportFile {
public:
    // The most columns a header row may have.
    static constexpr int kMaxColumns = 1000;

    // Picks the file (none: stopped, "No file selected") and reads it as
    // UTF-8 (with or without a byte-order mark) or as UTF-16 behind its
    // byte-order mark; no row at all: stopped, "CSV file is empty". The headers are the
    // first row's cells, trimmed and lower-cased (a byte-order mark goes
    // too); more than kMaxColumns of them: stopped, "The CSV header row has
    // more than 1000 columns". A file that cannot be read, or is in no such
    // form, throws PosError (the message says how to save it as CSV UTF-8). The data rows are counted here and split into
    // cells (CsvRowCursor) only while the walk goes through them, so that a
    // file costs one pass over its text and no more memory than its text.
    static std::variant<CsvImportFile, CsvImportResult> open(const CsvFileSource& source);

    const QString& path() const { return path_; }
    const QStringList& headers() const { return headers_; }
    bool hasColumn(const QString& name) const { return headers_.contains(name); }
    int dataRowCount() const { return dataRowCount_; }
    // The steps progress counts: every data row, then the write.
    int progressTotal() const { return dataRowCount() + 1; }

    // What a data row's handling answers: none when the row was taken, else
    // why it is rejected (without the "Row N: " the errors put before it).
    using RowHandler = std::function<std::optional<CsvRowReason>(int rowNumber, const QStringList& cells)>;
    // Goes through the data rows in order. The row number counts every row,
    // the header row being 1. The handler gets the cells under the headers
    // (the cells right of the last header are never read into text). A row
    // whose cells are all blank is passed over and keeps its number. A row the handler rejects,
    // or whose handling throws (the error's text is the reason), goes to
    // errors, and the walk goes on with the next row.
    void forEachDataRow(const RowHandler& handle, CsvRowErrors& errors, const CsvProgress& progress = {}) const;

private:
    CsvImportFile(QString path, QString text, qsizetype dataStart, int dataRowCount, QStringList headers);

    QString path_;
    QString text_;         // the whole file, the header row first
    qsizetype dataStart_;  // where the first data row begins in it
    int dataRowCount_;
    QStringList headers_;
};
