#include "core/csv/csv_reader.h"

QString CsvReader::normalizeLineEnds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::vector<QStringList> CsvReader::split(const QString& text)
{
    enum class State {
        cellStart,   // nothing of the cell read yet
        unquoted,    // inside a cell that did not begin with a quote
        quoted,      // inside quotes
        quoteInside  // a quote inside quotes: the end of the quoting, or the first of two
    };
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    State state = State::cellStart;
    const auto endCell = [&] {
        row.push_back(cell);
        cell.clear();
        state = State::cellStart;
    };
    const auto endRow = [&] {
        endCell();
        rows.push_back(std::move(row));
        row = QStringList();
    };
    for (const QChar ch : text) {
        const bool quote = ch == QLatin1Char('"');
        const bool comma = ch == QLatin1Char(',');
        const bool lineEnd = ch == QLatin1Char('\n');
        switch (state) {
            case State::cellStart:
            case State::unquoted:
                if (quote) {
                    if (state == State::cellStart) state = State::quoted;  // else dropped
                } else if (comma) {
                    endCell();
                } else if (lineEnd) {
                    endRow();
                } else {
                    cell += ch;
                    state = State::unquoted;
                }
                break;
            case State::quoted:
                if (quote)
                    state = State::quoteInside;
                else
                    cell += ch;
                break;
            case State::quoteInside:
                if (comma) {
                    endCell();
                } else if (lineEnd) {
                    endRow();
                } else {
                    // A doubled quote stands for one; any other character stays
                    // and the cell is quoted again.
                    cell += ch;
                    state = State::quoted;
                }
                break;
        }
    }
    // A text that ends with its last line end (or is empty) has no row left.
    if (state != State::cellStart || !row.isEmpty() || !cell.isEmpty()) endRow();
    return rows;
}

std::vector<QStringList> CsvReader::read(const QString& text) { return split(normalizeLineEnds(text)); }
