#pragma once

#include "core/common/json.h"

#include <QString>
#include <QStringList>
#include <vector>

// The columns one import reads: each fills a field of the row map under one
// or more header names (normalised, see CsvValues::headerName), through a
// conversion of the cell's text. Bound to a file's headers, it turns the
// cells of a data row into the row map: cells are paired with headers by
// position (cells right of the last header, and headers no column knows, are
// passed over; a short row lacks its last columns), each cell is read as an
// import reads it (CsvFormulaGuard::unguard), and when two columns feed one
// field the one further right wins.
//
// Threads: any; one binding per thread.
class CsvColumns {
public:
    // The value a cell stores under its field; a discarded value stores nothing.
    using Convert = Json (*)(const QString& cell);
    struct Column {
        const char* field;
        QStringList names;
        Convert convert;
    };

    explicit CsvColumns(std::vector<Column> columns) : columns_(std::move(columns)) {}

    // Pairs the columns with the headers of a file.
    void bind(const QStringList& headers);
    // The row map of one data row (bind first).
    Json rowMap(const QStringList& cells) const;

    // The usual conversions.
    static Json text(const QString& cell);              // the text, unchanged
    static Json real(const QString& cell);              // CsvValues::parseDouble
    static Json wholeNumber(const QString& cell);       // CsvValues::parseInt
    static Json givenWholeNumber(const QString& cell);  // parseInt, only when not blank
    static Json flag(const QString& cell);              // 1 when CsvValues::parseBool, else 0
    static Json nothing(const QString& cell);           // a known column that stores nothing

private:
    std::vector<Column> columns_;
    std::vector<int> columnAt_;  // per header position: the column, or -1
};
