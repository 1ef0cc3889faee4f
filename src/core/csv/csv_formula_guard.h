#pragma once

#include <QString>

// Keeps a spreadsheet from running an exported cell as a formula: a cell that
// begins with "=", "+", "-" or "@" is written with a leading apostrophe,
// unless it is a plain number (-5, +2.5, -1e3). A cell that is such a
// prefixed text already (apostrophes, then one of the four) gets one more, so
// that taking one leading apostrophe off on import gives back the cell as it
// was.
//
// Threads: any.
class CsvFormulaGuard {
public:
    CsvFormulaGuard() = delete;

    // The cell as an export writes it.
    static QString guard(const QString& cell);
    // The cell as an import reads it: one leading apostrophe fewer on a cell
    // that guard would have prefixed.
    static QString unguard(const QString& cell);

private:
    // Apostrophes (none or more), then one of the four characters.
    static bool startsLikeFormula(const QString& cell);
};
