#include "core/csv/csv_row_cursor.h"

#include "core/csv/csv_values.h"

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kComma = u',';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kReturn = u'\r';

bool endsLine(char16_t c) { return c == kLineFeed || c == kReturn; }

// One cell being read: kept as text, or read past, remembering only whether
// it is blank.
class CellText {
public:
    explicit CellText(bool kept) : kept_(kept) {}

    void add(const char16_t* from, const char16_t* to)
    {
        if (from == to) return;
        const QStringView run(from, to);
        if (kept_)
            text_.append(run);
        else if (blank_)
            blank_ = CsvValues::isBlank(run);
    }
    void add(char16_t c) { add(&c, &c + 1); }
    bool blank() const { return blank_; }
    QString take() { return std::move(text_); }

private:
    bool kept_;
    bool blank_ = true;
    QString text_;
};

}  // namespace

QStringList CsvRowCursor::next(qsizetype maxCells, bool* restBlank)
{
    QStringList cells;
    const bool blank = readRow(&cells, maxCells);
    if (restBlank) *restBlank = blank;
    return cells;
}

void CsvRowCursor::skip() { readRow(nullptr, 0); }

bool CsvRowCursor::readRow(QStringList* cells, qsizetype maxCells)
{
    const char16_t* const begin = text_.utf16();
    const char16_t* const end = begin + text_.size();
    const char16_t* p = begin + position_;
    bool restBlank = true;
    qsizetype count = 0;
    bool rowEnded = false;
    while (!rowEnded) {
        CellText cell(cells != nullptr && (maxCells < 0 || count < maxCells));
        bool cellEnded = false;
        if (p < end && *p == kQuote) {
            // Quoted: commas and line ends belong to the cell; a quote ends
            // the quoting, or stands for one when doubled.
            ++p;
            while (!cellEnded) {
                const char16_t* run = p;
                while (p < end && *p != kQuote && *p != kReturn) ++p;
                cell.add(run, p);
                if (p == end) {
                    rowEnded = cellEnded = true;
                } else if (*p == kReturn) {
                    cell.add(kLineFeed);
                    ++p;
                    if (p < end && *p == kLineFeed) ++p;
                } else if (++p == end) {
                    rowEnded = cellEnded = true;
                } else if (*p == kComma) {
                    ++p;
                    cellEnded = true;
                } else if (endsLine(*p)) {
                    cellEnded = rowEnded = true;
                } else {
                    // A doubled quote, or any other character after the
                    // closing one: it stays, and the cell is quoted again.
                    cell.add(*p++);
                }
            }
        } else {
            // Unquoted: a quote inside is dropped.
            while (!cellEnded) {
                const char16_t* run = p;
                while (p < end && *p != kComma && *p != kQuote && !endsLine(*p)) ++p;
                cell.add(run, p);
                if (p == end) {
                    rowEnded = cellEnded = true;
                } else if (*p == kQuote) {
                    ++p;
                } else if (*p == kComma) {
                    ++p;
                    cellEnded = true;
                } else {
                    cellEnded = rowEnded = true;
                }
            }
        }
        if (cells != nullptr && (maxCells < 0 || count < maxCells))
            cells->push_back(cell.take());
        else if (restBlank)
            restBlank = cell.blank();
        ++count;
    }
    // The line end that closed the row, if any: LF, CR or CR LF.
    if (p < end && *p++ == kReturn && p < end && *p == kLineFeed) ++p;
    position_ = p - begin;
    return restBlank;
}
