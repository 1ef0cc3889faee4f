#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Where an import takes its file from: the file the user picked (the screens
// ask with the file-open dialog on the UI thread before the import starts), a
// file named by the caller (the setup wizard), or bytes handed in (tests).
// Picking answers none when the user cancelled.
//
// Threads: pick() runs on the thread of the import.
class CsvFileSource {
public:
    struct File {
        QString path;
        // The file's bytes when the picker handed them over; else the
        // import reads the file at path.
        std::optional<QByteArray> content;
    };
    using Pick = std::function<std::optional<File>()>;

    explicit CsvFileSource(Pick pick);

    // The file at this path; an empty path stands for a cancelled pick.
    static CsvFileSource path(const QString& path);
    // These bytes, shown as coming from name.
    static CsvFileSource content(const QByteArray& bytes, const QString& name = QStringLiteral("import.csv"));
    // The user cancelled.
    static CsvFileSource none();

    std::optional<File> pick() const;

private:
    Pick pick_;
};
