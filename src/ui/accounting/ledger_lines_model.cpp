/*
 * Feeds a table with lines that are read page by page off the UI thread. `start()` empties the
 * table and reads the first page; each page brings the cursor for the next one, and the view pulls
 * further pages through `canFetchMore()` and `fetchMore()` as it is scrolled. `fetching_` allows
 * the view one read at a time, and `run_` numbers the reads so that a late answer from an earlier
 * one is dropped. Cells are turned from JSON to text only when the view asks for them.
 */
#include "ui/accounting/ledger_lines_model.h"

#include "core/common/async_run.h"
#include "core/common/time.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/bidi_text.h"

LedgerLinesModel::LedgerLinesModel(std::vector<Column> columns, Fetch fetch, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(std::move(columns)),
      fetch_(std::move(fetch))
{}

void LedgerLinesModel::setHeaders(const QStringList& headers)
{
    headers_ = headers;
    // Without columns the last section would be -1, which is no valid range.
    if (!columns_.empty()) Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

// Can be called again to read anew, even during a read. Rows are removed only if there are some,
// as an empty range may not be announced. The old cursor goes too, so no page of the former list
// can follow.
void LedgerLinesModel::start()
{
    if (!lines_.empty()) {
        beginRemoveRows(QModelIndex(), 0, int(lines_.size()) - 1);
        lines_.clear();
        endRemoveRows();
    }
    next_.reset();
    fetch(std::nullopt);
}

// No cursor means the first page. If `start()` is called while read 3 is under way, `run_` becomes
// 4; the answer to 3 then no longer matches and changes nothing, not even `fetching_`, which now
// belongs to read 4.
void LedgerLinesModel::fetch(const std::optional<Cursor>& after)
{
    fetching_ = true;
    const int run = ++run_;
    // The function and the cursor are copied, as the work outlives this call and `after` may refer
    // to `next_`, which changes later.
    AsyncRun::run(
        this, [fetch = fetch_, after] { return fetch(after); },
        [this, run](Page page) {
            if (run != run_) return;
            fetching_ = false;
            // Flag and cursor are up to date before the rows are announced, so a view that reacts
            // by asking `canFetchMore()` gets the answer for the new page.
            next_ = page.next;
            if (!page.lines.empty()) {
                const int first = int(lines_.size());
                // The last row is inclusive: 20 lines added to 50 are rows 50 to 69.
                beginInsertRows(QModelIndex(), first, first + int(page.lines.size()) - 1);
                for (Json& line : page.lines) lines_.push_back(std::move(line));
                endInsertRows();
            }
            Q_EMIT pageLoaded();
        },
        [this, run](const QString& message) {
            if (run != run_) return;
            // The cursor stays: scrolling to the end again tries the page again.
            fetching_ = false;
            Q_EMIT failed(message);
        });
}

// A flat table: rows have no children, so a valid parent has none to count.
int LedgerLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lines_.size()); }

int LedgerLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

// A missing field and one that is not a string both give an empty text, so callers cannot tell
// them apart.
QString LedgerLinesModel::field(const Json& map, const char* key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The order of the checks matters. A missing or null value is blank even in an amount column,
// while an amount that is present but not a number shows as 0. Other values that are not strings
// appear as their JSON text, such as `true`.
QString LedgerLinesModel::cellText(const Json& line, const Column& column)
{
    const auto it = line.find(column.key);
    if (it == line.end() || it->is_null()) return {};
    if (column.amount) return LedgerLook::amount(it->is_number() ? it->get<double>() : 0.0);
    if (!it->is_string()) return QString::fromStdString(it->dump());
    const QString text = QString::fromStdString(it->get<std::string>());
    if (std::string_view(column.key) != "date") return text;
    // The day as the screens write it; a date that does not read stays as stored.
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    // Ten characters are the length of yyyy-MM-dd, so a time of day behind the date is cut off in
    // either case.
    return day.isValid() ? Time::localDay(day) : text.left(10);
}

QVariant LedgerLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(lines_.size()) || index.column() >= int(columns_.size())) return {};
    const Column& column = columns_[std::size_t(index.column())];
    if (role == Qt::DisplayRole) {
        const QString text = cellText(lines_[std::size_t(index.row())], column);
        // Amounts and dates are fixed left to right, so that signs and separators keep their place
        // among right-to-left text; other texts follow their own direction.
        const bool leftToRight = column.amount || std::string_view(column.key) == "date";
        return leftToRight ? BidiText::leftToRight(text) : BidiText::ownDirection(text);
    }
    // Leading and trailing swap sides in a right-to-left layout, and `headerData()` uses the same
    // rule so that headings stand over their values.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.amount ? Qt::AlignTrailing | Qt::AlignVCenter
                                                 : Qt::AlignLeading | Qt::AlignVCenter);
    return {};
}

QVariant LedgerLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size())) return {};
    // Headers may be fewer than the columns, or not set yet; those columns get an empty heading.
    if (role == Qt::DisplayRole) return section < headers_.size() ? headers_[section] : QString();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns_[std::size_t(section)].amount ? Qt::AlignTrailing | Qt::AlignVCenter
                                                                         : Qt::AlignLeading | Qt::AlignVCenter);
    return {};
}

// False during a read, so scrolling cannot ask for the same page twice, and false once a page came
// without a cursor, which marks the end.
bool LedgerLinesModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !fetching_ && next_.has_value();
}

void LedgerLinesModel::fetchMore(const QModelIndex& parent)
{
    // Checked again because a caller may not have asked first: without a cursor, `fetch()` would
    // read the first page again and append its lines a second time.
    if (!canFetchMore(parent)) return;
    fetch(next_);
}
