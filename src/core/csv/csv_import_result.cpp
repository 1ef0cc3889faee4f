/*
 * Builds each kind of import outcome from a default CsvImportResult, so a field that a builder
 * leaves alone keeps its header default: success false, counts 0, errors unset.
 */
#include "core/csv/csv_import_result.h"

CsvImportResult CsvImportResult::stopped(const QString& message)
{
    CsvImportResult result;
    result.message = message;
    return result;
}

CsvImportResult CsvImportResult::failed(const std::exception& error)
{
    const QString text = QString::fromUtf8(error.what());
    CsvImportResult result;
    result.message = QStringLiteral("Error importing CSV: ") + text;
    result.errorCount = 1;
    result.errors = QStringList{text};
    return result;
}

CsvImportResult CsvImportResult::finished(int importedCount, const QStringList& errors, const QString& message,
                                          const QStringList& warnings)
{
    CsvImportResult result;
    // Rejected rows do not spoil success: 3 stored and 2 rejected is a success with errorCount 2,
    // while 0 stored is none.
    result.success = importedCount > 0;
    result.message = message;
    result.importedCount = importedCount;
    result.errorCount = static_cast<int>(errors.size());
    result.errors = errors;
    result.warnings = warnings;
    return result;
}
