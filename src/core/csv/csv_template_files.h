#pragma once

#include <QDateTime>
#include <QString>

// The CSV template files that ship with the program (assets/templates): a
// header row with the columns an import reads and a few sample rows, which
// the screens and the setup wizard save for the user to fill in.
//
// Threads: any.
class CsvTemplateFiles {
public:
    static constexpr const char* kProductTemplates = "product_template_import.csv";
    static constexpr const char* kProductVariants = "product_variant_import.csv";
    static constexpr const char* kCategories = "category_import.csv";
    static constexpr const char* kUoms = "uom_import.csv";

    CsvTemplateFiles() = delete;

    // The text of the shipped file of this name; PosError when there is none.
    static QString text(const QString& name);
    // Writes the shipped file into the folder (made when missing), replacing
    // a file of that name, and returns its full path. Throws PosError when
    // the folder cannot be made or the file cannot be written.
    static QString saveTo(const QString& name, const QString& folder);
    // saveTo the user's Downloads folder; PosError "Could not access
    // downloads directory" when there is none.
    static QString saveToDownloads(const QString& name);
    // Writes the text as a file of this name into the user's Downloads
    // folder, replacing one of that name, and returns its full path; fails
    // as saveToDownloads does.
    static QString writeToDownloads(const QString& name, const QString& text);
    // The name of an export made at this local time: the prefix, the local
    // date and time in ISO-8601 form cut before the fraction of a second with
    // every ":" made "-", and ".csv" (uoms_export_2025-03-01T14-05-09.csv).
    static QString exportFileName(const QString& prefix, const QDateTime& at);
};
