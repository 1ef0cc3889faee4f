/*
 * Adds and removes the apostrophe that keeps a cell from being run as a formula, with one shared
 * test deciding both directions.
 */
#include "core/csv/csv_formula_guard.h"

#include <QRegularExpression>

namespace {

constexpr QChar kApostrophe = QLatin1Char('\'');

bool isTrigger(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@');
}

bool isPlainNumber(const QString& cell)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(cell).hasMatch();
}

}  // namespace

bool CsvFormulaGuard::startsLikeFormula(const QString& cell)
{
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == kApostrophe) ++i;
    return i < cell.size() && isTrigger(cell[i]);
}

QString CsvFormulaGuard::guard(const QString& cell)
{
    if (!startsLikeFormula(cell)) return cell;
    // So -5 stays as it is, while -5+A1 becomes '-5+A1.
    if (isTrigger(cell[0]) && isPlainNumber(cell)) return cell;
    return kApostrophe + cell;
}

QString CsvFormulaGuard::unguard(const QString& cell)
{
    // '=A1 gives =A1, but 'abc keeps its apostrophe because guard() never adds one there.
    if (cell.startsWith(kApostrophe) && startsLikeFormula(cell)) return cell.mid(1);
    return cell;
}
