#include "core/csv/csv_import_file.h"

#include "core/common/pos_error.h"
#include "core/csv/csv_reader.h"
#include "core/csv/csv_values.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace {

QByteArray readBytes(const CsvFileSource::File& file)
{
    if (file.content) return *file.content;
    QFile in(file.path);
    if (!in.open(QIODevice::ReadOnly))
        throw PosError(QStringLiteral("cannot open %1: %2").arg(file.path, in.errorString()));
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw PosError(QStringLiteral("cannot read %1: %2").arg(file.path, in.errorString()));
    return bytes;
}

QString decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) throw PosError(QStringLiteral("The file is not UTF-8 text"));
    return text;
}

bool isBlank(const QStringList& cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const QString& c) { return CsvValues::trimmed(c).isEmpty(); });
}

}  // namespace

std::variant<CsvImportFile, CsvImportResult> CsvImportFile::open(const CsvFileSource& source)
{
    const std::optional<CsvFileSource::File> file = source.pick();
    if (!file) return CsvImportResult::stopped(QStringLiteral("No file selected"));
    std::vector<QStringList> rows = CsvReader::read(decodeUtf8(readBytes(*file)));
    if (rows.empty()) return CsvImportResult::stopped(QStringLiteral("CSV file is empty"));
    return CsvImportFile(file->path, std::move(rows));
}

CsvImportFile::CsvImportFile(QString path, std::vector<QStringList> rows)
    : path_(std::move(path)),
      rows_(std::move(rows))
{
    for (const QString& cell : rows_.front()) headers_.push_back(CsvValues::headerName(cell));
}

void CsvImportFile::forEachDataRow(const RowHandler& handle, CsvRowErrors& errors, const CsvProgress& progress) const
{
    const int total = progressTotal();
    const int step = std::max(1, total / 100);
    for (std::size_t i = 1; i < rows_.size(); ++i) {
        const int rowNumber = static_cast<int>(i) + 1;
        const QStringList& cells = rows_[i];
        if (!cells.isEmpty() && !isBlank(cells)) {
            std::optional<QString> rejection;
            try {
                rejection = handle(rowNumber, cells);
            } catch (const std::exception& e) {
                rejection = QString::fromUtf8(e.what());
            }
            if (rejection) errors.reject(rowNumber, *rejection);
        }
        const int done = static_cast<int>(i);
        if (progress && done % step == 0) progress(done, total);
    }
}
