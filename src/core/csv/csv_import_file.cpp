/*
 * Loads a CSV file, decodes it strictly to text and feeds its data rows to an import's handler.
 * open() makes a first pass that reads the header and counts the rows; forEachDataRow() parses the
 * kept text again from where the data starts. A cancelled pick, an empty file or too wide a header
 * comes back as a stopped result, whereas a file that cannot be read or decoded throws PosError.
 * Once rows are being handled, a failure costs only its own row.
 */
#include "core/csv/csv_import_file.h"

#include "core/common/pos_error.h"
#include "core/csv/csv_row_cursor.h"
#include "core/csv/csv_values.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace {

QByteArray readBytes(const CsvFileSource::File& file)
{
    // Bytes handed over win even when they are empty; the path is then just a name.
    if (file.content) return *file.content;
    QFile in(file.path);
    if (!in.open(QIODevice::ReadOnly))
        throw PosError(QStringLiteral("cannot open %1: %2").arg(file.path, in.errorString()));
    QByteArray bytes = in.readAll();
    // readAll() returns whatever it got before a failure, so without this check a truncated file
    // would be imported as if whole.
    if (in.error() != QFileDevice::NoError)
        throw PosError(QStringLiteral("cannot read %1: %2").arg(file.path, in.errorString()));
    return bytes;
}

// What a spreadsheet gives when asked for the one form every import reads.
const char* const kNotUnicode =
    "The file is not UTF-8 text. Open it in your spreadsheet and save it again with \"Save As\", "
    "choosing the file type \"CSV UTF-8 (Comma delimited) (*.csv)\", then import that file";

// The text of the file: UTF-8 with or without a byte-order mark, or UTF-16
// (little or big endian) behind its byte-order mark, which is what a
// spreadsheet's "Unicode text" gives. Anything else (a file saved in an
// older code page such as Windows-1256, UTF-32) is refused.
QString decodeText(const QByteArray& bytes)
{
    const auto startsWith = [&](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < static_cast<qsizetype>(mark.size())) return false;
        qsizetype i = 0;
        for (unsigned char b : mark)
            if (static_cast<unsigned char>(bytes[i++]) != b) return false;
        return true;
    };
    // Must come before the UTF-16 test: the little-endian UTF-32 mark begins with the same FF FE
    // and would otherwise be taken for UTF-16.
    if (startsWith({0xFF, 0xFE, 0x00, 0x00}) || startsWith({0x00, 0x00, 0xFE, 0xFF}))
        throw PosError(QString::fromUtf8(kNotUnicode));
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    qsizetype skip = 0;
    if (startsWith({0xEF, 0xBB, 0xBF})) {
        skip = 3;
    } else if (startsWith({0xFF, 0xFE})) {
        encoding = QStringDecoder::Utf16LE;
        skip = 2;
    } else if (startsWith({0xFE, 0xFF})) {
        encoding = QStringDecoder::Utf16BE;
        skip = 2;
    }
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes).sliced(skip));
    // An odd byte count or a lone surrogate is no UTF-16; a stray byte no UTF-8.
    if (decoder.hasError() || !text.isValidUtf16() ||
        (encoding != QStringDecoder::Utf8 && (bytes.size() - skip) % 2 != 0))
        throw PosError(QString::fromUtf8(kNotUnicode));
    return text;
}

bool allBlank(const QStringList& cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const QString& c) { return CsvValues::isBlank(c); });
}

}  // namespace

std::variant<CsvImportFile, CsvImportResult> CsvImportFile::open(const CsvFileSource& source)
{
    const std::optional<CsvFileSource::File> file = source.pick();
    if (!file) return CsvImportResult::stopped(QStringLiteral("No file selected"));
    QString text = decodeText(readBytes(*file));
    CsvRowCursor cursor(text);
    if (cursor.atEnd()) return CsvImportResult::stopped(QStringLiteral("CSV file is empty"));
    // Asking for one cell beyond the limit is enough to tell a header of exactly kMaxColumns,
    // which passes, from a longer one.
    const QStringList header = cursor.next(kMaxColumns + 1);
    if (header.size() > kMaxColumns)
        return CsvImportResult::stopped(QStringLiteral("The CSV header row has more than %1 columns").arg(kMaxColumns));
    QStringList headers;
    headers.reserve(header.size());
    for (const QString& cell : header) headers.push_back(CsvValues::headerName(cell));
    // Kept as an offset, not a pointer, so it stays right after the text is moved into the result.
    const qsizetype dataStart = cursor.position();
    int dataRows = 0;
    // Blank rows are counted too, matching the loop in forEachDataRow(), which advances its
    // progress for them as well.
    for (; !cursor.atEnd(); ++dataRows) cursor.skip();
    return CsvImportFile(file->path, std::move(text), dataStart, dataRows, std::move(headers));
}

CsvImportFile::CsvImportFile(QString path, QString text, qsizetype dataStart, int dataRowCount, QStringList headers)
    : path_(std::move(path)),
      text_(std::move(text)),
      dataStart_(dataStart),
      dataRowCount_(dataRowCount),
      headers_(std::move(headers))
{}

void CsvImportFile::forEachDataRow(const RowHandler& handle, CsvRowErrors& errors, const CsvProgress& progress) const
{
    const int total = progressTotal();
    // A total of 250 reports every second row; below 100 the division gives 0, and the lower bound
    // of 1 keeps the modulo below from dividing by zero.
    const int step = std::max(1, total / 100);
    CsvRowCursor cursor(text_, dataStart_);
    for (int done = 1; !cursor.atEnd(); ++done) {
        // The header is row 1, so the first data row is row 2.
        const int rowNumber = done + 1;
        bool restBlank = true;
        const QStringList cells = cursor.next(headers_.size(), &restBlank);
        // A row is skipped only if the cells under the headers and the rest to their right are
        // blank; text beyond the last header still brings the row to the handler.
        if (!restBlank || !allBlank(cells)) {
            std::optional<CsvRowReason> rejection;
            try {
                // A handler can refuse a row by returning a reason or by throwing a
                // std::exception; both end in errors, and the loop goes on with the next row.
                rejection = handle(rowNumber, cells);
            } catch (const std::exception& e) {
                rejection = CsvRowReason(QString::fromUtf8(e.what()));
            }
            if (rejection) errors.reject(rowNumber, *rejection);
        }
        if (progress && done % step == 0) progress(done, total);
    }
}
