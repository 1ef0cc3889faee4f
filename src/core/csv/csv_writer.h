#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Writes the CSV dialect of the exports: the header row, then one row per
// record; cells separated by commas, rows by CR LF, no line break after the
// last row. A cell holding a comma, a double quote, a CR or an LF is wrapped
// in double quotes with each double quote doubled; any other is written bare.
// Every cell first goes through CsvFormulaGuard, so that no cell runs as a
// formula in a spreadsheet.
//
// Threads: any.
class CsvWriter {
public:
    CsvWriter() = delete;

    static QString cell(const QString& value);
    static QString row(const QStringList& cells);
    static QString table(const QStringList& header, const std::vector<QStringList>& rows);
};
