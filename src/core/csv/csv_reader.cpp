/*
 * Drains one cursor over the text, each next() moving it a row on.
 */
#include "core/csv/csv_reader.h"

#include "core/csv/csv_row_cursor.h"

std::vector<QStringList> CsvReader::read(const QString& text)
{
    std::vector<QStringList> rows;
    for (CsvRowCursor cursor(text); !cursor.atEnd();) rows.push_back(cursor.next());
    return rows;
}
