#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Reads the CSV dialect of the imports: rows end at a line end (LF, CR LF or
// a lone CR, all read as LF), cells are separated by commas, and every cell
// stays text.
//
// A cell that begins with a double quote is quoted: commas and line ends in
// it belong to the cell, two double quotes stand for one, and a single double
// quote ends the quoting. Malformed quoting never fails: a double quote in an
// unquoted cell is dropped, and a character after a closing quote other than
// a comma or a line end stays in the cell, which then counts as quoted again.
// A final line end makes no extra row, an empty line gives a row of one empty
// cell, and an empty text gives no row.
//
// Threads: any.
class CsvReader {
public:
    CsvReader() = delete;

    // Every row of the text (CsvRowCursor reads them one at a time).
    static std::vector<QStringList> read(const QString& text);
};
