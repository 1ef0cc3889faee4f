#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// The outcome of one CSV import. An import never throws: every outcome,
// failures included, is one of these.
struct CsvImportResult {
    bool success = false;   // exactly when importedCount is above 0
    QString message;        // the summary line, or why the import stopped
    int importedCount = 0;  // rows stored (stock counts: items updated)
    int errorCount = 0;     // rows rejected
    // The rejection texts in row order; none when the import stopped before
    // its first row.
    std::optional<QStringList> errors;
    // The rows stored with a warning (CsvRowErrors::warn), in row order.
    QStringList warnings;

    // An import that stopped before its first row: the message, no counts, no
    // error list.
    static CsvImportResult stopped(const QString& message);
    // A failure outside the handling of single rows: "Error importing CSV: "
    // and the error's text, one error, nothing imported.
    static CsvImportResult failed(const std::exception& error);
    // The rows stored, the texts of the rows rejected and the warnings.
    static CsvImportResult finished(int importedCount, const QStringList& errors, const QString& message,
                                    const QStringList& warnings = {});
};
