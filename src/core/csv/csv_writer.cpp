/*
 * Builds the text from the inside out: table() joins the lines of row(), and row() joins the
 * results of cell(), so guarding and quoting are done in cell() alone.
 */
#include "core/csv/csv_writer.h"

#include "core/csv/csv_formula_guard.h"

QString CsvWriter::cell(const QString& value)
{
    // The guard comes before the quoting, so that it sees the value itself and its result is what
    // gets quoted.
    QString text = CsvFormulaGuard::guard(value);
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quoted) return text;
    // For example, 5" pipe is written as "5"" pipe".
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString CsvWriter::row(const QStringList& cells)
{
    QStringList written;
    written.reserve(cells.size());
    for (const QString& c : cells) written.push_back(cell(c));
    return written.join(QLatin1Char(','));
}

QString CsvWriter::table(const QStringList& header, const std::vector<QStringList>& rows)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(rows.size()) + 1);
    lines.push_back(row(header));
    for (const QStringList& r : rows) lines.push_back(row(r));
    return lines.join(QStringLiteral("\r\n"));
}
