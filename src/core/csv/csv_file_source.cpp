/*
 * Wraps each kind of input in a closure that pick() runs later. The texts are instead taken in the
 * constructor, so they come from the thread that makes the source.
 */
#include "core/csv/csv_file_source.h"

#include "core/l10n/app_localizations.h"

CsvFileSource::CsvFileSource(Pick pick) : pick_(std::move(pick)), texts_(AppLocalizations::of()) {}

CsvFileSource CsvFileSource::path(const QString& path)
{
    if (path.isEmpty()) return none();
    return CsvFileSource([path] { return std::optional<File>(File{path, std::nullopt}); });
}

CsvFileSource CsvFileSource::content(const QByteArray& bytes, const QString& name)
{
    return CsvFileSource([bytes, name] { return std::optional<File>(File{name, bytes}); });
}

CsvFileSource CsvFileSource::none()
{
    return CsvFileSource([] { return std::optional<File>(); });
}

// An empty function counts as cancelled; calling it would throw.
std::optional<CsvFileSource::File> CsvFileSource::pick() const { return pick_ ? pick_() : std::nullopt; }
