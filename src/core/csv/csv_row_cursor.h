#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Reads the rows of a CSV text one after another, in the dialect of
// CsvReader, with CR LF and a lone CR read as LF (as if the line ends had
// been normalised first). Nothing but the cells a caller keeps is copied, so
// reading a file costs one pass over its text, whatever the length of its
// rows, and passing over a row costs no memory at all.
//
// Threads: any; one cursor per thread. The text must outlive the cursor.
class CsvRowCursor {
public:
    explicit CsvRowCursor(QStringView text, qsizetype position = 0) : text_(text), position_(position) {}

    // Whether every row has been read.
    bool atEnd() const { return position_ >= text_.size(); }
    // Where the next row begins.
    qsizetype position() const { return position_; }

    // The next row (atEnd() must be false): its first maxCells cells (every
    // cell when maxCells is negative). The cells after those are read past;
    // restBlank, when given, tells whether they were all blank (white space
    // and byte-order marks only).
    QStringList next(qsizetype maxCells = -1, bool* restBlank = nullptr);
    // Reads past the next row (atEnd() must be false).
    void skip();

private:
    // Reads one row: keeps at most maxCells cells in cells (none when cells is
    // null) and tells whether the cells read past were blank.
    bool readRow(QStringList* cells, qsizetype maxCells);

    QStringView text_;
    qsizetype position_;
};
