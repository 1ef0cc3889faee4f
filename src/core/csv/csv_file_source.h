#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AppLocalizations;

// Where an import takes its file from: the file the user picked (the screens
// ask with the file-open dialog on the UI thread before the import starts), a
// file named by the caller (the setup wizard), or bytes handed in (tests).
// Picking answers none when the user cancelled. A source also holds the
// user's texts as they were where it was made (the screen's thread), which
// the import writes its row errors in.
//
// Threads: made on the UI thread (or a test's); pick() and texts() run on
// the thread of the import.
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
    // The application's texts when the source was made; none outside a
    // localizations scope (English then).
    const std::shared_ptr<const AppLocalizations>& texts() const { return texts_; }

private:
    Pick pick_;
    std::shared_ptr<const AppLocalizations> texts_;
};
