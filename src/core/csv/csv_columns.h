#pragma once

#include "core/common/json.h"
#include "core/common/pos_error.h"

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
// field the one further right wins. A cell its conversion cannot read makes
// the row map fail, naming the column and the cell.
//
// Threads: any; one binding per thread.
class CsvColumns {
public:
    // A cell a conversion cannot read; the text says why ("is not a number").
    class Unreadable : public PosError {
    public:
        using PosError::PosError;
    };
    // The value a cell stores under its field; a discarded value stores
    // nothing. Throws Unreadable for a cell it cannot read.
    using Convert = Json (*)(const QString& cell);
    struct Column {
        const char* field;
        QStringList names;
        Convert convert;
    };

    explicit CsvColumns(std::vector<Column> columns) : columns_(std::move(columns)) {}

    // Pairs the columns with the headers of a file.
    void bind(const QStringList& headers);
    // The row map of one data row (bind first). Throws PosError "Column
    // <header>: "<cell>" <why>" for a cell its conversion cannot read.
    Json rowMap(const QStringList& cells) const;

    // The usual conversions. A blank cell of a number column stores 0 (or
    // 0.0); any other cell must spell a number.
    static Json text(const QString& cell);         // the text, unchanged
    static Json real(const QString& cell);         // CsvValues::readDouble
    static Json wholeNumber(const QString& cell);  // CsvValues::readInt
    // An id given by the file: nothing when blank, 0 (a new id) for a cell
    // that spells no whole number; a whole number beyond the largest id
    // (JsonText::kLargestExactInteger, either sign) cannot be read.
    static Json givenId(const QString& cell);
    // Nothing for a blank cell, else as wholeNumber or text.
    static Json givenWholeNumber(const QString& cell);
    static Json givenText(const QString& cell);
    static Json flag(const QString& cell);     // 1 when CsvValues::parseBool, else 0
    static Json nothing(const QString& cell);  // a known column that stores nothing

private:
    std::vector<Column> columns_;
    QStringList headers_;
    std::vector<int> columnAt_;  // per header position: the column, or -1
};
