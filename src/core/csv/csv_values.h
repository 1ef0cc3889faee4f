#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// How the imports read the text of a cell.
//
// Threads: any.
namespace CsvValues {

// The text without white space (the Unicode White_Space characters) and
// byte-order marks (U+FEFF) at either end.
QString trimmed(const QString& text);
// Whether the text is empty once trimmed.
bool isBlank(QStringView text);
// A header as the imports compare it with their column names: trimmed and
// lower-cased.
QString headerName(const QString& cell);

// Whether the text spells a whole number: digits, with white space around
// them and a sign allowed.
bool spellsWholeNumber(const QString& text);
// The whole number the text spells, when it fits in 64 bits; none for
// anything else (12.5, 12 kg, the empty text).
std::optional<long long> readInt(const QString& text);
// The finite real number the text spells with a point as decimal separator
// (white space around it, a sign and an exponent allowed); none for anything
// else (1,5, abc, nan, 1e999, the empty text).
std::optional<double> readDouble(const QString& text);

// None or the empty text: 0; otherwise readInt, 0 for anything else.
long long parseInt(const std::optional<QString>& text);
// None or the empty text: 0.0; otherwise readDouble, 0.0 for anything else.
double parseDouble(const std::optional<QString>& text);
// None: false; otherwise true when the text, lower-cased but not trimmed, is
// one of 1, true, yes, t, y.
bool parseBool(const std::optional<QString>& text);

}  // namespace CsvValues
