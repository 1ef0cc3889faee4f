/*
 * Reads cell text in two layers. readInt() and readDouble() match the trimmed text against a
 * pattern before Qt converts it, and answer none for a misfit; parseInt() and parseDouble() turn
 * that none into 0. A caller that must tell a bad cell from a real 0 therefore needs the read
 * functions.
 */
#include "core/csv/csv_values.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// QChar::isSpace() does not count U+FEFF as white space, so it is tested separately.
bool isTrimmed(QChar c) { return c.isSpace() || c == QChar(0xFEFF); }

}  // namespace

QString CsvValues::trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin])) ++begin;
    while (end > begin && isTrimmed(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

// all_of is true for an empty range, which makes the empty text blank.
bool CsvValues::isBlank(QStringView text) { return std::all_of(text.begin(), text.end(), isTrimmed); }

QString CsvValues::headerName(const QString& cell) { return trimmed(cell).toLower(); }

bool CsvValues::spellsWholeNumber(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    return whole.match(trimmed(text)).hasMatch();
}

std::optional<long long> CsvValues::readInt(const QString& text)
{
    if (!spellsWholeNumber(text)) return std::nullopt;
    bool ok = false;
    const long long value = trimmed(text).toLongLong(&ok);
    // The pattern sets no limit on length: 9223372036854775808 passes it, but is one too large for
    // the conversion.
    return ok ? std::optional<long long>(value) : std::nullopt;
}

std::optional<double> CsvValues::readDouble(const QString& text)
{
    static const QRegularExpression real(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = trimmed(text);
    if (!real.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

long long CsvValues::parseInt(const std::optional<QString>& text)
{
    if (!text || text->isEmpty()) return 0;
    return readInt(*text).value_or(0);
}

double CsvValues::parseDouble(const std::optional<QString>& text)
{
    if (!text || text->isEmpty()) return 0.0;
    return readDouble(*text).value_or(0.0);
}

bool CsvValues::parseBool(const std::optional<QString>& text)
{
    if (!text) return false;
    const QString t = text->toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") ||
           t == QLatin1String("t") || t == QLatin1String("y");
}
